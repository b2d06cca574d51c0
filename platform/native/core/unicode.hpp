#pragma once
// Unicode helpers over ICU for UTF-8 texts: code points, grapheme clusters, canonical
// equivalence, character names and properties, locale-aware case mapping.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/core/locale.hpp"

namespace kn::unicode {

// --- Code points. Invalid UTF-8 bytes read as U+FFFD.
std::u32string codePoints(std::string_view utf8);
std::string utf8(char32_t codePoint);
std::string utf8(std::u32string_view codePoints);
// At most U+10FFFF and not a surrogate (U+D800 to U+DFFF).
bool isValidScalar(uint32_t codePoint);

// --- Between UTF-8 and UTF-16: the one conversion of the tree. Invalid UTF-8 bytes and lone
// surrogates become U+FFFD.
// Appends the UTF-8 bytes of a code point (U+FFFD for one that is no scalar value).
void appendUtf8(std::string& text, char32_t codePoint);
// Appends the UTF-8 form of UTF-16 units. With `offsets` (room for units.size() + 1 entries),
// offsets[i] gets the byte offset in `text` of the character that unit i belongs to, and
// offsets[units.size()] the text's new length: how a cluster map of UTF-16 positions becomes one of
// UTF-8 bytes.
void appendUtf8(std::string& text, std::u16string_view units, uint32_t* offsets = nullptr);
std::string utf8(std::u16string_view units);
std::u16string utf16(std::string_view utf8);
// The one or two UTF-16 units of a scalar (U+FFFD for one that is no scalar value).
std::u16string utf16(char32_t codePoint);

// --- Grapheme clusters (user-perceived characters).
// The byte offsets at which clusters start, followed by the text's length; {0} for "".
std::vector<size_t> graphemeBoundaries(std::string_view utf8);
std::vector<std::string> graphemeClusters(std::string_view utf8);
size_t graphemeCount(std::string_view utf8);

// --- UTF-16 texts: positions count UTF-16 code units.
// Whether a grapheme cluster starts at the position (0 and the text's end count as boundaries).
bool isGraphemeBoundary(std::u16string_view text, size_t position);
// The last cluster boundary at or before the position, and the first one after it (at most the
// text's length).
size_t graphemeBoundaryAtOrBefore(std::u16string_view text, size_t position);
size_t graphemeBoundaryAfter(std::u16string_view text, size_t position);
// The starts of the words: the word break iterator's segments whose rule status is not "none"
// (spaces and punctuation are no words).
std::vector<size_t> wordStarts(std::u16string_view text);
// The starts of the grapheme clusters, in order (none for "").
std::vector<size_t> graphemeStarts(std::u16string_view text);

// --- Canonical equivalence: texts that differ only in normalisation form compare and hash
// alike.
std::string nfc(std::string_view utf8);
std::string nfd(std::string_view utf8);
bool canonicallyEqual(std::string_view a, std::string_view b);
size_t canonicalHash(std::string_view utf8);
// For unordered containers keyed by text under canonical equivalence.
struct CanonicalHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return canonicalHash(text); }
};
struct CanonicalEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return canonicallyEqual(a, b); }
};

// --- Character names and properties.
// "LATIN SMALL LETTER A"; the name alias or none for code points without a name.
std::optional<std::string> characterName(char32_t codePoint);
// The code point of a character name (either case), or none.
std::optional<char32_t> characterNamed(std::string_view name);
// The two-letter general category ("Lu", "Nd", "Zs", "Cc", ...).
std::string generalCategory(char32_t codePoint);
bool isDecimalDigit(char32_t codePoint);  // any script's decimal digit (Nd)
bool isLetter(char32_t codePoint);
bool isUppercase(char32_t codePoint);
bool isLowercase(char32_t codePoint);
bool isWhitespace(char32_t codePoint);    // the White_Space property (spaces, tabs, line breaks)
bool isNewline(char32_t codePoint);       // LF, VT, FF, CR, NEL, U+2028, U+2029
bool isControl(char32_t codePoint);       // Cc
// The value of a decimal digit of any script (U+0663 gives 3), or none.
std::optional<int> decimalDigitValue(char32_t codePoint);
// The script's short code ("Latn", "Arab", "Zyyy" for common characters).
std::string scriptCode(char32_t codePoint);

// --- Case mapping by the rules of a locale (Turkish dotted i and the like).
std::string uppercased(std::string_view utf8, const Locale& locale);
std::string lowercased(std::string_view utf8, const Locale& locale);
std::string capitalized(std::string_view utf8, const Locale& locale);  // title case per word

}  // namespace kn::unicode

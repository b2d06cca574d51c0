/*
 * Wraps ICU for callers that hold UTF-8 or UTF-16 in standard strings. Normalisation and case
 * mapping go through an ICU string and back, while the code point conversions use ICU's macros
 * directly on the caller's units. Segmentation runs a break iterator over the caller's own buffer,
 * so positions come out in the units of the input. ICU failures don't reach callers as errors:
 * each function falls back to a plain result, such as the unchanged text or a boundary at every
 * unit. Nothing is cached here, so each UTF-16 boundary query that reaches ICU makes a new
 * iterator.
 */
#include "platform/native/core/unicode.hpp"

#include <algorithm>
#include <functional>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/ubrk.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace kn::unicode {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    // The explicit length keeps embedded NULs and needs no terminator. ICU replaces ill-formed
    // bytes with U+FFFD here.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string normalize(std::string_view text, bool composed) {
    // ASCII text is its own composed and decomposed form (file paths, most names).
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    // The normalizer is a shared instance owned by ICU and must not be deleted. On failure the
    // text goes back as it came, so comparison and hashing then work on the raw bytes.
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString result = normalizer->normalize(fromUtf8(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return toUtf8(result);
}

}  // namespace

std::u32string codePoints(std::string_view text) {
    std::u32string result;
    // A code point takes at least one byte, so the byte count is an upper bound.
    result.reserve(text.size());
    int32_t i = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        // U8_NEXT moves i past the bytes it reads, at least one, and sets c negative for an
        // ill-formed sequence, so the loop ends on any input.
        U8_NEXT(bytes, i, length, c);
        result.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return result;
}

void appendUtf8(std::string& text, char32_t codePoint) {
    // The unsafe macro below checks nothing; replacing bad values first keeps the output within
    // the four bytes of the buffer.
    if (!isValidScalar(codePoint)) codePoint = U'\uFFFD';
    char buffer[4];
    int32_t length = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), length, static_cast<UChar32>(codePoint));
    text.append(buffer, static_cast<size_t>(length));
}

std::string utf8(char32_t codePoint) {
    std::string result;
    appendUtf8(result, codePoint);
    return result;
}

std::string utf8(std::u32string_view codePoints) {
    std::string result;
    for (char32_t c : codePoints) appendUtf8(result, c);
    return result;
}

void appendUtf8(std::string& text, std::u16string_view units, uint32_t* offsets) {
    // Text already present is kept, and offsets count from the start of the whole string, not from
    // the appended part. For the units of "a", U+1F600 and "b" appended to an empty string,
    // offsets becomes 0, 1, 1, 5, 6.
    const size_t before = text.size();
    const size_t n = units.size();
    // At most three bytes for each UTF-16 unit (four for a pair of two).
    text.resize(before + 3 * n);
    // Plain pointers: the bytes written could otherwise alias the arrays' own bookkeeping.
    auto* out = reinterpret_cast<uint8_t*>(text.data());
    const char16_t* in = units.data();
    int32_t written = static_cast<int32_t>(before);
    for (size_t i = 0; i < n;) {
        const char16_t unit = in[i];
        if (unit < 0x80) {
            if (offsets) offsets[i] = static_cast<uint32_t>(written);
            out[written++] = static_cast<uint8_t>(unit);
            ++i;
            continue;
        }
        // Remembers the first unit of the character, so that both halves of a surrogate pair
        // receive the same offset.
        const size_t at = i;
        UChar32 c;
        U16_NEXT(in, i, n, c);
        // Must run before the bytes are written, while written still points at the character's
        // first byte.
        if (offsets)
            for (size_t k = at; k < i; ++k) offsets[k] = static_cast<uint32_t>(written);
        // U16_NEXT joins a proper pair into one code point, so a surrogate value left in c had no
        // partner. Its replacement takes three bytes, which fits the room reserved for one unit.
        if (U_IS_SURROGATE(c)) c = 0xFFFD;  // a lone surrogate
        U8_APPEND_UNSAFE(out, written, c);
    }
    // Cuts off the unused part of the worst-case reservation.
    text.resize(static_cast<size_t>(written));
    if (offsets) offsets[n] = static_cast<uint32_t>(written);
}

std::string utf8(std::u16string_view units) {
    std::string result;
    appendUtf8(result, units);
    return result;
}

std::u16string utf16(std::string_view text) {
    std::u16string result;
    // UTF-16 never needs more units than UTF-8 has bytes: one to three bytes give one unit, and
    // four bytes give two.
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            result.push_back(static_cast<char16_t>(bytes[i++]));
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        if (c < 0x10000) {
            result.push_back(static_cast<char16_t>(c));
        } else {
            // Above U+FFFF a character becomes a pair: U+1F600 gives D83D and DE00.
            result.push_back(static_cast<char16_t>(U16_LEAD(c)));
            result.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return result;
}

std::u16string utf16(char32_t codePoint) {
    if (!isValidScalar(codePoint)) codePoint = U'\uFFFD';
    if (codePoint < 0x10000) return std::u16string(1, static_cast<char16_t>(codePoint));
    return {static_cast<char16_t>(U16_LEAD(codePoint)), static_cast<char16_t>(U16_TRAIL(codePoint))};
}

bool isValidScalar(uint32_t codePoint) { return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF); }

std::vector<size_t> graphemeBoundaries(std::string_view text) {
    std::vector<size_t> boundaries{0};
    if (text.empty()) return boundaries;
    // ASCII: every character is a cluster of its own but for CR LF, which is one (what ICU's rules
    // give, without making a break iterator).
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        boundaries.reserve(text.size() + 1);
        for (size_t i = 1; i <= text.size(); ++i) {
            // Skips the position between CR and LF: "\r\n1" gives 0, 2, 3. The size check comes
            // first because i also takes the value text.size(), whose boundary has to be recorded.
            if (i < text.size() && text[i - 1] == '\r' && text[i] == '\n') continue;
            boundaries.push_back(i);
        }
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    // UTF-8 UText: the iterator's positions are byte offsets of the text itself.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    // With a null first argument ICU allocates the UText, so it has to be closed on every way out.
    std::unique_ptr<UText, UText* (*)(UText*)> guard(utext, utext_close);
    std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        // Without an iterator the whole text counts as one cluster.
        boundaries.push_back(text.size());
        return boundaries;
    }
    iterator->setText(utext, status);
    // Zero is already in the list, and the iterator starts there, so the first next() gives the
    // end of the first cluster.
    for (int32_t position = iterator->next(); position != icu::BreakIterator::DONE; position = iterator->next()) {
        boundaries.push_back(static_cast<size_t>(position));
    }
    // The last entry has to be the text's length: graphemeClusters cuts between neighbouring
    // entries and would otherwise lose the tail.
    if (boundaries.back() != text.size()) boundaries.push_back(text.size());
    return boundaries;
}

std::vector<std::string> graphemeClusters(std::string_view text) {
    auto boundaries = graphemeBoundaries(text);
    std::vector<std::string> clusters;
    for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
        clusters.emplace_back(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    }
    return clusters;
}

// The list holds at least the 0, so the subtraction can't wrap, and "" gives 0.
size_t graphemeCount(std::string_view text) { return graphemeBoundaries(text).size() - 1; }

namespace {

// A break iterator over a UTF-16 text (not copied: the text must outlive it); null when ICU fails.
std::unique_ptr<icu::BreakIterator> utf16Iterator(std::u16string_view text, bool words) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        words ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
              : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) return nullptr;
    // The struct lives on the stack and has to carry this initial value before ICU opens it.
    UText utext = UTEXT_INITIALIZER;
    utext_openUChars(&utext, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator->setText(&utext, status);  // the iterator keeps its own shallow clone of the UText
    utext_close(&utext);
    if (U_FAILURE(status)) return nullptr;
    return iterator;
}

}  // namespace

bool isGraphemeBoundary(std::u16string_view text, size_t position) {
    // Answers the edges without making an iterator; positions beyond the end count as boundaries
    // too.
    if (position == 0 || position >= text.size()) return true;
    auto iterator = utf16Iterator(text, false);
    return !iterator || iterator->isBoundary(static_cast<int32_t>(position));
}

size_t graphemeBoundaryAtOrBefore(std::u16string_view text, size_t position) {
    if (position >= text.size()) return text.size();
    auto iterator = utf16Iterator(text, false);
    // preceding() looks strictly before the position, so a position that is itself a boundary has
    // to be returned first. In "e", U+0301, "x", position 1 falls inside the first cluster and
    // gives 0, while 2 stays 2.
    if (!iterator || iterator->isBoundary(static_cast<int32_t>(position))) return position;
    const int32_t before = iterator->preceding(static_cast<int32_t>(position));
    return before == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(before);
}

size_t graphemeBoundaryAfter(std::u16string_view text, size_t position) {
    if (position >= text.size()) return text.size();
    auto iterator = utf16Iterator(text, false);
    // Still moves forward when ICU fails, so a caller stepping through the text reaches its end.
    if (!iterator) return position + 1;
    const int32_t after = iterator->following(static_cast<int32_t>(position));
    return after == icu::BreakIterator::DONE ? text.size() : static_cast<size_t>(after);
}

std::vector<size_t> wordStarts(std::u16string_view text) {
    std::vector<size_t> starts;
    auto iterator = text.empty() ? nullptr : utf16Iterator(text, true);
    if (!iterator) return starts;
    int32_t start = iterator->first();
    // The rule status describes the segment that ends at the current position, so its start is
    // carried along from the previous step. "Hello, world" has segments starting at 0, 5, 6 and 7;
    // the comma and the space are dropped, leaving 0 and 7.
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
        if (iterator->getRuleStatus() != UBRK_WORD_NONE) starts.push_back(static_cast<size_t>(start));
    }
    return starts;
}

std::vector<size_t> graphemeStarts(std::u16string_view text) {
    std::vector<size_t> starts;
    auto iterator = text.empty() ? nullptr : utf16Iterator(text, false);
    if (!iterator) {
        // Falls back to one start for each unit; an empty text also comes here and gives an empty
        // list.
        for (size_t i = 0; i < text.size(); ++i) starts.push_back(i);
        return starts;
    }
    // The iterator also reports the text's end as a boundary, which starts no cluster and is left
    // out.
    for (int32_t p = iterator->first(); p != icu::BreakIterator::DONE && static_cast<size_t>(p) < text.size();
         p = iterator->next()) {
        starts.push_back(static_cast<size_t>(p));
    }
    return starts;
}

std::string nfc(std::string_view text) { return normalize(text, true); }
std::string nfd(std::string_view text) { return normalize(text, false); }

// Identical bytes skip normalisation. Otherwise both sides take the same form that canonicalHash
// uses, which keeps equal texts hashing alike; change the form in both or in neither.
bool canonicallyEqual(std::string_view a, std::string_view b) { return a == b || nfd(a) == nfd(b); }

size_t canonicalHash(std::string_view text) { return std::hash<std::string>{}(nfd(text)); }

std::optional<std::string> characterName(char32_t codePoint) {
    char buffer[256];
    for (UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        // A fresh status for each attempt: ICU calls do nothing when handed an earlier failure.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_charName(static_cast<UChar32>(codePoint), choice, buffer, sizeof buffer, &status);
        // ICU reports a nameless character as length 0 without an error, so success alone isn't
        // enough.
        if (U_SUCCESS(status) && length > 0) return std::string(buffer, static_cast<size_t>(length));
    }
    return std::nullopt;
}

std::optional<char32_t> characterNamed(std::string_view name) {
    // The copy also supplies the terminating NUL that u_charFromName relies on and a string_view
    // lacks.
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // Extended names are accepted here as a last resort, although characterName never returns one.
    for (UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS, U_EXTENDED_CHAR_NAME}) {
        UErrorCode status = U_ZERO_ERROR;
        UChar32 c = u_charFromName(choice, upper.c_str(), &status);
        if (U_SUCCESS(status) && c >= 0) return static_cast<char32_t>(c);
    }
    return std::nullopt;
}

std::string generalCategory(char32_t codePoint) {
    // Indexed by ICU's category number, so the order has to follow its enumeration: a decimal
    // digit is category 9 and reads "Nd".
    static const char* const names[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl",
                                        "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Co", "Cs", "Pd", "Ps", "Pe",
                                        "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
    auto category = static_cast<size_t>(u_charType(static_cast<UChar32>(codePoint)));
    return category < std::size(names) ? names[category] : "Cn";
}

bool isDecimalDigit(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER; }
bool isLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)); }
// Tests the Uppercase property, not the category, so it can hold where isLetter doesn't: the Roman
// numeral U+2160 is uppercase but a letter number (Nl).
bool isUppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }
bool isLowercase(char32_t c) { return u_isULowercase(static_cast<UChar32>(c)); }
bool isWhitespace(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }
bool isNewline(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool isControl(char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_CONTROL_CHAR; }

std::optional<int> decimalDigitValue(char32_t c) {
    // ICU signals "no digit value" with -1; checking first keeps that out of the result.
    if (!isDecimalDigit(c)) return std::nullopt;
    return u_charDigitValue(static_cast<UChar32>(c));
}

std::string scriptCode(char32_t codePoint) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(codePoint), &status);
    // "Zzzz" is the standard code for an unknown script.
    if (U_FAILURE(status)) return "Zzzz";
    return uscript_getShortName(script);
}

std::string uppercased(std::string_view text, const Locale& locale) {
    return toUtf8(fromUtf8(text).toUpper(locale.icuLocale()));
}

std::string lowercased(std::string_view text, const Locale& locale) {
    return toUtf8(fromUtf8(text).toLower(locale.icuLocale()));
}

std::string capitalized(std::string_view text, const Locale& locale) {
    // With a null iterator ICU finds the words itself by the locale's rules. The rest of each word
    // is lowercased, so "hELLO" becomes "Hello".
    return toUtf8(fromUtf8(text).toTitle(nullptr, locale.icuLocale()));
}

}  // namespace kn::unicode

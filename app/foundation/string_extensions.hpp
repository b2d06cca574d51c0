#pragma once
// Text operations: code points, hexadecimal digits, indentation, prefixes and suffixes, safe file
// names and tag values. Texts are UTF-8; "characters" are grapheme clusters.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kn {

namespace character_set {
// The characters that may not stand in a file name: ":" and "/", newlines, control and format
// characters (Cc, Cf), and illegal characters (noncharacters and unassigned code points).
bool isFileNameDisallowed(char32_t codePoint);
// "0123456789ABCDEF"; the lower-case letters a to f are not in it.
bool isUpperHexDigit(char32_t codePoint);
}  // namespace character_set

namespace unicode_scalar {
inline bool isUpperHexDigit(char32_t codePoint) { return character_set::isUpperHexDigit(codePoint); }
}  // namespace unicode_scalar

namespace string {

// A range of UTF-16 code units.
struct Utf16Range {
    int64_t location = 0;
    int64_t length = 0;
    friend bool operator==(const Utf16Range&, const Utf16Range&) = default;
};

// The first code point; none for the empty text.
std::optional<char32_t> firstUnicodeScalar(std::string_view text);
// The Unicode name of the first code point ("LATIN CAPITAL LETTER A"); "" when the text is empty
// or the code point has no name.
std::string firstScalarName(std::string_view text);
// Whether the text is not empty and its first code point is an upper-case hexadecimal digit.
bool startsWithUpperHexDigit(std::string_view text);
// The non-empty lines (split at line feeds; CR LF does not split) each behind `tabs` tabs, joined
// by line feeds; the indent alone when there are none.
std::string indented(std::string_view text, int tabs);
// Every space (U+0020) replaced by a no-break space (U+00A0).
std::string replacingSpacesWithNoBreakSpaces(std::string_view text);
// Location 0 and the text's length in UTF-16 code units.
Utf16Range fullUTF16Range(std::string_view text);
// Whether every code point of the text is a member; true for the empty text.
bool consists(std::string_view text, const std::function<bool(char32_t)>& isMember);
// The prefix followed by the text; the text followed by the suffix.
std::string prefixed(std::string_view text, std::string_view prefix);
std::string suffixed(std::string_view text, std::string_view suffix);
// The text without the leading (trailing) text when it has it, else the whole text; views into
// the text.
std::string_view removingPrefix(std::string_view text, std::string_view prefix);
std::string_view removingSuffix(std::string_view text, std::string_view suffix);
// The first n characters (the whole text when shorter); n below 0 counts as 0.
std::string leadingCharacters(std::string_view text, int64_t n);
// The text without blanks (tab and space separators; line breaks stay) at either end.
std::string trimmingBlanks(std::string_view text);
// A file name made of the text: every disallowed character becomes the separator, blanks (tab and
// space separators) are trimmed from both ends, and the result keeps at most 100 characters and
// at most 255 UTF-8 bytes (cut at a character boundary). None when nothing is left or the name
// would be "." or "..".
std::optional<std::string> sanitizedFileName(std::string_view text, std::string_view separator);
// The bytes of an ASCII text read as one big-endian number ("wght" gives 2003265652); none for the
// empty text, a text with non-ASCII characters, or a value beyond the signed 64-bit range.
std::optional<int64_t> asciiTagValue(std::string_view text);
// "~/rest" becomes the home folder's path joined with rest; "~/" alone the home folder's path;
// any other text (also "~user/...") is returned unchanged.
std::string expandingTildePrefix(std::string_view text, bool isDirectory);

}  // namespace string
}  // namespace kn

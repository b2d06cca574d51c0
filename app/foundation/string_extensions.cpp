/*
 * Works on UTF-8 text at three levels: bytes where ASCII matching is enough, code points for
 * classifying, and grapheme clusters for cutting. The file-name builder joins these levels: it
 * classifies and replaces code points, trims blanks, then shortens by clusters and finally by
 * bytes. The functions share no mutable state. Those that return a string_view point into the
 * caller's text, which must outlive the result.
 */
#include "app/foundation/string_extensions.hpp"

#include <unicode/uchar.h>

#include <limits>
#include <vector>

#include "app/foundation/special_characters.hpp"
#include "platform/native/core/unicode.hpp"
#include "platform/native/files/paths.hpp"

namespace kn {

namespace character_set {

bool isFileNameDisallowed(char32_t c) {
    if (c == U':' || c == U'/') return true;
    // The line and paragraph separators U+2028 and U+2029 have general categories of their own, so
    // the category tests below would not catch them.
    if (unicode::isNewline(c)) return true;
    int8_t category = u_charType(static_cast<UChar32>(c));
    // Format characters include invisible ones such as the soft hyphen and the zero width joiner,
    // so an emoji sequence held together by joiners is split up too.
    if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) return true;
    // Illegal characters: unassigned code points and noncharacters (both general category Cn).
    return category == U_UNASSIGNED;
}

bool isUpperHexDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F'); }

}  // namespace character_set

namespace string {

namespace {

// The tab is named separately because its category is control character, not space separator. The
// no-break space counts as blank; a line feed does not.
bool isBlank(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

}  // namespace

std::string trimmingBlanks(std::string_view text) {
    const std::u32string points = unicode::codePoints(text);
    size_t first = 0, last = points.size();
    while (first < last && isBlank(points[first])) ++first;
    while (last > first && isBlank(points[last - 1])) --last;
    // With nothing to trim the original bytes are copied, which spares encoding the code points
    // again. A text of blanks alone ends with first equal to last and gives the empty text.
    if (first == 0 && last == points.size()) return std::string(text);
    return unicode::utf8(std::u32string_view(points).substr(first, last - first));
}

std::optional<char32_t> firstUnicodeScalar(std::string_view text) {
    // The element access below needs at least one code point.
    if (text.empty()) return std::nullopt;
    // Only the first code point is needed: at most four bytes.
    return unicode::codePoints(text.substr(0, std::min<size_t>(4, text.size())))[0];
}

std::string firstScalarName(std::string_view text) {
    auto scalar = firstUnicodeScalar(text);
    if (!scalar) return "";
    return unicode::characterName(*scalar).value_or("");
}

bool startsWithUpperHexDigit(std::string_view text) {
    auto scalar = firstUnicodeScalar(text);
    return scalar && character_set::isUpperHexDigit(*scalar);
}

// The pieces are views into the text, and only the result is copied. With one tab, two lines a and
// b with an empty line between them become two indented lines, without the empty one.
std::string indented(std::string_view text, int tabs) {
    std::string indent;
    // A count of zero or less leaves the indent empty.
    for (int i = 0; i < tabs; ++i) indent += kn::string::tab;
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A line feed after a carriage return is part of one CR LF character: no split there.
        if (text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) continue;
        // Two line feeds in a row, or one at the start, leave i equal to start, and the empty line
        // is dropped.
        if (i > start) pieces.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    // The last line has no line feed behind it and is collected here.
    if (start < text.size()) pieces.push_back(text.substr(start));
    std::string result = indent;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) result += kn::string::lineFeed + indent;
        result += pieces[i];
    }
    return result;
}

std::string replacingSpacesWithNoBreakSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    // Going byte by byte cannot split a character, because every byte of a multi-byte UTF-8
    // sequence is 0x80 or higher and so never equals a space.
    for (char c : text) {
        if (c == ' ') {
            result += kn::string::noBreakSpace;
        } else {
            result += c;
        }
    }
    return result;
}

Utf16Range fullUTF16Range(std::string_view text) {
    int64_t length = 0;
    // Code points above U+FFFF take a surrogate pair: the letter a followed by U+1F600 has length
    // 3.
    for (char32_t c : unicode::codePoints(text)) length += c > 0xFFFF ? 2 : 1;
    return {0, length};
}

bool consists(std::string_view text, const std::function<bool(char32_t)>& isMember) {
    for (char32_t c : unicode::codePoints(text)) {
        if (!isMember(c)) return false;
    }
    return true;
}

std::string prefixed(std::string_view text, std::string_view prefix) {
    return std::string(prefix) + std::string(text);
}

std::string suffixed(std::string_view text, std::string_view suffix) {
    return std::string(text) + std::string(suffix);
}

std::string_view removingPrefix(std::string_view text, std::string_view prefix) {
    // substr shortens the count when the text is shorter than the prefix, so the comparison simply
    // fails and no size check is needed.
    return text.substr(0, prefix.size()) == prefix ? text.substr(prefix.size()) : text;
}

std::string_view removingSuffix(std::string_view text, std::string_view suffix) {
    // The size test must come first, since the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    if (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
        return text.substr(0, text.size() - suffix.size());
    }
    return text;
}

std::string leadingCharacters(std::string_view text, int64_t n) {
    // Negative counts must leave here, before n is cast to an unsigned type.
    if (n <= 0) return "";
    auto boundaries = unicode::graphemeBoundaries(text);  // cluster starts, then the length
    size_t clusters = boundaries.size() - 1;
    if (static_cast<uint64_t>(n) >= clusters) return std::string(text);
    // Entry n is the start of the cluster after the first n, or in other words the byte length of
    // those n.
    return std::string(text.substr(0, boundaries[static_cast<size_t>(n)]));
}

std::optional<std::string> sanitizedFileName(std::string_view text, std::string_view separator) {
    constexpr size_t maximumCharacters = 100;
    constexpr size_t maximumBytes = 255;  // the file-name limit of Linux file systems
    std::u32string replaced;
    const std::u32string separatorPoints = unicode::codePoints(separator);
    for (char32_t c : unicode::codePoints(text)) {
        if (character_set::isFileNameDisallowed(c)) {
            replaced += separatorPoints;
        } else {
            replaced += c;
        }
    }
    size_t first = 0, last = replaced.size();
    while (first < last && isBlank(replaced[first])) ++first;
    while (last > first && isBlank(replaced[last - 1])) --last;
    // Trimming comes after the replacement, so blanks brought in by the separator go as well, and
    // blanks at the start do not use up the 100 characters.
    std::string name = leadingCharacters(unicode::utf8(replaced.substr(first, last - first)), maximumCharacters);
    // The character limit does not imply the byte limit: 100 characters of three bytes are 300
    // bytes and are cut to 85 characters, 255 bytes.
    if (name.size() > maximumBytes) {
        auto boundaries = unicode::graphemeBoundaries(name);
        size_t cut = 0;
        for (size_t boundary : boundaries) {
            // Boundaries ascend, so the last one that fits remains.
            if (boundary <= maximumBytes) cut = boundary;
        }
        // name[255] exists here because the name is longer than 255 bytes. Bytes of the form
        // 10xxxxxx continue a code point, so the cut moves back to a byte that starts one.
        if (cut == 0) {
            // One character longer than the limit: cut at a code point boundary instead.
            cut = maximumBytes;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        }
        name.resize(cut);
    }
    // The check stands last because replacing and trimming can themselves produce an empty name or
    // a dot name.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::optional<int64_t> asciiTagValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) return std::nullopt;
        // Tested before multiplying, so value * 256 + byte stays within the signed range. Eight
        // ASCII bytes fit, as the first is below 0x80; a ninth fails unless the text begins with a
        // zero byte.
        if (value > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) - byte) / 256) return std::nullopt;
        value = value * 256 + byte;
    }
    return static_cast<int64_t>(value);
}

std::string expandingTildePrefix(std::string_view text, bool isDirectory) {
    // "~" alone is the caller's business (URL reading takes it as the home folder).
    if (text == "~") return std::string(text);
    return paths::expandingTildePrefix(text, isDirectory);
}

}  // namespace string
}  // namespace kn

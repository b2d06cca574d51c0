/*
 * Turns axis kinds into tag text and filters free text down to four-character tags, with one
 * character test deciding what both validators accept.
 */
#include "app/typography/axis_tag.hpp"

#include "platform/native/core/unicode.hpp"

namespace kn {

std::string AxisTag::rawValue() const {
    switch (kind_) {
        case Kind::wght: return "wght";
        case Kind::wdth: return "wdth";
        case Kind::opsz: return "opsz";
        case Kind::ital: return "ital";
        case Kind::slnt: return "slnt";
        case Kind::customAxis: return custom_;
    }
    return custom_;
}

namespace character_set {

bool isTagCharacter(char32_t codePoint) {
    if ((codePoint >= U'a' && codePoint <= U'z') || (codePoint >= U'A' && codePoint <= U'Z')) return true;
    return unicode::isDecimalDigit(codePoint);
}

}  // namespace character_set

// Drops first and counts afterwards: "wg-ht" gives "wght", while "wght1" keeps five characters and
// gives none.
std::optional<std::string> validatedTag(std::string_view text) {
    std::u32string kept;
    for (char32_t c : unicode::codePoints(text)) {
        if (character_set::isTagCharacter(c)) kept += c;
    }
    // Counts code points, not bytes, so a tag with non-ASCII digits is longer than four bytes in
    // UTF-8.
    if (kept.size() != 4) return std::nullopt;
    return unicode::utf8(kept);
}

bool isValidTag(std::string_view text) {
    auto tag = validatedTag(text);
    // The comparison rejects text that became a tag only by dropping characters, such as "wg ht".
    return tag && *tag == text;
}

}  // namespace kn

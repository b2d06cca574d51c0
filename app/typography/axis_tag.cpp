#include "app/typography/axis_tag.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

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
    return u_charType(static_cast<UChar32>(codePoint)) == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace character_set

std::optional<std::string> validatedTag(std::string_view text) {
    std::string kept;
    size_t count = 0;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) continue;  // an invalid byte is no tag character
        if (character_set::isTagCharacter(static_cast<char32_t>(c))) {
            kept.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
            ++count;
        }
    }
    if (count != 4) return std::nullopt;
    return kept;
}

bool isValidTag(std::string_view text) {
    auto tag = validatedTag(text);
    return tag && *tag == text;
}

}  // namespace kn

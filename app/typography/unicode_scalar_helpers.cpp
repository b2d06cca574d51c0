#include "app/typography/unicode_scalar_helpers.hpp"

#include <cstdio>

#include <unicode/utf8.h>

namespace kn::unicode_scalar {

std::string codePointText(char32_t scalar) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(scalar));
    return buffer;
}

std::string text(char32_t scalar) { return unicode_scalars::encode(std::u32string_view(&scalar, 1)); }

}  // namespace kn::unicode_scalar

namespace kn::unicode_scalars {

std::string joined(const std::vector<char32_t>& scalars, std::string_view separator) {
    std::string result;
    for (size_t i = 0; i < scalars.size(); ++i) {
        if (i > 0) result += separator;
        result += unicode_scalar::text(scalars[i]);
    }
    return result;
}

std::u32string decode(std::string_view utf8) {
    std::u32string result;
    result.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        result.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return result;
}

std::string encode(std::u32string_view scalars) {
    std::string result;
    result.reserve(scalars.size());
    for (char32_t scalar : scalars) {
        UChar32 c = static_cast<UChar32>(scalar);
        if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) c = 0xFFFD;
        uint8_t buffer[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, c);
        result.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    }
    return result;
}

}  // namespace kn::unicode_scalars

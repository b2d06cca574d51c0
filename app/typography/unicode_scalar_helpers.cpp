/*
 * Turns Unicode scalars into text, either as "U+" notation or as joined UTF-8.
 */
#include "app/typography/unicode_scalar_helpers.hpp"

#include <cstdio>

#include "platform/native/core/unicode.hpp"

namespace kn::unicode_scalar {

std::string codePointText(char32_t scalar) {
    char buffer[16];
    // Pads to four digits without cutting longer values; even eight digits fit the buffer.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(scalar));
    return buffer;
}

}  // namespace kn::unicode_scalar

namespace kn::unicode_scalars {

std::string joined(const std::vector<char32_t>& scalars, std::string_view separator) {
    std::string result;
    for (size_t i = 0; i < scalars.size(); ++i) {
        // No separator leads or trails, and an empty list gives empty text.
        if (i > 0) result += separator;
        result += unicode::utf8(scalars[i]);
    }
    return result;
}

}  // namespace kn::unicode_scalars

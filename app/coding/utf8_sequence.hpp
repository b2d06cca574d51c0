#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>

namespace kn::coding_detail {

// The bytes that a JSON string holds as themselves: ASCII from the space up, but the quote and the
// backslash.
inline constexpr std::array<bool, 256> plainStringByte = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Whether two keys are the same, for the searches of an object's members: most keys differ in
// their length or first byte, which are compared before the rest.
inline bool sameKey(const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// The length of the well-formed UTF-8 sequence of a character at `next` (a first byte of 0x80 or
// above), or 0 for bytes that are not one: the test of the JSON library's reader and writer.
inline std::size_t utf8SequenceLength(const char* next, const char* end) {
    const auto inRange = [&](std::ptrdiff_t i, unsigned char low, unsigned char high) {
        return i < end - next && static_cast<unsigned char>(next[i]) >= low && static_cast<unsigned char>(next[i]) <= high;
    };
    const auto first = static_cast<unsigned char>(next[0]);
    if (first >= 0xC2 && first <= 0xDF) return inRange(1, 0x80, 0xBF) ? 2 : 0;
    if (first == 0xE0) return inRange(1, 0xA0, 0xBF) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    if ((first >= 0xE1 && first <= 0xEC) || first == 0xEE || first == 0xEF) {
        return inRange(1, 0x80, 0xBF) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (first == 0xED) return inRange(1, 0x80, 0x9F) && inRange(2, 0x80, 0xBF) ? 3 : 0;
    if (first == 0xF0) return inRange(1, 0x90, 0xBF) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    if (first >= 0xF1 && first <= 0xF3) {
        return inRange(1, 0x80, 0xBF) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    }
    if (first == 0xF4) return inRange(1, 0x80, 0x8F) && inRange(2, 0x80, 0xBF) && inRange(3, 0x80, 0xBF) ? 4 : 0;
    return 0;
}

}  // namespace kn::coding_detail

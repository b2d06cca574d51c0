#pragma once
// Byte buffer helpers.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kn::data {

// One text per byte, two lower-case hexadecimal digits each: 0x0A gives "0a".
std::vector<std::string> hexByteStrings(std::span<const uint8_t> bytes);
std::vector<std::string> hexByteStrings(std::string_view bytes);

}  // namespace kn::data

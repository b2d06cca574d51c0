/*
 * Turns bytes into hexadecimal texts through a digit table; the text overload views its characters
 * as unsigned bytes and forwards them.
 */
#include "app/foundation/data_extensions.hpp"

namespace kn::data {

std::vector<std::string> hexByteStrings(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::vector<std::string> result;
    result.reserve(bytes.size());
    // For 0xC5 the shift gives 12, "c", and the mask gives 5.
    for (uint8_t byte : bytes) result.push_back({digits[byte >> 4], digits[byte & 0x0F]});
    return result;
}

std::vector<std::string> hexByteStrings(std::string_view bytes) {
    return hexByteStrings(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace kn::data

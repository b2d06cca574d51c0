/*
 * Splits, rounds and prints doubles, filters code points and turns integers into hexadecimal and
 * four-character texts. The functions keep no state but build on each other: the digit count
 * measures the shortest text of the fractional part, and the four-character text is decoded from
 * the hexadecimal string. A change to either text format therefore changes the results that rest
 * on it.
 */
#include "app/foundation/numeric_extensions.hpp"

#include <charconv>

#include <fmt/format.h>

#include "platform/native/core/unicode.hpp"

namespace kn {

namespace floating_point {

// 0.125 to 2 places scales to 12.5, rounds to 13 and comes back as 0.13.
double rounded(double value, int places) {
    double p = std::pow(10.0, places);
    return std::round(value * p) / p;
}

double integerPart(double value) {
    if (!std::isfinite(value)) return value;
    return std::trunc(value);
}

double fractionalPart(double value) {
    // An infinity minus itself would be NaN, so this case leaves before the subtraction.
    if (!std::isfinite(value)) return 0;
    return value - std::trunc(value);
}

std::string shortestText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    double magnitude = std::fabs(value);
    char buffer[64];
    // Plain decimals between 1e-4 and 2^53, exponents outside, like the platform's own text.
    bool exponential = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 9007199254740992.0);
    // Fixed notation is kept to zero and magnitudes from 1e-4 up to 2^53, so 64 bytes hold either
    // form. to_chars writes no terminating zero, hence the end taken from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                exponential ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (!exponential && text.find('.') == std::string::npos) text += ".0";
    return text;
}

int fractionalDigitCount(double value) {
    return static_cast<int>(shortestText(fractionalPart(value)).size()) - 2;
}

double fromIntegerPartAndFractionDigits(int64_t integerPart, int64_t fractionDigits) {
    // The power is taken in floating point so that it never overflows.
    uint64_t magnitude = fractionDigits < 0 ? 0 - static_cast<uint64_t>(fractionDigits) : static_cast<uint64_t>(fractionDigits);
    double power = 10;
    // Each digit after the first adds a factor of ten: 14 ends with power 100, so (3, 14) is 3 +
    // 14 / 100.
    while (magnitude >= 10) {
        magnitude /= 10;
        power *= 10;
    }
    return static_cast<double>(integerPart) + static_cast<double>(fractionDigits) / power;
}

}  // namespace floating_point

namespace numeric {

std::vector<uint32_t> validUnicodeScalars(const std::vector<uint32_t>& codePoints) {
    std::vector<uint32_t> result;
    for (uint32_t c : codePoints) {
        if (unicode::isValidScalar(c)) result.push_back(c);
    }
    return result;
}

}  // namespace numeric

namespace integer {

std::string hexByteString(int64_t value) {
    // Negative values as the C format shows them: their 32-bit pattern when they fit 32 bits.
    if (value < 0 && value >= INT32_MIN) return fmt::format("{:02X}", static_cast<uint32_t>(value));
    // Negative values below the 32-bit range come out as 16 digits.
    return fmt::format("{:02X}", static_cast<uint64_t>(value));
}

std::string fourCharCodeString(int64_t value) {
    std::string digits = hexByteString(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); i += 2) {
        // 77676874 is read as the pairs 77, 67, 68 and 74, the letters w, g, h and t.
        uint32_t code = static_cast<uint32_t>(std::stoul(digits.substr(i, 2), nullptr, 16));
        if (unicode::isValidScalar(code)) text += unicode::utf8(static_cast<char32_t>(code));
    }
    return text;
}

}  // namespace integer

}  // namespace kn

#pragma once
// Numeric helpers: rounding to decimal places, integer and fractional parts, degrees, small
// arithmetic, hexadecimal and four-character-code texts.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kn {

namespace floating_point {

// Rounds to n decimal places (halves away from zero); a negative n rounds to tens, hundreds...
double rounded(double value, int places);
// Rounded toward zero; values that are not finite unchanged.
double integerPart(double value);
// The value minus its integer part; 0 when not finite.
double fractionalPart(double value);
// The length of the shortest round-trip text of the fractional part, less two: 3.25 gives 2,
// 3.14 gives 17 (0.14000000000000012), a whole number 1; a negative value counts its sign.
int fractionalDigitCount(double value);
inline double degreesToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }
// The integer part plus the fraction digits read as a decimal fraction: (3, 14) gives 3.14,
// (2, -5) gives 1.5.
double fromIntegerPartAndFractionDigits(int64_t integerPart, int64_t fractionDigits);
// The shortest text that reads back as the same double ("0.1", "1e-05", "2.0" for whole numbers).
std::string shortestText(double value);

}  // namespace floating_point

namespace numeric {

inline double divided(double value, double divisor) { return value / divisor; }
// The quotient; when the divisor is exactly zero the fallback, or the value itself.
inline double divided(double value, double divisor, std::optional<double> orIfZero) {
    if (divisor == 0) return orIfZero.value_or(value);
    return value / divisor;
}
template <class T>
T multiplied(T value, T factor) {
    return value * factor;
}
template <class T>
T absoluteValue(T value) {
    return value < T{} ? -value : value;
}
// Minus the magnitude: 5 and -5 both give -5.
template <class T>
T negativeMagnitude(T value) {
    return value < T{} ? value : -value;
}
template <class T>
bool isNegative(T value) {
    return value < T{};
}
template <class T>
bool isPositive(T value) {
    return value > T{};
}

// 10 to the power of the number of decimal digits of the magnitude: 0...9 give 10, -123 gives
// 1000. When that power does not fit T, the largest value of T.
template <class T>
T powerOfTenAboveMagnitude(T value) {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    U magnitude = value < 0 ? static_cast<U>(U{0} - static_cast<U>(value)) : static_cast<U>(value);
    U power = 10;
    while (magnitude >= 10) {
        magnitude /= 10;
        if (power > static_cast<U>(std::numeric_limits<T>::max()) / 10) return std::numeric_limits<T>::max();
        power *= 10;
    }
    return static_cast<T>(power);
}

// The code points that are valid Unicode scalar values, in order.
std::vector<uint32_t> validUnicodeScalars(const std::vector<uint32_t>& codePoints);

}  // namespace numeric

namespace integer {

// Upper-case hexadecimal with at least two digits ("%02X"): 10 gives 0A, 4096 gives 1000.
std::string hexByteString(int64_t value);
// The characters of a four-character code held in an integer (0x77676874 gives "wght"); a
// leading zero byte is dropped.
std::string fourCharCodeString(int64_t value);

}  // namespace integer

}  // namespace kn

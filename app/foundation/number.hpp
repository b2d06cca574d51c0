#pragma once
// Number: a stored number read once and offered as a whole number and as the value read.
#include <cstdint>
#include <functional>

namespace kn {

class Decoder;

struct Number {
    int64_t integer = 0;
    double floatingPoint = 0;

    static Number fromInteger(int64_t value) { return {value, static_cast<double>(value)}; }
    // integer is the value rounded, halves away from zero. A value that is not finite or whose
    // rounded value lies outside the 64-bit range gives the nearest 64-bit integer (0 for NaN).
    static Number fromFloatingPoint(double value);

    // Reads a bare JSON number as a double. A number that is not finite or whose rounded value
    // does not fit 64 bits fails as corrupt data.
    static Number decode(const Decoder& decoder);

    // Floating-point comparison: a value holding NaN equals nothing.
    bool operator==(const Number& other) const {
        return integer == other.integer && floatingPoint == other.floatingPoint;
    }
};

}  // namespace kn

template <>
struct std::hash<kn::Number> {
    size_t operator()(const kn::Number& number) const noexcept;
};

#pragma once
// A length: a number together with a graphic length unit.
#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/units/graphic_length_unit.hpp"

namespace kn {

struct Measurement {
    double value = 0;
    GraphicLengthUnit unit = GraphicLengthUnit::points;

    constexpr Measurement() = default;
    constexpr Measurement(double value, GraphicLengthUnit unit) : value(value), unit(unit) {}

    static constexpr Measurement points(double value) { return {value, GraphicLengthUnit::points}; }
    static constexpr Measurement inches(double value) { return {value, GraphicLengthUnit::inches}; }
    static constexpr Measurement millimeters(double value) { return {value, GraphicLengthUnit::millimeters}; }
    static constexpr Measurement quarterMillimeters(double value) {
        return {value, GraphicLengthUnit::quarterMillimeters};
    }

    // 1e-12 pt: the nudge added when stored lengths change their unit, so that a later flooring
    // does not fall one step short (25.4 mm is 1 in, not 0.99 in).
    static const Measurement conversionEpsilon;

    // The same length in another unit; a measurement already in that unit keeps its value.
    constexpr Measurement converted(GraphicLengthUnit to) const {
        if (unit == to) return *this;
        return {value * unit.coefficient() / to.coefficient(), to};
    }
    constexpr double valueInPoints() const { return converted(GraphicLengthUnit::points).value; }

    // Converted to the unit with 1e-12 pt (in that unit) added; unchanged when already in the unit.
    Measurement convertedWithEpsilon(GraphicLengthUnit to) const;
    void convertWithEpsilon(GraphicLengthUnit to) { *this = convertedWithEpsilon(to); }

    // floor(value × 10^places) ÷ 10^places, in the same unit.
    Measurement floored(int places) const;

    // The number alone for the current locale: no grouping separators, at most two fraction digits.
    std::string formattedValue() const;
    // formattedValue(), the separator for the width, then the unit text for the width and usage.
    std::string formatted(GraphicLengthUnit::Width width,
                          GraphicLengthUnit::Usage usage = GraphicLengthUnit::Usage::general) const;

    // Same unit: values compared; different units: compared in points.
    friend constexpr bool operator==(const Measurement& a, const Measurement& b) {
        if (a.unit == b.unit) return a.value == b.value;
        return a.valueInPoints() == b.valueInPoints();
    }
    friend constexpr std::partial_ordering operator<=>(const Measurement& a, const Measurement& b) {
        if (a.unit == b.unit) return a.value <=> b.value;
        return a.valueInPoints() <=> b.valueInPoints();
    }

    // Same unit: the unit is kept; different units: the result is in points.
    friend constexpr Measurement operator+(const Measurement& a, const Measurement& b) {
        if (a.unit == b.unit) return {a.value + b.value, a.unit};
        return points(a.valueInPoints() + b.valueInPoints());
    }
    friend constexpr Measurement operator-(const Measurement& a, const Measurement& b) {
        if (a.unit == b.unit) return {a.value - b.value, a.unit};
        return points(a.valueInPoints() - b.valueInPoints());
    }
    friend constexpr Measurement operator-(const Measurement& a) { return {-a.value, a.unit}; }
    Measurement& operator+=(const Measurement& other) { return *this = *this + other; }
    Measurement& operator-=(const Measurement& other) { return *this = *this - other; }
};

inline constexpr Measurement Measurement::conversionEpsilon{1e-12, GraphicLengthUnit::points};

// "12.5 mm", with the full precision of the value (for logs and test output).
std::ostream& operator<<(std::ostream& out, const Measurement& measurement);

namespace array {
// One measurement per number, in order, all in the unit.
std::vector<Measurement> measurements(const std::vector<double>& values, GraphicLengthUnit unit);
// The formattedValue of each measurement, joined with the number-list delimiter U+2007; no units.
std::string formattedValueList(const std::vector<Measurement>& measurements);
}  // namespace array

}  // namespace kn

// Agrees with equality across units: the hash of the value in points.
template <>
struct std::hash<kn::Measurement> {
    std::size_t operator()(const kn::Measurement& m) const noexcept {
        return std::hash<double>{}(m.valueInPoints());
    }
};

#pragma once
// One length kept in all four units at once: the values chosen by hand for some units (a 10 pt
// label font is 0.14 in or 3.5 mm, not the exact conversions), the others derived by conversion.
#include <initializer_list>
#include <map>
#include <vector>

#include "app/units/graphic_length_unit.hpp"
#include "app/units/measurement.hpp"

namespace kn {

struct MultiUnitMeasurement {
    // For every unit that holds a value: true when given, false when derived.
    std::map<GraphicLengthUnit, bool> explicitMeasurements;
    // The value in each unit, stored in that unit.
    std::map<GraphicLengthUnit, Measurement> allMeasurements;

    // The empty value: no unit holds anything.
    MultiUnitMeasurement() = default;
    // Each measurement in one of the four units becomes the given value of its unit (a later one of
    // the same unit wins; others are ignored); the remaining units are derived from a companion unit,
    // else from points. No usable measurement gives the empty value.
    explicit MultiUnitMeasurement(const std::vector<Measurement>& measurements);
    MultiUnitMeasurement(std::initializer_list<Measurement> measurements)
        : MultiUnitMeasurement(std::vector<Measurement>(measurements)) {}

    // Whether no unit holds a value.
    bool empty() const { return allMeasurements.empty(); }

    // The length held for the unit; a unit other than the four is converted from points. An empty
    // value holds none: asking it is a programming error that asserts in debug builds and gives 0
    // in that unit otherwise.
    Measurement operator[](GraphicLengthUnit unit) const;
    // As operator[], but an empty value gives 0 in the unit without asserting: arithmetic treats an
    // empty operand as zero.
    Measurement valueOrZero(GraphicLengthUnit unit) const;
    Measurement points() const { return (*this)[GraphicLengthUnit::points]; }
    Measurement inches() const { return (*this)[GraphicLengthUnit::inches]; }
    Measurement millimeters() const { return (*this)[GraphicLengthUnit::millimeters]; }
    Measurement quarterMillimeters() const { return (*this)[GraphicLengthUnit::quarterMillimeters]; }

    // The units whose value was given, in the order of GraphicLengthUnit::allUnits.
    std::vector<GraphicLengthUnit> explicitUnits() const;

    // The explicit units of both operands (left first), each combined in its own unit; the other
    // units derived afresh.
    friend MultiUnitMeasurement operator+(const MultiUnitMeasurement& a, const MultiUnitMeasurement& b);
    friend MultiUnitMeasurement operator-(const MultiUnitMeasurement& a, const MultiUnitMeasurement& b);
    MultiUnitMeasurement& operator+=(const MultiUnitMeasurement& other) { return *this = *this + other; }
    MultiUnitMeasurement& operator-=(const MultiUnitMeasurement& other) { return *this = *this - other; }

    friend bool operator==(const MultiUnitMeasurement&, const MultiUnitMeasurement&) = default;

    // Constants, each made once on first use.
    static const MultiUnitMeasurement& fontSize10();       // 10 pt, 0.14 in, 3.5 mm
    static const MultiUnitMeasurement& fontSize12();       // 12 pt, 0.16 in, 4 mm
    static const MultiUnitMeasurement& fontSize14();       // 14 pt, 0.2 in, 5 mm
    static const MultiUnitMeasurement& fontSize16();       // 16 pt, 0.2 in, 5 mm
    static const MultiUnitMeasurement& fontSize18();       // 18 pt, 0.25 in, 6 mm
    static const MultiUnitMeasurement& defaultSpacing();   // 0.4 in, 10 mm
    static const MultiUnitMeasurement& fontSize24();       // 24 pt, 9 mm
    static const MultiUnitMeasurement& fontSize36();       // 36 pt, 13 mm
    static const MultiUnitMeasurement& defaultFontSize();  // 48 pt, 17 mm
    static const MultiUnitMeasurement& fontSize72();       // 72 pt, 25 mm
    static const MultiUnitMeasurement& zero();             // 0 pt
};

}  // namespace kn

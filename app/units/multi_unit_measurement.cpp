/*
 * Fills in a length for all four units from the ones given, and adds or subtracts such lengths.
 * The constructor first records the given values, then derives each missing unit, preferring a
 * given companion unit over points. Arithmetic works only on the given units of both operands and
 * passes the results back through the constructor, so derived values are recalculated rather than
 * summed. The two maps get their entries together, one holding the length and the other whether it
 * was given.
 */
#include "app/units/multi_unit_measurement.hpp"

#include <algorithm>
#include <cassert>

namespace kn {

namespace {

bool isKnownUnit(GraphicLengthUnit unit) {
    const auto& units = GraphicLengthUnit::allUnits;
    // Equality includes the factor, so a unit with symbol mm and another factor is not known.
    return std::find(units.begin(), units.end(), unit) != units.end();
}

// The value other units are converted from: the points value, else the first entry (any entry
// serves; the first one keeps results repeatable). The measurements must not be empty.
const Measurement& conversionSource(const std::map<GraphicLengthUnit, Measurement>& measurements) {
    auto points = measurements.find(GraphicLengthUnit::points);
    return points != measurements.end() ? points->second : measurements.begin()->second;
}

// Combines two lengths in each unit that is given in at least one of them. With 10 pt and 1 in, a
// sum holds 82 pt and about 1.139 in, both marked as given, because each operand supplies its
// derived value where it has no given one. Two empty operands leave no units and so give the empty
// value.
template <typename Combine>
MultiUnitMeasurement combined(const MultiUnitMeasurement& a, const MultiUnitMeasurement& b, Combine combine) {
    std::vector<GraphicLengthUnit> units = a.explicitUnits();
    for (const auto& unit : b.explicitUnits()) {
        if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
    }
    std::vector<Measurement> measurements;
    measurements.reserve(units.size());
    for (const auto& unit : units) measurements.push_back(combine(a.valueOrZero(unit), b.valueOrZero(unit)));
    return MultiUnitMeasurement(measurements);
}

}  // namespace

MultiUnitMeasurement::MultiUnitMeasurement(const std::vector<Measurement>& measurements) {
    for (const auto& measurement : measurements) {
        if (!isKnownUnit(measurement.unit)) continue;
        allMeasurements[measurement.unit] = measurement;
        explicitMeasurements[measurement.unit] = true;
    }
    // conversionSource reads the first entry, so the derivation below needs at least one.
    if (allMeasurements.empty()) return;

    // The order matters: points come first in allUnits, so later units can fall back on them even
    // when they were derived. Given only 10 mm, points become about 28.35 from the millimetres,
    // inches about 0.394 from those points, and quarter-millimetres 40 from their companion.
    for (const auto& unit : GraphicLengthUnit::allUnits) {
        if (allMeasurements.count(unit)) continue;
        const Measurement* source = nullptr;
        for (const auto& companion : unit.companionUnits()) {
            auto it = explicitMeasurements.find(companion);
            // The flag has to be checked as well as the presence, since earlier rounds of this
            // loop add derived units with false.
            if (it != explicitMeasurements.end() && it->second) {
                source = &allMeasurements.at(companion);
                break;
            }
        }
        if (!source) source = &conversionSource(allMeasurements);
        // This is the plain conversion, without the nudge of convertedWithEpsilon.
        const Measurement derived = source->converted(unit);
        allMeasurements[unit] = derived;
        explicitMeasurements[unit] = false;
    }
}

Measurement MultiUnitMeasurement::operator[](GraphicLengthUnit unit) const {
    assert(!allMeasurements.empty() && "an empty MultiUnitMeasurement holds no length in any unit");
    return valueOrZero(unit);
}

Measurement MultiUnitMeasurement::valueOrZero(GraphicLengthUnit unit) const {
    auto it = allMeasurements.find(unit);
    if (it != allMeasurements.end()) return it->second;
    // This check must precede the conversion, which needs a stored value to start from.
    if (allMeasurements.empty()) return {0, unit};
    return conversionSource(allMeasurements).converted(unit);
}

std::vector<GraphicLengthUnit> MultiUnitMeasurement::explicitUnits() const {
    std::vector<GraphicLengthUnit> units;
    // The map is sorted by the unit ordering, so the result does not depend on the order in which
    // the measurements were given.
    for (const auto& [unit, isExplicit] : explicitMeasurements) {
        if (isExplicit) units.push_back(unit);
    }
    return units;
}

MultiUnitMeasurement operator+(const MultiUnitMeasurement& a, const MultiUnitMeasurement& b) {
    // Both lengths arrive in the same unit, so the sum keeps that unit instead of turning into
    // points.
    return combined(a, b, [](const Measurement& x, const Measurement& y) { return x + y; });
}

MultiUnitMeasurement operator-(const MultiUnitMeasurement& a, const MultiUnitMeasurement& b) {
    return combined(a, b, [](const Measurement& x, const Measurement& y) { return x - y; });
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize10() {
    // Quarter-millimetres follow the given 3.5 mm and become 14, where converting 10 pt would give
    // about 14.11.
    static const MultiUnitMeasurement value{Measurement::points(10), Measurement::inches(0.14),
                                            Measurement::millimeters(3.5)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize12() {
    static const MultiUnitMeasurement value{Measurement::points(12), Measurement::inches(0.16),
                                            Measurement::millimeters(4)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize14() {
    static const MultiUnitMeasurement value{Measurement::points(14), Measurement::inches(0.2),
                                            Measurement::millimeters(5)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize16() {
    static const MultiUnitMeasurement value{Measurement::points(16), Measurement::inches(0.2),
                                            Measurement::millimeters(5)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize18() {
    static const MultiUnitMeasurement value{Measurement::points(18), Measurement::inches(0.25),
                                            Measurement::millimeters(6)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::defaultSpacing() {
    // No points are given, so they come from the companion inches: 0.4 in is 28.8 pt. The 10 mm
    // give 40 quarter-millimetres.
    static const MultiUnitMeasurement value{Measurement::inches(0.4), Measurement::millimeters(10)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize24() {
    // Inches are derived from the points here, giving a third of an inch.
    static const MultiUnitMeasurement value{Measurement::points(24), Measurement::millimeters(9)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize36() {
    static const MultiUnitMeasurement value{Measurement::points(36), Measurement::millimeters(13)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::defaultFontSize() {
    // The derived values are two thirds of an inch and 68 quarter-millimetres.
    static const MultiUnitMeasurement value{Measurement::points(48), Measurement::millimeters(17)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::fontSize72() {
    static const MultiUnitMeasurement value{Measurement::points(72), Measurement::millimeters(25)};
    return value;
}

const MultiUnitMeasurement& MultiUnitMeasurement::zero() {
    // This is not the empty value: it holds zero in all four units, with points marked as given.
    // Adding it to a length given only in inches therefore marks points as given in the sum too.
    static const MultiUnitMeasurement value{Measurement::points(0)};
    return value;
}

}  // namespace kn

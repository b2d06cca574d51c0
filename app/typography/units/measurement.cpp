/*
 * Converts lengths between units with a small upward nudge, floors them to decimal places, prints
 * them and wraps plain numbers as lengths.
 */
#include "app/typography/units/measurement.hpp"

#include <cmath>
#include <limits>
#include <ostream>

namespace kn {

Measurement Measurement::convertedWithEpsilon(GraphicLengthUnit to) const {
    if (unit == to) return *this;
    return {converted(to).value + conversionEpsilon.converted(to).value, to};
}

Measurement Measurement::floored(int places) const {
    // Scaling moves the wanted decimals before the point. Flooring goes towards minus infinity, so
    // -1.25 at one place becomes -1.3.
    const double scale = std::pow(10.0, places);
    return {std::floor(value * scale) / scale, unit};
}

std::ostream& operator<<(std::ostream& out, const Measurement& measurement) {
    // The caller's precision is kept and put back, so printing a length leaves the stream's later
    // numbers unaffected.
    const auto precision = out.precision(std::numeric_limits<double>::max_digits10);
    out << measurement.value << ' ' << measurement.unit.symbol();
    out.precision(precision);
    return out;
}

namespace array {

std::vector<Measurement> measurements(const std::vector<double>& values, GraphicLengthUnit unit) {
    std::vector<Measurement> result;
    result.reserve(values.size());
    for (double value : values) result.emplace_back(value, unit);
    return result;
}

}  // namespace array

}  // namespace kn

/*
 * Converts, floors and formats lengths, singly or as lists. Text for the user goes through the
 * number formatter and the unit's display texts, while stream output uses full precision and the
 * stored symbol.
 */
#include "app/units/measurement.hpp"

#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>

#include "platform/native/core/number_format.hpp"

namespace kn {

namespace {

constexpr std::string_view figureSpace = "\u2007";

}  // namespace

Measurement Measurement::convertedWithEpsilon(GraphicLengthUnit to) const {
    // Returning early keeps repeated calls with the same unit from adding the nudge again and
    // again.
    if (unit == to) return *this;
    // The nudge is converted too, so it is worth 1e-12 pt in any target unit. 25.4 mm comes to
    // about 71.99999999999902 pt, a shortfall just under that amount.
    return {converted(to).value + conversionEpsilon.converted(to).value, to};
}

Measurement Measurement::floored(int places) const {
    const double scale = std::pow(10.0, places);
    return {std::floor(value * scale) / scale, unit};
}

std::string Measurement::formattedValue() const {
    if (auto text = number_formatter::plainDecimal()->string(value)) return *text;
    // Without a formatter result, default stream formatting applies: six significant digits, so
    // 12.3456789 becomes 12.3457 instead of being cut to two decimals.
    std::ostringstream fallback;
    fallback << value;
    return fallback.str();
}

std::string Measurement::formatted(GraphicLengthUnit::Width width, GraphicLengthUnit::Usage usage) const {
    return formattedValue() + GraphicLengthUnit::valueSeparator(width) + unit.symbol(width, usage);
}

std::ostream& operator<<(std::ostream& out, const Measurement& measurement) {
    const auto precision = out.precision(std::numeric_limits<double>::max_digits10);
    // This is the stored symbol, so quarter-millimetres print as qHa, not as Q or H.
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

std::string formattedValueList(const std::vector<Measurement>& measurements) {
    std::string text;
    for (std::size_t i = 0; i < measurements.size(); ++i) {
        // The delimiter goes before every entry but the first, so an empty list gives empty text.
        if (i > 0) text += figureSpace;
        text += measurements[i].formattedValue();
    }
    return text;
}

}  // namespace array

}  // namespace kn

/*
 * Looks up length units by symbol, gives their display texts and defines their order. Tests
 * against the known units compare both symbol and factor, so a unit with a familiar symbol but
 * another factor counts as a different unit. The position in allUnits drives the ordering, which
 * in turn decides the key order of maps keyed by unit.
 */
#include "app/units/graphic_length_unit.hpp"

#include <algorithm>

#include "app/coding/encoder.hpp"

namespace kn {

namespace {
constexpr std::string_view narrowNoBreakSpace = "\u202F";
constexpr std::string_view noBreakSpace = "\u00A0";
}  // namespace

std::optional<GraphicLengthUnit> GraphicLengthUnit::unitForSymbol(std::string_view text) {
    for (const auto& unit : allUnits) {
        if (unit.symbol() == text) return unit;
    }
    return std::nullopt;
}

std::string GraphicLengthUnit::symbol(Width width, Usage usage) const {
    const bool wide = width == Width::wide;
    // Only wide has its own text; abbreviated and narrow share the short one and differ just in
    // their separator.
    if (*this == points) return wide ? "points" : "pt";
    if (*this == inches) return wide ? "inches" : "in";
    if (*this == millimeters) return wide ? "millimeters" : "mm";
    if (*this == quarterMillimeters) {
        // Font sizes show Q at every width, so this test comes before the width is considered.
        if (usage == Usage::fontSize) return "Q";
        return wide ? "Ha" : "H";
    }
    return "";
}

std::string GraphicLengthUnit::valueSeparator(Width width) {
    switch (width) {
        case Width::abbreviated: return "";
        case Width::narrow: return std::string(narrowNoBreakSpace);
        case Width::wide: return std::string(noBreakSpace);
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "";
}

std::vector<GraphicLengthUnit> GraphicLengthUnit::companionUnits() const {
    if (*this == points) return {inches};
    if (*this == inches) return {points};
    // The metric units pair up because 1 mm is 4 quarter-millimetres, so a hand-picked 3.5 mm
    // gives 14 rather than a value converted from points.
    if (*this == millimeters) return {quarterMillimeters};
    if (*this == quarterMillimeters) return {millimeters};
    return {};
}

// The factor is not written; unitForSymbol recovers it from allUnits on reading.
void GraphicLengthUnit::encode(Encoder& encoder) const { encoder.encodeValue(std::string(symbol_)); }

bool GraphicLengthUnit::isMetric() const {
    return std::find(metricUnits.begin(), metricUnits.end(), *this) != metricUnits.end();
}

int GraphicLengthUnit::rank() const {
    for (std::size_t i = 0; i < allUnits.size(); ++i) {
        if (allUnits[i] == *this) return static_cast<int>(i);
    }
    // One past the last position, which sorts other units after the known ones.
    return static_cast<int>(allUnits.size());
}

std::strong_ordering GraphicLengthUnit::operator<=>(const GraphicLengthUnit& other) const {
    if (auto order = rank() <=> other.rank(); order != 0) return order;
    if (auto order = symbol_ <=> other.symbol_; order != 0) return order;
    // The factors are compared with < because <=> on doubles yields a partial ordering, which does
    // not convert to the strong ordering returned here.
    if (coefficient_ < other.coefficient_) return std::strong_ordering::less;
    if (other.coefficient_ < coefficient_) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

}  // namespace kn

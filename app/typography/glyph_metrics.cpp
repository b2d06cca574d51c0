#include "app/typography/glyph_metrics.hpp"

#include "platform/native/core/hashing.hpp"

namespace kn {

std::optional<SideBearings> PossibleSideBearings::sideBearings() const {
    if (const auto* value = std::get_if<SideBearings>(&value_)) return *value;
    return std::nullopt;
}

void PossibleSideBearings::setSideBearings(const std::optional<SideBearings>& sideBearings) {
    if (sideBearings) {
        value_ = *sideBearings;
    } else {
        value_ = Empty{};
    }
}

size_t PossibleSideBearings::hash() const {
    size_t seed = 0;
    if (const auto* value = std::get_if<SideBearings>(&value_)) {
        hashing::combine(seed, 1);
        hashing::combineRaw(seed, value->hash());
    } else {
        hashing::combine(seed, 2);
    }
    return seed;
}

void GlyphMetrics::scale(double from, double to) {
    double factor = to / from;
    width *= factor;
    if (sideBearings && sideBearings->hasSideBearings()) {
        sideBearings->setSideBearings(sideBearings->sideBearings()->scaled(from, to));
    }
}

GlyphMetrics GlyphMetrics::scaled(double from, double to) const {
    GlyphMetrics result = *this;
    result.scale(from, to);
    return result;
}

size_t GlyphMetrics::hash() const {
    size_t seed = 0;
    hashing::combine(seed, width);
    hashing::combine(seed, sideBearings.has_value());
    if (sideBearings) hashing::combineRaw(seed, sideBearings->hash());
    return seed;
}

double fontUnitsToPoints(double value, double size, int64_t unitsPerEm) {
    return value * (size / static_cast<double>(unitsPerEm));
}

}  // namespace kn

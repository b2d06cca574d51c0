#pragma once
// The gutters of a glyph grid section as the user gives them: the gaps between neighbouring cells
// and lines (the main gutters) and between the glyphs inside a cluster (the inner gutters), each
// optional, and whether cells keep clear of each other's overhanging ink. Before a layout they are
// resolved: a missing gutter is derived from the other by fixed ratios, or both from defaults that
// depend on the orientation of the layout.
#include <cstddef>
#include <functional>
#include <optional>

#include "app/foundation/alignment.hpp"
#include "app/units/graphic_length_unit.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "app/units/size_measurement.hpp"

namespace kn {

class Decoder;
class Encoder;

struct GridGutters {
    static constexpr bool defaultAvoidCollisionsValue = true;
    // Inner gutters are these fractions of the main gutters.
    static constexpr double innerWidthRatio = 0.15;
    static constexpr double innerHeightRatio = 0.2;

    std::optional<SizeMeasurement> gutters;       // none: automatic
    std::optional<SizeMeasurement> innerGutters;  // none: automatic
    bool avoidCollisions = defaultAvoidCollisionsValue;

    struct Resolved {
        SizeMeasurement gutters;
        SizeMeasurement innerGutters;
        bool avoidCollisions = defaultAvoidCollisionsValue;

        friend bool operator==(const Resolved&, const Resolved&) = default;
        size_t hash() const;
    };

    // No gutters given, collisions avoided.
    static GridGutters automatic() { return {}; }

    // The default main gutters of an orientation: 0.1 in / 2.5 mm wide (0.7 in / 18 mm in vertical
    // layouts) and 0.2 in / 5 mm high.
    static const MultiUnitMeasurement& defaultWidth(LayoutOrientation orientation);
    static const MultiUnitMeasurement& defaultHeight();

    // Both gutters, the missing ones derived; defaults are read in the unit.
    Resolved resolved(GraphicLengthUnit unit, LayoutOrientation orientation) const;

    // {"avoidCollisions": false (only when off), "gutters": size, "innerGutters": size}. A value
    // that is no such object is read as a plain size of the main gutters.
    void encode(Encoder& encoder) const;
    static GridGutters decode(const Decoder& decoder);

    friend bool operator==(const GridGutters&, const GridGutters&) = default;
    size_t hash() const;
};

}  // namespace kn

template <>
struct std::hash<kn::GridGutters> {
    size_t operator()(const kn::GridGutters& value) const noexcept { return value.hash(); }
};
template <>
struct std::hash<kn::GridGutters::Resolved> {
    size_t operator()(const kn::GridGutters::Resolved& value) const noexcept { return value.hash(); }
};

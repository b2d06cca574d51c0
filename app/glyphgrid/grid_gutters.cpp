/*
 * Fills in a section's gutters for layout, and stores, reads and hashes them. Resolving puts given
 * sizes first, derives a missing one from the other by the fixed ratios, and turns to the defaults
 * only when neither is given. Storing leaves out what is automatic, so reading has to restore the
 * same defaults.
 */
#include "app/glyphgrid/grid_gutters.hpp"

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

// The inner gutters of main gutters: the width in the main width's unit, the height converted to
// the same unit.
SizeMeasurement innerOf(const SizeMeasurement& main) {
    // Main gutters of 2.5 by 5 mm give inner ones of 0.375 by 1 mm.
    const Measurement width{main.width.value * GridGutters::innerWidthRatio, main.width.unit};
    const Measurement height{main.height.value * GridGutters::innerHeightRatio, main.height.unit};
    return {width, height.converted(width.unit)};
}

// The inverse of innerOf: dividing by the same ratios takes 0.375 by 1 mm back to 2.5 by 5 mm, so
// neither ratio may be zero.
SizeMeasurement mainOf(const SizeMeasurement& inner) {
    const Measurement width{inner.width.value / GridGutters::innerWidthRatio, inner.width.unit};
    const Measurement height{inner.height.value / GridGutters::innerHeightRatio, inner.height.unit};
    return {width, height.converted(width.unit)};
}

// The presence flag goes in first, so a size given only as main gutters feeds the hash differently
// from the same size given only as inner gutters.
void combineSize(size_t& seed, const std::optional<SizeMeasurement>& size) {
    hashing::combine(seed, size.has_value());
    if (size) hashing::combineRaw(seed, std::hash<SizeMeasurement>{}(*size));
}

}  // namespace

const MultiUnitMeasurement& GridGutters::defaultWidth(LayoutOrientation orientation) {
    static const MultiUnitMeasurement horizontal{Measurement::inches(0.1), Measurement::millimeters(2.5)};
    static const MultiUnitMeasurement vertical{Measurement::inches(0.7), Measurement::millimeters(18)};
    return layout_orientation::isVertical(orientation) ? vertical : horizontal;
}

const MultiUnitMeasurement& GridGutters::defaultHeight() {
    static const MultiUnitMeasurement height{Measurement::inches(0.2), Measurement::millimeters(5)};
    return height;
}

// Given sizes keep their own units; the unit argument matters only when both are missing.
GridGutters::Resolved GridGutters::resolved(GraphicLengthUnit unit, LayoutOrientation orientation) const {
    if (gutters && innerGutters) return {*gutters, *innerGutters, avoidCollisions};
    if (gutters) return {*gutters, innerOf(*gutters), avoidCollisions};
    if (innerGutters) return {mainOf(*innerGutters), *innerGutters, avoidCollisions};
    const Measurement width = defaultWidth(orientation)[unit];
    const SizeMeasurement main{width, defaultHeight()[unit].converted(width.unit)};
    return {main, innerOf(main), avoidCollisions};
}

void GridGutters::encode(Encoder& encoder) const {
    // An empty object comes first, as automatic gutters with collisions avoided add no key below.
    encoder.encodeValue(Json::object());
    if (!avoidCollisions) encoder.encode("avoidCollisions", false);
    encoder.encodeIfPresent("gutters", gutters);
    encoder.encodeIfPresent("innerGutters", innerGutters);
}

GridGutters GridGutters::decode(const Decoder& decoder) {
    // A DecodingError from any key discards the partly read value and the whole input is tried as
    // a plain size; an error there reaches the caller.
    try {
        GridGutters value;
        value.avoidCollisions = decoder.decodeIfPresent<bool>("avoidCollisions").value_or(defaultAvoidCollisionsValue);
        value.gutters = decoder.decodeIfPresent<SizeMeasurement>("gutters");
        value.innerGutters = decoder.decodeIfPresent<SizeMeasurement>("innerGutters");
        return value;
    } catch (const DecodingError&) {
        // An older form: the main gutters alone, as a plain size.
        GridGutters value;
        value.gutters = decoder.decode<SizeMeasurement>();
        return value;
    }
}

size_t GridGutters::hash() const {
    size_t seed = 0;
    combineSize(seed, gutters);
    combineSize(seed, innerGutters);
    hashing::combine(seed, avoidCollisions);
    return seed;
}

size_t GridGutters::Resolved::hash() const {
    size_t seed = 0;
    hashing::combineRaw(seed, std::hash<SizeMeasurement>{}(gutters));
    hashing::combineRaw(seed, std::hash<SizeMeasurement>{}(innerGutters));
    hashing::combine(seed, avoidCollisions);
    return seed;
}

}  // namespace kn

#pragma once
// A page or box size: a width and a height, each a length in its own unit.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/units/measurement.hpp"
#include "app/units/page_orientation.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

class Decoder;
class Encoder;
class PageSizePreset;

struct SizeMeasurement {
    Measurement width;
    Measurement height;

    // A plain size in points for drawing code.
    struct Points {
        double width = 0;
        double height = 0;
        bool operator==(const Points&) const = default;
    };

    SizeMeasurement() = default;
    // Two measurements, each keeping its unit.
    SizeMeasurement(Measurement width, Measurement height) : width(width), height(height) {}
    // Two measurements; the height is re-expressed (plain conversion) in the width's unit unless
    // keepingUnits is true.
    SizeMeasurement(Measurement width, Measurement height, bool keepingUnits);
    // Two numbers in one unit.
    SizeMeasurement(double width, double height, GraphicLengthUnit unit)
        : width(width, unit), height(height, unit) {}

    // Portrait when the width is strictly less than the height; a square size is landscape.
    PageOrientation orientation() const;
    // Whether the stored numbers of the sides agree to two decimal places (units not converted).
    bool isSquare() const;

    // Equal sides: unchanged. No orientation: the sides swapped. Otherwise the shorter side first
    // (portrait) or the longer side first (landscape); each side keeps its unit.
    SizeMeasurement oriented(std::optional<PageOrientation> orientation) const;
    void orient(std::optional<PageOrientation> orientation) { *this = oriented(orientation); }

    // Both sides in the unit, converted with the 1e-12 pt nudge (a side already in it stays as is).
    SizeMeasurement converted(GraphicLengthUnit unit) const;
    void convert(GraphicLengthUnit unit) { *this = converted(unit); }
    // Both sides in the unit, plain conversion.
    SizeMeasurement convertedWithoutEpsilon(GraphicLengthUnit unit) const;
    void convertWithoutEpsilon(GraphicLengthUnit unit) { *this = convertedWithoutEpsilon(unit); }

    Points sizeInPoints() const;
    // Width and height in points.
    std::array<double, 2> pointValues() const;

    // Each side as number, narrow separator and narrow unit text, joined by " × ": "210 mm × 11 in".
    std::string formattedDescription() const;

    // The first preset of PageSizePreset::presetsLocaleDefaultFirst() whose size this is (within
    // 1 pt, in either orientation). Include page_size_preset.hpp to use it.
    std::optional<PageSizePreset> matchingPreset() const;
    std::optional<PageSizePreset> matchingPreset(const std::vector<PageSizePreset>& presets) const;

    // Written as {"width": w, "height": h} in points; the units are not kept.
    void encode(Encoder& encoder) const;
    // Reads a preset name with an optional orientation ("a4 landscape"), a list [w, h] in points or
    // an object {"width": w, "height": h} in points. A value of none of these forms fails with the
    // object form's error.
    static SizeMeasurement decode(const Decoder& decoder);

    friend bool operator==(const SizeMeasurement&, const SizeMeasurement&) = default;
};

}  // namespace kn

template <>
struct std::hash<kn::SizeMeasurement> {
    std::size_t operator()(const kn::SizeMeasurement& size) const noexcept {
        std::size_t seed = std::hash<kn::Measurement>{}(size.width);
        kn::hashing::combineRaw(seed, std::hash<kn::Measurement>{}(size.height));
        return seed;
    }
};

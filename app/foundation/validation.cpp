/*
 * Checks typed lengths and numbers before they are stored. A minimum that differs by unit is
 * looked up in the value's own unit, while limits common to all units are compared in points. The
 * list validators that drop values do so before they cut the list, so that a rejected value takes
 * no place among the 20. Single values come back unchanged or not at all, except the image margin,
 * which is clamped.
 */
#include "app/foundation/validation.hpp"

#include <algorithm>
#include <cmath>

namespace kn {

namespace {

template <typename T>
std::vector<T> firstValues(std::vector<T> values) {
    if (values.size() > maximumValueCount) values.resize(maximumValueCount);
    return values;
}

// Compares within the value's own unit, with no conversion: as a font size, 0.09 in is below the
// 0.1 in minimum although it is 6.48 pt.
bool isBelow(const Measurement& value, const MultiUnitMeasurement& minimum) { return value < minimum[value.unit]; }

std::vector<Measurement> withoutValuesBelow(const std::vector<Measurement>& values, const MultiUnitMeasurement& minimum) {
    std::vector<Measurement> kept;
    kept.reserve(values.size());
    std::copy_if(values.begin(), values.end(), std::back_inserter(kept),
                 [&](const Measurement& value) { return !isBelow(value, minimum); });
    return kept;
}

}  // namespace

// The negated "<=" is deliberate: a comparison with NaN is false, so NaN counts as too large.
// Written as ">" it would let NaN through.
bool isBeyondLargestFontSize(const Measurement& size) { return !(size.valueInPoints() <= maximumFontSizeInPoints); }

const MultiUnitMeasurement& minimumFontSize() {
    static const MultiUnitMeasurement limit{Measurement::points(0.1), Measurement::inches(0.1),
                                            Measurement::millimeters(0.1), Measurement::quarterMillimeters(0.1)};
    return limit;
}

const MultiUnitMeasurement& minimumColumnWidth() {
    static const MultiUnitMeasurement limit{Measurement::points(7), Measurement::inches(0.1),
                                            Measurement::millimeters(3)};
    return limit;
}

std::vector<Measurement> validatedColumnWidths(const std::vector<Measurement>& widths) {
    return firstValues(withoutValuesBelow(widths, minimumColumnWidth()));
}

std::vector<Measurement> validatedColumnGutters(const std::vector<Measurement>& gutters) {
    return firstValues(gutters);
}

std::optional<std::vector<Measurement>> validatedFontSizes(const std::vector<Measurement>& sizes) {
    std::vector<Measurement> kept = withoutValuesBelow(sizes, minimumFontSize());
    std::erase_if(kept, isBeyondLargestFontSize);
    // Tested after both filters; the cut that follows keeps up to 20 values and so cannot empty
    // the list.
    if (kept.empty()) return std::nullopt;
    return firstValues(std::move(kept));
}

std::optional<Measurement> validatedFontSize(const Measurement& size) {
    // Stricter than minimumFontSize(): 2 pt passes in a list of sizes but is refused here.
    const MultiUnitMeasurement minimum{Measurement::points(3), Measurement::inches(0.5), Measurement::millimeters(1)};
    if (isBelow(size, minimum) || isBeyondLargestFontSize(size)) return std::nullopt;
    return size;
}

std::optional<SizeMeasurement> validatedGlyphGridGutters(const SizeMeasurement& gutters) {
    const Measurement largest = Measurement::inches(50);
    if (gutters.width.valueInPoints() < 0 || gutters.height.valueInPoints() < 0) return std::nullopt;
    if (gutters.width > largest || gutters.height > largest) return std::nullopt;
    return gutters;
}

// Works in the margin's unit, so the result keeps that unit whichever bound applies. For a page of
// 595 by 842 pt and a margin in points, the lower bound is -1190 and the upper one 297.5 - 3.5 =
// 294; two margins of 294 leave the 7 pt column.
Measurement limitedImageMargin(const Measurement& margin, const SizeMeasurement& pageSize) {
    const GraphicLengthUnit unit = margin.unit;
    const Measurement& shorterSide = pageSize.width < pageSize.height ? pageSize.width : pageSize.height;
    const double side = std::abs(shorterSide.valueInPoints());
    const Measurement lower = Measurement::points(-2 * side).converted(unit);
    const Measurement halfColumn{minimumColumnWidth()[unit].value / 2, unit};
    const Measurement upper = (Measurement::points(0.5 * side).converted(unit) - halfColumn).floored(1);
    const Measurement raised = margin < lower ? lower : margin;
    // The upper bound is applied last and wins when the bounds cross on a tiny page: with a side
    // of 0 pt, a margin of 0 pt becomes -3.5 pt.
    return upper < raised ? upper : raised;
}

std::vector<int64_t> validatedTrackingValues(const std::vector<int64_t>& values) {
    if (values.empty()) return {0};
    return firstValues(values);
}

std::optional<SizeMeasurement> validatedPageSize(const SizeMeasurement& size) {
    const Measurement smallest = Measurement::points(36);
    // Compared in points as the export compares them, so that every accepted page can be drawn.
    const auto fits = [](const Measurement& side) { return side.valueInPoints() <= maximumPageSideInPoints; };
    // The lower limit is strict and the upper one is not: a side of exactly 36 pt is refused, one
    // of exactly 14,400 pt accepted.
    if (size.width > smallest && size.height > smallest && fits(size.width) && fits(size.height)) return size;
    return std::nullopt;
}

}  // namespace kn

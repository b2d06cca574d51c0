#pragma once
// The limits that editors check before they store a typed length, list of lengths or list of
// numbers. Each validator returns the value to store (possibly shortened or clamped) or none, in
// which case the stored value stays.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/units/measurement.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "app/units/size_measurement.hpp"

namespace kn {

// Lists hold at most this many values; further values are dropped.
inline constexpr std::size_t maximumValueCount = 20;

// 0.1 pt, 0.1 in, 0.1 mm, 0.1 H.
const MultiUnitMeasurement& minimumFontSize();
// 7 pt, 0.1 in, 3 mm.
const MultiUnitMeasurement& minimumColumnWidth();
// The largest font size the export sets, 1,000,000 pt (in any unit).
inline constexpr double maximumFontSizeInPoints = 1'000'000;
// The longest page side a PDF holds, 14,400 pt (200 in); the export refuses longer sides.
inline constexpr double maximumPageSideInPoints = 14'400;
// Whether a font size is above maximumFontSizeInPoints or is no number.
bool isBeyondLargestFontSize(const Measurement& size);

// Widths below minimumColumnWidth dropped, the first 20 kept (empty: automatic equal widths).
std::vector<Measurement> validatedColumnWidths(const std::vector<Measurement>& widths);
// The first 20 gutters; any value is allowed.
std::vector<Measurement> validatedColumnGutters(const std::vector<Measurement>& gutters);
// Sizes below minimumFontSize or above maximumFontSizeInPoints (and sizes that are no number)
// dropped; none when nothing is left, else the first 20.
std::optional<std::vector<Measurement>> validatedFontSizes(const std::vector<Measurement>& sizes);
// None below 3 pt, 0.5 in or 1 mm (in the size's own unit), or above maximumFontSizeInPoints.
std::optional<Measurement> validatedFontSize(const Measurement& size);
// None when a gutter is negative or greater than 50 in.
std::optional<SizeMeasurement> validatedGlyphGridGutters(const SizeMeasurement& gutters);
// The margin held between minus twice the page's shorter side and the largest margin that leaves
// a strip of minimumColumnWidth between two opposite margins (floored to 0.1 in the margin's unit).
Measurement limitedImageMargin(const Measurement& margin, const SizeMeasurement& pageSize);
// An empty list becomes {0}; a longer list keeps its first 20 values.
std::vector<int64_t> validatedTrackingValues(const std::vector<int64_t>& values);
// The size when both sides are greater than 36 pt and at most maximumPageSideInPoints, none
// otherwise.
std::optional<SizeMeasurement> validatedPageSize(const SizeMeasurement& size);

}  // namespace kn

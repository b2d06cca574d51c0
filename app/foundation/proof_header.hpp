#pragma once
// Constants of the page header and labels. The header and label code adds its own types to this
// namespace.
#include "app/units/multi_unit_measurement.hpp"

namespace kn::ProofHeader {

// Gaps in points added at the top of a page's content when the page shows a header.
inline constexpr double overviewLabelsGap = 4;  // the section shows overview labels
inline constexpr double headerGap = 20;
inline constexpr double inlineLabelsGap = 14;   // the section shows inline labels
inline constexpr double noLabelsGap = 20;       // neither

// 0.4 in and 10 mm as given: the typography kit's default spacing.
const MultiUnitMeasurement& defaultSpacing();
// 20 pt, the other units converted from it.
const MultiUnitMeasurement& labelSpacing();

}  // namespace kn::ProofHeader

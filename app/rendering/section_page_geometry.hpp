#pragma once
// The page geometry that the section layout builders, the image pages and the live preview share:
// the page size, the standard side and bottom margins, the space the page header takes above the
// content, the vertical start set by yPosition, the gaps between rows of different sizes, the
// gutter of a style comparison in columns and the content-overflow choice. Everything in points.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/design/row_spacing_preset.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn::image_layout_rendering {

// The proof's page size in points.
Size pageSize(const ProofSettings& settings);

// The standard margins in the proof's layout unit, in points (the top side is never used).
struct StandardMargins {
    double left = 0;
    double right = 0;
    double bottom = 0;
};
StandardMargins standardMargins(const ProofSettings& settings);

// The label font size in points (the page header is set at it).
double labelFontSize(const ProofSettings& settings);

// The space above the content of a page whose top the builder does not compute: with the header,
// 20 pt + the label size (twice for a two-line header) + 6 pt + 20 pt (no last term for an image
// section); without it the default spacing in points. yPosition plays no part.
double headerSpace(const ProofSection& section, const ProofSettings& settings, bool doubled);

// The top margin of a builder before labels: yPosition in points when it holds a value, else the
// header space (a text section's).
double baseTopMargin(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader);

// yPosition in points; none for auto.
std::optional<double> contentTopY(const ProofSection& section);

// One gap between each pair of neighbouring rows, from the preset and the two rows' sizes times
// the scale; empty for fewer than two sizes. Not clamped.
std::vector<double> rowGaps(RowSpacingPreset spacing, const std::vector<double>& fontSizes, bool hasLabels, double scale);

// One gutter: the standard left margin, halved for more than two columns.
std::vector<double> styleColumnGutters(int64_t columnCount, const ProofSettings& settings);

// The contentOverflow attribute's overflowToAdditionalPages when the section holds that attribute
// (and overflow is supported), else the fallback.
bool overflowsToAdditionalPages(const DesignAttributeContainer& design, bool supported, bool fallback);

}  // namespace kn::image_layout_rendering

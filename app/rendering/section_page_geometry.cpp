/*
 * Turns a proof's settings and a section's design into bare point values for page layout. Lengths
 * that carry a unit are converted here, so the sums below add plain doubles. The top of the
 * content comes from contentTopY when the design sets a position, and otherwise from the header
 * height, which headerSpace and baseTopMargin both take from headerSpaceOf. No function keeps
 * anything between calls, so their order does not matter.
 */
#include "app/rendering/section_page_geometry.hpp"

#include <algorithm>

#include "app/foundation/proof_header.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/units/multi_unit_margins.hpp"

namespace kn::image_layout_rendering {

Size pageSize(const ProofSettings& settings) {
    const auto points = settings.pageSize.sizeInPoints();
    return Size{points.width, points.height};
}

StandardMargins standardMargins(const ProofSettings& settings) {
    // The margins are held per layout unit, so the unit has to pick the entry before the length is
    // converted to points.
    const MultiUnitMargins& margins = MultiUnitMargins::proofPage();
    const GraphicLengthUnit unit = settings.units.layout;
    return {margins.left[unit].valueInPoints(), margins.right[unit].valueInPoints(),
            margins.bottom[unit].valueInPoints()};
}

double labelFontSize(const ProofSettings& settings) { return settings.labels.fontSize.valueInPoints(); }

namespace {

double defaultSpacingPoints() { return ProofHeader::defaultSpacing().points().valueInPoints(); }

double headerSpaceOf(const ProofSection& section, const ProofSettings& settings, bool doubled, bool imageSection) {
    if (!section.showsHeader()) return defaultSpacingPoints();
    const double labelSpacing = ProofHeader::labelSpacing().points().valueInPoints();
    // With the spacings of 20, 6 and 20 pt, a 10 pt label on two lines gives 20 + 20 + 6 + 20 =
    // 66, and 46 in an image section.
    return labelSpacing + labelFontSize(settings) * (doubled ? 2 : 1) + ProofHeader::ruleGap +
           (imageSection ? 0 : ProofHeader::noLabelsGap);
}

}  // namespace

double headerSpace(const ProofSection& section, const ProofSettings& settings, bool doubled) {
    return headerSpaceOf(section, settings, doubled, section.layout() == LayoutType::image);
}

double baseTopMargin(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader) {
    // The test is on the optional and not on the number, so a position of 0 counts as set and puts
    // the content at the top edge.
    if (auto top = contentTopY(section)) return *top;
    return headerSpaceOf(section, settings, multiLineHeader, false);
}

std::optional<double> contentTopY(const ProofSection& section) {
    const auto value = section.design.yPosition().optionalValue();
    if (!value) return std::nullopt;
    return value->valueInPoints();
}

std::vector<double> rowGaps(RowSpacingPreset spacing, const std::vector<double>& fontSizes, bool hasLabels,
                            double scale) {
    std::vector<double> gaps;
    // This return also keeps size() - 1 below from wrapping around on an empty list.
    if (fontSizes.size() < 2) return gaps;
    struct Factors {
        double k, m, withLabels, withoutLabels;
    };
    Factors factors{0, 0, 0, 0};
    switch (spacing) {
        case RowSpacingPreset::none: break;
        case RowSpacingPreset::extraSmall: factors = {0.08, 0, 6, 8}; break;
        case RowSpacingPreset::small: factors = {0.08, 0, 10, 12}; break;
        case RowSpacingPreset::medium: factors = {0.08, 0, 14, 16}; break;
        case RowSpacingPreset::large: factors = {0.08, 0, 20, 22}; break;
        case RowSpacingPreset::extraLarge: factors = {0.08, 0, 26, 28}; break;
        case RowSpacingPreset::legacy: factors = {0, 0.2, 14, 16}; break;
    }
    gaps.reserve(fontSizes.size() - 1);
    for (size_t i = 0; i + 1 < fontSizes.size(); ++i) {
        if (spacing == RowSpacingPreset::none) {
            gaps.push_back(0);
            continue;
        }
        const double a = fontSizes[i] * scale;
        const double b = fontSizes[i + 1] * scale;
        // Medium with labels, sizes 30 and 20 at scale 1: (50 - 30) × 0.08 + 14 = 15.6; legacy
        // gives 20 × 0.2 + 14 = 18. A larger size above 50 makes the first term negative.
        gaps.push_back((50 - std::max(a, b)) * factors.k + std::min(a, b) * factors.m +
                       (hasLabels ? factors.withLabels : factors.withoutLabels));
    }
    return gaps;
}

std::vector<double> styleColumnGutters(int64_t columnCount, const ProofSettings& settings) {
    const double left = standardMargins(settings).left;
    return {columnCount > 2 ? left * 0.5 : left};
}

bool overflowsToAdditionalPages(const DesignAttributeContainer& design, bool supported, bool fallback) {
    if (supported && design.contains(DesignAttributeType::contentOverflow)) {
        return design.contentOverflow().overflowToAdditionalPages;
    }
    return fallback;
}

}  // namespace kn::image_layout_rendering

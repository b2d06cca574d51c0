/*
 * Turns a choice of anchoring height into a number, a label and a horizontal shift. height picks
 * or derives one vertical position from the metrics, and offset passes that position with the
 * slant angle to slantOffset. The raw-value functions forward to the shared templates in kn, so
 * the stored names stay separate from the display texts written here.
 */
#include "app/typography/slanted_side_bearing_origin.hpp"

#include <cmath>

#include "app/typography/slant_offsets.hpp"
#include "app/typography/vertical_metrics.hpp"

namespace kn::slanted_side_bearing_origin {

const std::vector<SlantedSideBearingOrigin>& allCases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<SlantedSideBearingOrigin> cases = kn::allCases<SlantedSideBearingOrigin>();
    return cases;
}

std::string_view rawValue(SlantedSideBearingOrigin origin) { return kn::rawValue(origin); }

std::optional<SlantedSideBearingOrigin> fromRawValue(std::string_view text) {
    return kn::fromRawValue<SlantedSideBearingOrigin>(text);
}

std::string_view displayName(SlantedSideBearingOrigin origin) {
    switch (origin) {
        case SlantedSideBearingOrigin::halfEmBoxHeight: return "\u00BD Em Box Height";
        case SlantedSideBearingOrigin::ascenderHeight: return "Ascender Height";
        case SlantedSideBearingOrigin::halfAscenderHeight: return "\u00BD Ascender Height";
        case SlantedSideBearingOrigin::capHeight: return "Cap Height";
        case SlantedSideBearingOrigin::halfCapHeight: return "\u00BD Cap Height";
        case SlantedSideBearingOrigin::xHeight: return "x-Height";
        case SlantedSideBearingOrigin::halfXHeight: return "\u00BD x-Height";
        case SlantedSideBearingOrigin::baseline: return "Baseline";
    }
    return {};
}

std::optional<std::string_view> presetNote(SlantedSideBearingOrigin origin) {
    if (origin == SlantedSideBearingOrigin::halfXHeight) return "Default for Glyphs";
    if (origin == SlantedSideBearingOrigin::baseline) return "Default for RoboFont";
    return std::nullopt;
}

double height(SlantedSideBearingOrigin origin, const VerticalMetrics& m) {
    switch (origin) {
        case SlantedSideBearingOrigin::halfEmBoxHeight: {
            // The em box runs from -d up to the ascender, so its middle is half the total less d:
            // 750 and -250 give 1000 * 0.5 - 250 = 250. The absolute value makes a descender of
            // 250 or -250 count alike.
            double d = std::fabs(m.descender);
            return (m.ascender + d) * 0.5 - d;
        }
        case SlantedSideBearingOrigin::ascenderHeight: return m.ascender;
        case SlantedSideBearingOrigin::halfAscenderHeight: return m.ascender * 0.5;
        case SlantedSideBearingOrigin::capHeight: return m.capHeight;
        case SlantedSideBearingOrigin::halfCapHeight: return m.capHeight * 0.5;
        case SlantedSideBearingOrigin::xHeight: return m.xHeight;
        case SlantedSideBearingOrigin::halfXHeight: return m.xHeight * 0.5;
        case SlantedSideBearingOrigin::baseline: return 0;
    }
    return 0;
}

double offset(SlantedSideBearingOrigin origin, double angle, const VerticalMetrics& metrics) {
    if (angle == 0 || origin == SlantedSideBearingOrigin::baseline) return 0;
    // For -12 degrees and halfXHeight with an x-height of 500 this is 250 ÷ tan(78°), about 53.1
    // to the right.
    return slantOffset(angle, height(origin, metrics));
}

}  // namespace kn::slanted_side_bearing_origin

#pragma once
// The height at which slanted side bearings are anchored.
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"

namespace kn {

struct VerticalMetrics;

enum class SlantedSideBearingOrigin {
    halfEmBoxHeight,
    ascenderHeight,
    halfAscenderHeight,
    capHeight,
    halfCapHeight,
    xHeight,
    halfXHeight,
    baseline,
};

template <>
struct RawValues<SlantedSideBearingOrigin> {
    static constexpr std::string_view typeName = "SlantedSideBearingOrigin";
    static constexpr std::array table{
        std::pair{SlantedSideBearingOrigin::halfEmBoxHeight, std::string_view("halfEmBoxHeight")},
        std::pair{SlantedSideBearingOrigin::ascenderHeight, std::string_view("ascenderHeight")},
        std::pair{SlantedSideBearingOrigin::halfAscenderHeight, std::string_view("halfAscenderHeight")},
        std::pair{SlantedSideBearingOrigin::capHeight, std::string_view("capHeight")},
        std::pair{SlantedSideBearingOrigin::halfCapHeight, std::string_view("halfCapHeight")},
        std::pair{SlantedSideBearingOrigin::xHeight, std::string_view("xHeight")},
        std::pair{SlantedSideBearingOrigin::halfXHeight, std::string_view("halfXHeight")},
        std::pair{SlantedSideBearingOrigin::baseline, std::string_view("baseline")}};
};

namespace slanted_side_bearing_origin {

// The presets of the two font editors.
inline constexpr SlantedSideBearingOrigin roboFont = SlantedSideBearingOrigin::baseline;
inline constexpr SlantedSideBearingOrigin glyphs = SlantedSideBearingOrigin::halfXHeight;

const std::vector<SlantedSideBearingOrigin>& allCases();
std::string_view rawValue(SlantedSideBearingOrigin origin);
std::optional<SlantedSideBearingOrigin> fromRawValue(std::string_view text);
std::string_view displayName(SlantedSideBearingOrigin origin);
// "Default for Glyphs" or "Default for RoboFont"; none for the other cases.
std::optional<std::string_view> presetNote(SlantedSideBearingOrigin origin);
// The height of the origin for the metrics (the descender taken as its absolute depth).
double height(SlantedSideBearingOrigin origin, const VerticalMetrics& metrics);
// The horizontal offset of the slanted line at the origin's height: 0 for an angle of 0 or the
// baseline, else height ÷ tan((angle + 90)°).
double offset(SlantedSideBearingOrigin origin, double angle, const VerticalMetrics& metrics);

}  // namespace slanted_side_bearing_origin

}  // namespace kn

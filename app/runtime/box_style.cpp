/*
 * Translates box styles and corner presets to names and back, and presets to radii. Both named()
 * lookups walk allCases and compare with name(), so each spelling stands in one place, and a new
 * case must be added to the switch and to the array to be found.
 */
#include "app/runtime/box_style.hpp"

#include <limits>

#include "app/runtime/control_size.hpp"

namespace kn::ui {

namespace box_style {

std::string_view name(BoxStyle style) {
    switch (style) {
        case BoxStyle::standardSystem: return "standardSystem";
        case BoxStyle::standardSimilar: return "standardSimilar";
        case BoxStyle::glass: return "glass";
    }
    return "";
}

// The match is exact, case included: "glass" is found, "Glass" gives nullopt.
std::optional<BoxStyle> named(std::string_view text) {
    for (BoxStyle style : allCases) {
        if (name(style) == text) return style;
    }
    return std::nullopt;
}

BoxStyle adaptive() { return isMacOS26() ? BoxStyle::glass : BoxStyle::standardSimilar; }

}  // namespace box_style

namespace corner_radius_preset {

std::string_view name(CornerRadiusPreset preset) {
    switch (preset) {
        case CornerRadiusPreset::tight: return "tight";
        case CornerRadiusPreset::rounded: return "rounded";
        case CornerRadiusPreset::capsule: return "capsule";
    }
    return "";
}

std::optional<CornerRadiusPreset> named(std::string_view text) {
    for (CornerRadiusPreset preset : allCases) {
        if (name(preset) == text) return preset;
    }
    return std::nullopt;
}

// For a control radius of 6, tight gives 3, rounded or unset 6. A capsule gives infinity whatever
// the control radius, so whoever draws it must limit the result to the box first.
double radius(std::optional<CornerRadiusPreset> preset, double controlRadius) {
    switch (preset.value_or(CornerRadiusPreset::rounded)) {
        case CornerRadiusPreset::tight: return controlRadius * 0.5;
        case CornerRadiusPreset::rounded: return controlRadius;
        case CornerRadiusPreset::capsule: return std::numeric_limits<double>::infinity();
    }
    return controlRadius;
}

}  // namespace corner_radius_preset

}  // namespace kn::ui

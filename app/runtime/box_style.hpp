#pragma once
// The look and the corner rounding of boxes, which a container sets for every box below it
// (environment keys boxStyle and boxCornerRadius).
#include <array>
#include <optional>
#include <string_view>

namespace kn::ui {

// The platform's own group box, a drawn imitation of it, or a tinted glass surface.
enum class BoxStyle { standardSystem, standardSimilar, glass };

// The rounding of one corner: half the control corner radius, the control corner radius, or a
// half circle (a radius limited to half the shorter side).
enum class CornerRadiusPreset { tight, rounded, capsule };

namespace box_style {
inline constexpr std::array<BoxStyle, 3> allCases{BoxStyle::standardSystem, BoxStyle::standardSimilar, BoxStyle::glass};
// "standardSystem", "standardSimilar", "glass".
std::string_view name(BoxStyle style);
std::optional<BoxStyle> named(std::string_view name);
// The style for boxes that follow the platform's generation: glass on the newer look, else
// standardSimilar.
BoxStyle adaptive();
}  // namespace box_style

namespace corner_radius_preset {
inline constexpr std::array<CornerRadiusPreset, 3> allCases{CornerRadiusPreset::tight, CornerRadiusPreset::rounded,
                                                            CornerRadiusPreset::capsule};
// "tight", "rounded", "capsule".
std::string_view name(CornerRadiusPreset preset);
std::optional<CornerRadiusPreset> named(std::string_view name);
// The radius for a corner with the preset (unset is rounded) and the control corner radius:
// half of it, all of it, or infinity for a capsule.
double radius(std::optional<CornerRadiusPreset> preset, double controlRadius);
}  // namespace corner_radius_preset

// The presets of the four corners; an unset corner is drawn like rounded.
struct CornerRadiiPreset {
    using Preset = std::optional<CornerRadiusPreset>;
    Preset topLeading;
    Preset bottomLeading;
    Preset topTrailing;
    Preset bottomTrailing;

    friend bool operator==(const CornerRadiiPreset&, const CornerRadiiPreset&) = default;

    // All four unset.
    static constexpr CornerRadiiPreset none() { return {}; }
    static constexpr CornerRadiiPreset all(Preset preset) { return {preset, preset, preset, preset}; }
    // The two corners of the side set, the other two unset.
    static constexpr CornerRadiiPreset top(Preset preset) { return none().settingTop(preset); }
    static constexpr CornerRadiiPreset bottom(Preset preset) { return none().settingBottom(preset); }
    static constexpr CornerRadiiPreset leading(Preset preset) { return none().settingLeading(preset); }
    static constexpr CornerRadiiPreset trailing(Preset preset) { return none().settingTrailing(preset); }

    // A copy with the two corners of the side replaced.
    constexpr CornerRadiiPreset settingTop(Preset preset) const {
        return {preset, bottomLeading, preset, bottomTrailing};
    }
    constexpr CornerRadiiPreset settingBottom(Preset preset) const {
        return {topLeading, preset, topTrailing, preset};
    }
    constexpr CornerRadiiPreset settingLeading(Preset preset) const {
        return {preset, preset, topTrailing, bottomTrailing};
    }
    constexpr CornerRadiiPreset settingTrailing(Preset preset) const {
        return {topLeading, bottomLeading, preset, preset};
    }

    // One preset for all four: capsule if any corner is one; else rounded if any corner is
    // rounded or unset; else (four tight corners) tight.
    constexpr CornerRadiusPreset uniform() const {
        const std::array<Preset, 4> corners{topLeading, bottomLeading, topTrailing, bottomTrailing};
        bool rounded = false;
        for (const Preset& corner : corners) {
            if (corner == CornerRadiusPreset::capsule) return CornerRadiusPreset::capsule;
            if (corner != CornerRadiusPreset::tight) rounded = true;
        }
        return rounded ? CornerRadiusPreset::rounded : CornerRadiusPreset::tight;
    }
};

}  // namespace kn::ui

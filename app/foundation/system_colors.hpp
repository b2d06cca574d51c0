#pragma once
// The platform's named system colours as sRGB constants, for drawing code and the interface alike.
#include <array>
#include <optional>
#include <string_view>

#include "platform/native/graphics/color.hpp"

namespace kn::system_colors {

inline Color blue(double alpha = 1) { return Color::rgb(0, 122 / 255.0, 1, alpha); }
inline Color orange(double alpha = 1) { return Color::rgb(1, 149 / 255.0, 0, alpha); }
inline Color pink(double alpha = 1) { return Color::rgb(1, 45 / 255.0, 85 / 255.0, alpha); }

// The standard colours that views name, in the order in which a colour is matched against them.
// The accent colour stands for the platform's default accent (the system blue); the interface
// takes the user's accent from its palette instead.
enum class StandardColor {
    accent, black, blue, brown, clear, cyan, gray, green, indigo, mint, orange, pink, purple, red, teal, white, yellow
};

inline constexpr std::array<StandardColor, 17> allStandardColors{
    StandardColor::accent, StandardColor::black,  StandardColor::blue,   StandardColor::brown,  StandardColor::clear,
    StandardColor::cyan,   StandardColor::gray,   StandardColor::green,  StandardColor::indigo, StandardColor::mint,
    StandardColor::orange, StandardColor::pink,   StandardColor::purple, StandardColor::red,    StandardColor::teal,
    StandardColor::white,  StandardColor::yellow};

// One standard colour in the light and in the dark scheme, as 8-bit sRGB and an opacity.
struct StandardColorValues {
    StandardColor color;
    std::string_view name;
    std::array<int, 3> light;
    std::array<int, 3> dark;
    double alpha = 1;
};

// The table, in the order of StandardColor.
inline constexpr std::array<StandardColorValues, 17> standardColorTable{{
    {StandardColor::accent, "accent", {0, 122, 255}, {10, 132, 255}},
    {StandardColor::black, "black", {0, 0, 0}, {0, 0, 0}},
    {StandardColor::blue, "blue", {0, 122, 255}, {10, 132, 255}},
    {StandardColor::brown, "brown", {162, 132, 94}, {172, 142, 104}},
    {StandardColor::clear, "clear", {0, 0, 0}, {0, 0, 0}, 0},
    {StandardColor::cyan, "cyan", {50, 173, 230}, {100, 210, 255}},
    {StandardColor::gray, "gray", {142, 142, 147}, {142, 142, 147}},
    {StandardColor::green, "green", {52, 199, 89}, {48, 209, 88}},
    {StandardColor::indigo, "indigo", {88, 86, 214}, {94, 92, 230}},
    {StandardColor::mint, "mint", {0, 199, 190}, {99, 230, 226}},
    {StandardColor::orange, "orange", {255, 149, 0}, {255, 159, 10}},
    {StandardColor::pink, "pink", {255, 45, 85}, {255, 55, 95}},
    {StandardColor::purple, "purple", {175, 82, 222}, {191, 90, 242}},
    {StandardColor::red, "red", {255, 59, 48}, {255, 69, 58}},
    {StandardColor::teal, "teal", {48, 176, 199}, {64, 200, 224}},
    {StandardColor::white, "white", {255, 255, 255}, {255, 255, 255}},
    {StandardColor::yellow, "yellow", {255, 204, 0}, {255, 214, 10}},
}};

inline const StandardColorValues& values(StandardColor color) {
    return standardColorTable[static_cast<size_t>(color)];
}

// The colour in the light or the dark scheme.
inline Color standard(StandardColor color, bool dark = false) {
    const auto& entry = values(color);
    const auto& rgb = dark ? entry.dark : entry.light;
    return Color::rgb(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, entry.alpha);
}

// "accent", "black", ... and back.
inline std::string_view name(StandardColor color) { return values(color).name; }
inline std::optional<StandardColor> standardColorNamed(std::string_view text) {
    for (const auto& entry : standardColorTable) {
        if (entry.name == text) return entry.color;
    }
    return std::nullopt;
}

}  // namespace kn::system_colors

/*
 * Gives the app's named colours their text names and their RGB values for the dark scheme or any
 * other. Lookup by text runs through the same switch that produces the names, so both directions
 * agree.
 */
#include "app/controls/named_colors.hpp"

namespace kn::ui::NamedColors {

std::string_view name(NamedColor color) {
    switch (color) {
        case NamedColor::greenText: return "greenText";
        case NamedColor::greenTextWithPrimary: return "greenTextWithPrimary";
        case NamedColor::orangeText: return "orangeText";
        case NamedColor::redText: return "redText";
    }
    return "";
}

// Compares exactly, case included, and tries only the entries of allCases: a colour left out of
// that array has a name but is never found by it.
std::optional<NamedColor> named(std::string_view text) {
    for (NamedColor color : allCases) {
        if (name(color) == text) return color;
    }
    return std::nullopt;
}

QColor color(NamedColor color, ColorScheme scheme) {
    const bool dark = scheme == ColorScheme::dark;
    switch (color) {
        case NamedColor::greenText: return dark ? QColor(0x4c, 0xd9, 0x64) : QColor(0x1e, 0x8a, 0x3c);
        case NamedColor::greenTextWithPrimary: return dark ? QColor(0xa8, 0xe6, 0xb4) : QColor(0x14, 0x5c, 0x28);
        case NamedColor::orangeText: return dark ? QColor(0xff, 0xa6, 0x3d) : QColor(0xc4, 0x5c, 0x00);
        case NamedColor::redText: return dark ? QColor(0xff, 0x6b, 0x61) : QColor(0xc8, 0x24, 0x1c);
    }
    // Reached only by a value outside the enumerators; the result is an invalid QColor.
    return {};
}

QColor color(NamedColor which, const QWidget* widget) { return color(which, Appearance::colorScheme(widget)); }

}  // namespace kn::ui::NamedColors

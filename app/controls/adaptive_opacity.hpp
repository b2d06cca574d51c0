#pragma once
// A foreground colour whose opacity adapts to whether the view is enabled, whether the scheme is
// dark and whether increased contrast is asked for.
#include <QColor>
#include <QWidget>

#include <cstddef>

#include "app/runtime/appearance.hpp"

namespace kn::ui {

struct AdaptiveOpacity {
    // The base colour: a level of the palette's text colour.
    ForegroundLevel color = ForegroundLevel::primary;
    double normal = 1;
    double disabledDifference = 0;
    double darkDifference = 0;
    double highContrastDifference = 0;

    friend bool operator==(const AdaptiveOpacity&, const AdaptiveOpacity&) = default;

    // The secondary colour at 1.0, 0.3 less when disabled.
    static const AdaptiveOpacity& leadingAccessory();
    // The primary colour at 0.4, 0.2 less when disabled.
    static const AdaptiveOpacity& trailingAccessory();

    // normal plus the differences that apply, clamped to 0…1.
    double opacity(bool isEnabled, ColorScheme scheme, ColorSchemeContrast contrast) const;
    // The base colour of the palette with that opacity (applied on top of the level's own).
    QColor resolved(const QPalette& palette, bool isEnabled, ColorScheme scheme, ColorSchemeContrast contrast) const;
    // Resolved for a widget: its enabled state, scheme and contrast environment.
    QColor resolved(const QWidget* widget) const;
    double opacity(const QWidget* widget) const;
};

std::size_t qHash(const AdaptiveOpacity& value, std::size_t seed = 0);

// Sets the widget's text colours to the resolved colour and keeps them so as it is enabled or
// disabled, its palette changes or the contrast environment changes.
void applyAdaptiveOpacity(QWidget* widget, const AdaptiveOpacity& opacity);

}  // namespace kn::ui

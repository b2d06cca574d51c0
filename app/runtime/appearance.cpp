/*
 * Reads colours and contrast afresh at each call and keeps no state, so an answer holds only until
 * the palette or the environment changes. The widget overloads pass the widget's palette, or a
 * default one for null, to the palette overloads; contrast() passes the widget on as it is.
 */
#include "app/runtime/appearance.hpp"

#include "app/runtime/environment_keys.hpp"

namespace kn::ui::Appearance {

ColorScheme colorScheme(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme colorScheme(const QWidget* widget) { return colorScheme(widget ? widget->palette() : QPalette()); }

ColorSchemeContrast contrast(const QWidget* widget) { return Environment::get(widget, keys::colorSchemeContrast); }

QColor accentColor(const QPalette& palette) { return palette.color(QPalette::Highlight); }

QColor accentColor(const QWidget* widget) { return accentColor(widget ? widget->palette() : QPalette()); }

double foregroundOpacity(ForegroundLevel level) {
    switch (level) {
        case ForegroundLevel::primary: return 1;
        case ForegroundLevel::secondary: return 0.55;
        case ForegroundLevel::tertiary: return 0.25;
        case ForegroundLevel::quaternary: return 0.18;
        case ForegroundLevel::quinary: return 0.1;
    }
    return 1;
}

QColor foreground(const QPalette& palette, ForegroundLevel level) {
    // Asks for the active group by name, so the text colour is the same when the window is
    // inactive.
    QColor color = palette.color(QPalette::Active, QPalette::WindowText);
    // Multiplies the alpha instead of replacing it, so a translucent text colour keeps its share:
    // 0.5 at secondary gives 0.275.
    color.setAlphaF(static_cast<float>(color.alphaF() * foregroundOpacity(level)));
    return color;
}

QColor foreground(const QWidget* widget, ForegroundLevel level) {
    return foreground(widget ? widget->palette() : QPalette(), level);
}

}  // namespace kn::ui::Appearance

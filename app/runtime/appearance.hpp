#pragma once
// The look of a widget as the controls need it: light or dark (from the lightness of the window
// colour), increased contrast (an environment value), the accent colour and the foreground levels.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace kn::ui {

enum class ColorScheme { light, dark };
enum class ColorSchemeContrast { standard, increased };

// The text colour levels: opacity 1, 0.55, 0.25, 0.18 and 0.1 of the text colour.
enum class ForegroundLevel { primary, secondary, tertiary, quaternary, quinary };

namespace Appearance {

// Dark when the window colour's lightness is below one half.
ColorScheme colorScheme(const QPalette& palette);
ColorScheme colorScheme(const QWidget* widget);
// The widget's colorSchemeContrast environment value.
ColorSchemeContrast contrast(const QWidget* widget);
// The palette's highlight colour.
QColor accentColor(const QPalette& palette);
QColor accentColor(const QWidget* widget);
double foregroundOpacity(ForegroundLevel level);
// The palette's window text colour at the level's opacity.
QColor foreground(const QPalette& palette, ForegroundLevel level);
QColor foreground(const QWidget* widget, ForegroundLevel level);

}  // namespace Appearance
}  // namespace kn::ui

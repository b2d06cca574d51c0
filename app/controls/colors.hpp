#pragma once
// The interface's small colour vocabulary: colours read from hexadecimal text, the standard colours
// in either scheme, the fixed window greys and the faded accent colour, and the WCAG luminance and
// contrast on which the black-or-white decision for text on a colour rests.
#include <QColor>
#include <QPalette>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/controls/named_colors.hpp"
#include "app/foundation/system_colors.hpp"
#include "app/runtime/appearance.hpp"

namespace kn::ui {

using system_colors::StandardColor;

// A colour from hexadecimal text: one leading "#" is dropped, the rest is cut into pairs of
// characters from the left (an odd last character is a pair of its own), each pair read as an
// unsigned 8-bit hexadecimal number (a leading "+" or "-" allowed); pairs that do not read are
// skipped. The first three numbers are red, green and blue over 255, at the given opacity; later
// ones are ignored. Fewer than three: none.
std::optional<QColor> colorFromHex(std::string_view text, double opacity = 1);

struct RGBComponents {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

// The colour's sRGB components; an invalid colour prints "Could not convert color to RGB " and its
// description on the console and gives none.
std::optional<RGBComponents> rgbComponents(const QColor& color);
// The WCAG relative luminance (alpha ignored).
std::optional<double> relativeLuminance(const QColor& color);
// (lighter + 0.05) / (darker + 0.05) of the two luminances.
std::optional<double> contrastRatio(const QColor& color, const QColor& other);
// Black text (true) only when the contrast against black exceeds that against white by more than
// 10.7 (a luminance above about 0.5697); none when either ratio cannot be worked out.
std::optional<bool> prefersBlackText(const QColor& color);

// The contrast that text keeps against its background in every state of a control (WCAG AA).
inline constexpr double readableTextContrast = 4.5;
// What drawn text is given, a little beyond that: the antialiased strokes of small text never
// reach their full colour.
inline constexpr double drawnTextContrast = readableTextContrast + 0.3;
// The preferred text colour when it reaches that contrast on the (opaque) background, else black
// or white, whichever contrasts more.
QColor readableTextColor(const QColor& preferred, const QColor& background);
// The fill, darkened (for lighter text) or lightened (for darker text) in small steps until the
// text reaches that contrast on it.
QColor fillWithTextContrast(const QColor& fill, const QColor& text);
// The text of a control in its state: the palette's colour of the role; while the control is
// disabled its dimmed colour, brought back towards the full one as far as it needs to keep the
// readable contrast on the control's background (the button colour for button text, else the
// window colour).
QColor controlInk(const QWidget& widget, QPalette::ColorRole role);
// The colour over the background at the opacity, as one opaque colour.
QColor composited(const QColor& color, double opacity, const QColor& background);

// The fixed window grey of a scheme: "#F2F2F2" light, "#1F1F1F" dark.
QColor windowBackground(ColorScheme scheme);
// The system's window colour (the palette's).
QColor windowBackground(const QPalette& palette);
// The window background of the scheme (or the palette's window colour when none is given) blended
// half-way with the palette's accent colour; none when either colour is invalid.
std::optional<QColor> fadedAccentColor(std::optional<ColorScheme> scheme, const QPalette& palette);
// The colour of text on controls (the palette's button text).
QColor controlTextColor(const QPalette& palette);

// A standard colour in a scheme; the accent is the palette's.
QColor standardColor(StandardColor color, ColorScheme scheme, const QPalette& palette);

// A colour as views name it: a standard colour, a named colour (both follow the scheme) or a
// fixed colour.
class DynamicColor {
public:
    DynamicColor(StandardColor color) : value_(color) {}  // NOLINT(google-explicit-constructor)
    DynamicColor(NamedColor color) : value_(color) {}     // NOLINT(google-explicit-constructor)
    DynamicColor(const QColor& color) : value_(color) {}  // NOLINT(google-explicit-constructor)
    DynamicColor(Qt::GlobalColor color) : value_(QColor(color)) {}  // NOLINT(google-explicit-constructor)

    QColor resolved(const QPalette& palette, ColorScheme scheme) const;
    // In the widget's palette and scheme.
    QColor resolved(const QWidget* widget) const;
    std::optional<StandardColor> standard() const;

    friend bool operator==(const DynamicColor&, const DynamicColor&) = default;

private:
    std::variant<StandardColor, NamedColor, QColor> value_;
};

}  // namespace kn::ui

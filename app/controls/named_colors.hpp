#pragma once
// The application's named colours, with a value for the light and one for the dark scheme.
#include <QColor>
#include <QWidget>

#include <array>
#include <optional>
#include <string_view>

#include "app/runtime/appearance.hpp"

namespace kn::ui {

enum class NamedColor { greenText, greenTextWithPrimary, orangeText, redText };

namespace NamedColors {

inline constexpr std::array<NamedColor, 4> allCases{NamedColor::greenText, NamedColor::greenTextWithPrimary,
                                                    NamedColor::orangeText, NamedColor::redText};
// "greenText", "greenTextWithPrimary", "orangeText", "redText".
std::string_view name(NamedColor color);
std::optional<NamedColor> named(std::string_view name);
QColor color(NamedColor color, ColorScheme scheme);
// In the widget's scheme.
QColor color(NamedColor color, const QWidget* widget);

}  // namespace NamedColors
}  // namespace kn::ui

#pragma once
// The platform's named system colours as sRGB constants, for drawing code and the interface alike.
#include "platform/native/graphics/color.hpp"

namespace kn::system_colors {

inline Color blue(double alpha = 1) { return Color::rgb(0, 122 / 255.0, 1, alpha); }
inline Color orange(double alpha = 1) { return Color::rgb(1, 149 / 255.0, 0, alpha); }
inline Color pink(double alpha = 1) { return Color::rgb(1, 45 / 255.0, 85 / 255.0, alpha); }

}  // namespace kn::system_colors

#pragma once

#include "platform/native/fonts/font_types.hpp"

namespace kn::test {

// Glyph order of the fixture fonts: .notdef space A H x o f i f_i a.sc A.alt.
inline constexpr GlyphID space = 1, cap_a = 2, cap_h = 3, small_o = 5, small_f = 6;

}  // namespace kn::test

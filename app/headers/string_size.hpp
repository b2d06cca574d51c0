#pragma once
// The size of a text set in one font with no other attribute, as one line of the text layer lays
// it out (so measuring agrees with drawing a single line).
#include <string_view>

#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

// Width: every advance; height: ascent, descent and leading of the line.
Size stringSize(std::string_view text, const Font& font);

}  // namespace kn

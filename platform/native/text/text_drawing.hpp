#pragma once
// Drawing laid-out lines into the canvas as real text (glyphs with their text and cluster map, so
// that PDFs keep the text). Both faces of the text layer draw through here.
#include <vector>

#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/paragraph_layout.hpp"

namespace kn {
class Canvas;
}

namespace kn::text {

// Draws the runs of a line. `baseline` is the left end of the line's baseline. With yDown the
// context's y grows downwards (glyphs are drawn upright all the same). `paragraphStart` is the
// document index that the runs' text ranges are relative to.
void drawTextRuns(Canvas& canvas, const std::pmr::vector<TextRun>& runs, Point baseline, bool yDown,
                  const AttributedString& text, size_t paragraphStart);

}  // namespace kn::text

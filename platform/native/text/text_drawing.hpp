#pragma once
// Drawing laid-out lines into the canvas as real text (glyphs with their text and cluster map, so
// that PDFs keep the text). Both faces of the text layer draw through here.
#include <vector>

#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/paragraph_layout.hpp"

namespace kn {
class Canvas;
struct GlyphRun;
}

namespace kn::text {

// Draws the runs of a line. `baseline` is the left end of the line's baseline. With yDown the
// context's y grows downwards (glyphs are drawn upright all the same). `paragraphStart` is the
// document index that the runs' text ranges are relative to.
void drawTextRuns(Canvas& canvas, const std::pmr::vector<TextRun>& runs, Point baseline, bool yDown,
                  const AttributedString& text, size_t paragraphStart);

// Appends a laid-out run to a glyph run as the canvas draws it: its glyphs and places, its text
// (with the hyphen it ends with) in UTF-8 after the text already there, and each glyph's cluster as
// the byte offset of its character in that text. `byteOffset` is scratch room kept by the caller.
// False (nothing appended) when the run has fewer clusters than glyphs.
bool appendGlyphRun(const TextRun& run, const std::u16string& string, size_t paragraphStart, GlyphRun& out,
                    std::vector<uint32_t>& byteOffset);

}  // namespace kn::text

#pragma once
// Text drawing on a canvas: a block of attributed text laid out in a rectangle, and one line of
// attributed text at a point with optional end truncation. Both save and restore the graphics
// state around their work and use the text layer's frame setter, so what they draw is what the
// text layer measures.
#include <optional>

#include "app/foundation/alignment.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"
#include "platform/native/text/text_frame.hpp"

namespace kn::cg_context {

// Lays the text out in the rectangle (y-up user space) and draws the lines that fit; the rest is
// cut off, nothing is reported.
void drawText(Canvas& canvas, const text::AttributedString& text, const Rect& rect);

// Draws the text as one line at the point. Alignment: right ends the line at x, center centres it
// on x, left, justified and natural start it at x; with useParagraphAlignment the alignment of the
// paragraph style of the text's first character is used instead (left without one). Downward: the
// point is the top of the line (the baseline lies the ascent below it); upward: the point is the
// bottom of the line (the baseline lies the descent above it). A line wider than a positive
// maximum width is cut at its end and ends in "…" set in the first character's attributes.
void drawSingleLine(Canvas& canvas, const text::AttributedString& text, Point point, text::TextAlignment alignment,
                    bool useParagraphAlignment, VerticalDrawingDirection direction,
                    std::optional<double> maxWidth = std::nullopt);

// The one line drawSingleLine draws, cut to a positive maximum width; and the drawing of such a line
// at the point, for callers that draw the same line again.
text::TextLine singleLine(const text::AttributedString& text, std::optional<double> maxWidth);
void drawLine(Canvas& canvas, const text::TextLine& line, Point point, text::TextAlignment alignment,
              VerticalDrawingDirection direction);

}  // namespace kn::cg_context

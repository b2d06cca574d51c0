#pragma once
// Drawing helpers on a canvas shared by the page drawing of exports, PDF page rendering and the
// glyph grid: a filled circle, straight lines and a translation whose vertical sense follows the
// drawing direction. They use the canvas's current fill and stroke settings. (Text in a
// rectangle and single lines of text are in context_text_drawing.hpp.)
#include "app/foundation/alignment.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn::cg_context {

// Fills the ellipse in the square (x - r, y - r, 2r, 2r) with the current fill colour.
void fillCircle(Canvas& canvas, Point center, double radius);
// Begins a new path, moves to `from`, adds a line to `to` and strokes the path.
void strokeLine(Canvas& canvas, Point from, Point to);
// The same from (x, y) to (x, y + length).
void strokeVerticalLine(Canvas& canvas, double x, double y, double length);
// The same from (x, y) to (x + length, y).
void strokeHorizontalLine(Canvas& canvas, double x, double y, double length);
// Translates by (x, y) when drawing goes upward and by (x, -y) when it goes downward.
void translate(Canvas& canvas, double x, double y, VerticalDrawingDirection direction);
// Fills the rectangle with the current fill colour. With snap, a rectangle less than one device
// pixel high (but more than none) becomes the one device row nearest its middle, so that thin
// rules stay sharp; any other rectangle is filled as it is.
void fillRectSnappedToPixels(Canvas& canvas, const Rect& rect, bool snap);

}  // namespace kn::cg_context

#include "app/foundation/context_drawing.hpp"

namespace kn::cg_context {

void fillCircle(Canvas& canvas, Point center, double radius) {
    canvas.fillEllipse({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
}

void strokeLine(Canvas& canvas, Point from, Point to) {
    canvas.beginPath();
    canvas.moveTo(from);
    canvas.addLineTo(to);
    canvas.strokePath();
}

void strokeVerticalLine(Canvas& canvas, double x, double y, double length) {
    strokeLine(canvas, {x, y}, {x, y + length});
}

void strokeHorizontalLine(Canvas& canvas, double x, double y, double length) {
    strokeLine(canvas, {x, y}, {x + length, y});
}

void translate(Canvas& canvas, double x, double y, VerticalDrawingDirection direction) {
    canvas.translateBy(x, direction == VerticalDrawingDirection::upward ? y : -y);
}

}  // namespace kn::cg_context

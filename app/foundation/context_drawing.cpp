/*
 * Builds small shapes from canvas calls; the vertical and horizontal lines both go through
 * strokeLine.
 */
#include "app/foundation/context_drawing.hpp"

#include <cmath>

namespace kn::cg_context {

void fillCircle(Canvas& canvas, Point center, double radius) {
    canvas.fillEllipse({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
}

void strokeLine(Canvas& canvas, Point from, Point to) {
    // Starting a new path keeps segments left from earlier drawing out of this stroke.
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

void fillRectSnappedToPixels(Canvas& canvas, const Rect& rect, bool snap) {
    if (snap) {
        const Rect device = canvas.convertToDeviceSpace(rect);
        const double height = device.height();
        // A device rectangle from 10.6 to 11.0 has its middle at 10.8, so the row starts at
        // round(10.3) = 10 and covers 10 to 11. Zero height skips this branch.
        if (height > 0 && height < 1) {
            // std::round takes halves away from zero.
            const Rect row{device.minX(), std::round(device.midY() - 0.5), device.width(), 1};
            // The row returns to user space because fillRect applies the canvas's transform again.
            canvas.fillRect(canvas.convertToUserSpace(row));
            return;
        }
    }
    canvas.fillRect(rect);
}

}  // namespace kn::cg_context

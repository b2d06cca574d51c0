/*
 * Builds painter paths for a triangle and a diagonal from the edges of a rectangle. Both are
 * computed from the rectangle given, with nothing stored between calls.
 */
#include "app/controls/shapes.hpp"

#include <array>

namespace kn::ui {

QPainterPath RightTriangle::path(const QRectF& rect) const {
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    std::array<QPointF, 3> points;
    switch (corner) {
    case Corner::topLeft:
        points = {QPointF(minX, maxY), QPointF(minX, minY), QPointF(maxX, minY)};
        break;
    case Corner::bottomLeft:
        points = {QPointF(minX, minY), QPointF(minX, maxY), QPointF(maxX, maxY)};
        break;
    case Corner::topRight:
        // Here the right angle is the third point, while in the other cases it is the second; this
        // matters to code that reads the path's elements in order.
        points = {QPointF(maxX, maxY), QPointF(minX, minY), QPointF(maxX, minY)};
        break;
    case Corner::bottomRight:
        points = {QPointF(maxX, minY), QPointF(maxX, maxY), QPointF(minX, maxY)};
        break;
    }
    QPainterPath path(points[0]);
    path.lineTo(points[1]);
    path.lineTo(points[2]);
    path.lineTo(points[0]);
    return path;
}

QPainterPath DiagonalLine::path(const QRectF& rect) const {
    QPainterPath path;
    // For a rectangle of 20 by 10 at the origin, the flipped line runs from (20, 10) to (0, 0).
    if (flip) {
        path.moveTo(rect.right(), rect.bottom());
        path.lineTo(rect.left(), rect.top());
    } else {
        path.moveTo(rect.left(), rect.bottom());
        path.lineTo(rect.right(), rect.top());
    }
    return path;
}

}  // namespace kn::ui

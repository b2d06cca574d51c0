/*
 * Builds rounded-rectangle outlines that can be inset, on behalf of the shape type. The factories
 * capture radii and direction in a closure; each path request then shrinks the rectangle, reduces
 * and limits the radii, swaps sides for right-to-left, and traces the outline clockwise from the
 * top left.
 */
#include "app/controls/insettable_shape.hpp"

#include <algorithm>
#include <limits>

namespace kn::ui {

CornerRadii CornerRadii::limited(QSizeF size) const {
    // The max with 0 keeps the upper bound of clamp from falling below its lower one when a large
    // inset has made the size negative. A 40 by 20 size gives a limit of 10.
    const double most = std::max(0.0, std::min(size.width(), size.height()) / 2);
    const auto limit = [most](double radius) { return std::clamp(radius, 0.0, most); };
    return {limit(topLeading), limit(bottomLeading), limit(topTrailing), limit(bottomTrailing)};
}

namespace {

QPainterPath unevenRoundedRectangle(const QRectF& rect, double topLeft, double bottomLeft, double topRight,
                                    double bottomRight) {
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0) return path;
    const double l = rect.left();
    const double r = rect.right();
    const double t = rect.top();
    const double b = rect.bottom();
    path.moveTo(l + topLeft, t);
    path.lineTo(r - topRight, t);
    // Qt counts arc angles counter-clockwise from three o'clock, so each sweep of -90 turns
    // clockwise. A zero radius skips the arc and leaves a square corner.
    if (topRight > 0) path.arcTo(QRectF(r - 2 * topRight, t, 2 * topRight, 2 * topRight), 90, -90);
    path.lineTo(r, b - bottomRight);
    if (bottomRight > 0) path.arcTo(QRectF(r - 2 * bottomRight, b - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0, -90);
    path.lineTo(l + bottomLeft, b);
    if (bottomLeft > 0) path.arcTo(QRectF(l, b - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
    path.lineTo(l, t + topLeft);
    if (topLeft > 0) path.arcTo(QRectF(l, t, 2 * topLeft, 2 * topLeft), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

InsettableShape InsettableShape::roundedRectangle(CornerRadii radii, Qt::LayoutDirection direction) {
    return InsettableShape([radii, direction](const QRectF& rect, double inset) {
        const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
        // Subtract first, limit second: an infinite radius stays infinite here and then becomes
        // half the shorter inner side, so an inset capsule keeps its round ends. A radius of 8
        // with an inset of 10 gives -2, which is limited to 0.
        CornerRadii r{radii.topLeading - inset, radii.bottomLeading - inset, radii.topTrailing - inset,
                      radii.bottomTrailing - inset};
        r = r.limited(inner.size());
        if (direction == Qt::RightToLeft) {
            return unevenRoundedRectangle(inner, r.topTrailing, r.bottomTrailing, r.topLeading, r.bottomLeading);
        }
        return unevenRoundedRectangle(inner, r.topLeading, r.bottomLeading, r.topTrailing, r.bottomTrailing);
    });
}

InsettableShape InsettableShape::capsule() {
    return roundedRectangle(CornerRadii::all(std::numeric_limits<double>::infinity()));
}

}  // namespace kn::ui

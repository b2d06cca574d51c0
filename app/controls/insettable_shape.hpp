#pragma once
// A shape that can be inset, whatever its kind: a function from a rectangle and an inset amount to
// a path. Insetting an inset shape adds the amounts, so the same shape serves for clipping,
// filling and stroking inside its border.
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include <functional>

namespace kn::ui {

// The radii of the four corners of a rounded rectangle; an infinite radius is limited to half the
// shorter side (a half-circle end).
struct CornerRadii {
    double topLeading = 0;
    double bottomLeading = 0;
    double topTrailing = 0;
    double bottomTrailing = 0;
    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;

    static CornerRadii all(double radius) { return {radius, radius, radius, radius}; }
    // Each radius limited to half the shorter side of the size.
    CornerRadii limited(QSizeF size) const;
};

class InsettableShape {
public:
    // The path of the shape drawn in the rectangle with its edges moved inward by the inset.
    using PathFunction = std::function<QPainterPath(const QRectF& rect, double inset)>;

    explicit InsettableShape(PathFunction path, double inset = 0) : path_(std::move(path)), inset_(inset) {}

    // A rounded rectangle with a radius per corner; leading is left for a left-to-right direction.
    // Insetting moves the edges inward and reduces each radius by the amount.
    static InsettableShape roundedRectangle(CornerRadii radii, Qt::LayoutDirection direction = Qt::LeftToRight);
    // A rectangle whose shorter sides are half circles.
    static InsettableShape capsule();

    QPainterPath path(const QRectF& rect) const { return path_ ? path_(rect, inset_) : QPainterPath(); }
    // The shape inset by a further amount.
    InsettableShape inset(double amount) const { return InsettableShape(path_, inset_ + amount); }
    double insetAmount() const { return inset_; }
    // The size the shape takes for a proposed size: all of it.
    QSizeF size(QSizeF proposed) const { return proposed; }

private:
    PathFunction path_;
    double inset_ = 0;
};

}  // namespace kn::ui

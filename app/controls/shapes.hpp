#pragma once
// Small shapes that the editors draw as illustrations, in widget coordinates (y grows downwards,
// so the minimum y is the top edge), and the record of a window resize in progress.
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace kn::ui {

// A closed triangle whose right angle sits at the corner and whose other two vertices sit at the
// two neighbouring corners of the rectangle.
struct RightTriangle {
    enum class Corner { topLeft, bottomLeft, topRight, bottomRight };
    Corner corner = Corner::topLeft;

    // A move and three lines, the third back to the start.
    QPainterPath path(const QRectF& rect) const;
};

// One open segment across the rectangle: from the bottom left to the top right, or flipped from
// the bottom right to the top left.
struct DiagonalLine {
    bool flip = false;

    QPainterPath path(const QRectF& rect) const;
};

inline QPainterPath rightTrianglePath(const QRectF& rect, RightTriangle::Corner corner) {
    return RightTriangle{corner}.path(rect);
}
inline QPainterPath diagonalLinePath(const QRectF& rect, bool flip) { return DiagonalLine{flip}.path(rect); }

// The size of a window when the user began resizing it and its size now.
struct ResizeChange {
    QSizeF initial;
    QSizeF current;
    friend bool operator==(const ResizeChange&, const ResizeChange&) = default;
};

}  // namespace kn::ui

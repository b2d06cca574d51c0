#pragma once
// The outline of a glyph as a path of move, line, quadratic and cubic curve and close elements.
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/native/fonts/font_types.hpp"

namespace kn {

// The tight bounds of an outline taken element by element, without keeping the outline: the same
// figures as GlyphOutline::bounds() of the same elements.
class OutlineBounds {
public:
    // Inline, since a bounds measurement gives every point of a glyph through them.
    void moveTo(Point p) {
        empty_ = false;
        current_ = start_ = p;
        add(p);
    }
    void lineTo(Point p) {
        empty_ = false;
        current_ = p;
        add(p);
    }
    void quadTo(Point control, Point end) {
        const bool started = !empty_;
        empty_ = false;
        add(end);
        if (started && holdsX(control.x) && holdsY(control.y)) {
            current_ = end;
            return;
        }
        quadExtremaTo(control, end, started);
    }
    void cubicTo(Point control1, Point control2, Point end);
    void close() {
        empty_ = false;
        current_ = start_;
    }

    // No element was given.
    bool isEmpty() const { return empty_; }
    // An empty rectangle at the origin when no point was given.
    Rect rect() const;

private:
    void add(Point p) {
        minX_ = std::min(minX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxX_ = std::max(maxX_, p.x);
        maxY_ = std::max(maxY_, p.y);
    }
    // A curve lies within the hull of its points. The bounds so far hold the curve's start (once
    // an element has been given) and, once added, its end, so along an axis where the control
    // points lie within them too the curve reaches no further, and its extrema along that axis
    // need not be found.
    bool holdsX(double x) const { return x >= minX_ && x <= maxX_; }
    bool holdsY(double y) const { return y >= minY_ && y <= maxY_; }
    // The rest of quadTo once the end is added, for a curve whose control point the bounds do not
    // hold: its extrema along the axes where they do not.
    void quadExtremaTo(Point control, Point end, bool started);
    double minX_ = std::numeric_limits<double>::infinity();
    double minY_ = std::numeric_limits<double>::infinity();
    double maxX_ = -std::numeric_limits<double>::infinity();
    double maxY_ = -std::numeric_limits<double>::infinity();
    Point current_{};
    Point start_{};
    bool empty_ = true;
};

class GlyphOutline {
public:
    enum class ElementKind { moveTo, lineTo, quadTo, cubicTo, close };

    // One path element; `points` holds 1 (move, line), 2 (quad: control, end), 3 (cubic: two
    // controls, end) or 0 (close) points.
    struct Element {
        ElementKind kind = ElementKind::moveTo;
        Point points[3] = {};
        friend bool operator==(const Element& l, const Element& r) {
            return l.kind == r.kind && l.points[0] == r.points[0] && l.points[1] == r.points[1] &&
                   l.points[2] == r.points[2];
        }
    };

    GlyphOutline() = default;

    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void cubicTo(Point control1, Point control2, Point end);
    void close();

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    size_t pointCount(ElementKind kind) const;

    // A copy with every point transformed.
    GlyphOutline transformed(const AffineTransform& matrix) const;
    // The tight bounds of the drawn curve (curve extremes, not control points); an empty rectangle
    // at the origin for an empty outline.
    Rect bounds() const;
    // The bounds of all points, control points included.
    Rect controlPointBounds() const;

    friend bool operator==(const GlyphOutline&, const GlyphOutline&) = default;

private:
    static size_t pointsOf(ElementKind kind);
    std::vector<Element> elements_;
};

}  // namespace kn

/*
 * Stores a path as a flat list of elements and measures it in two ways. controlPointBounds takes
 * in the points as stored, while bounds replays the elements through an OutlineBounds, which keeps
 * a running box and the current point. A curve adds its end and the points where a coordinate
 * turns back between its ends. The order matters there: the end goes in before the control points
 * are tested against the box, and the current point moves last, because the curve is evaluated
 * from its old value.
 */
#include "platform/native/fonts/glyph_outline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kn {

namespace {

// The box starts inverted, with the minimum above the maximum, so the first point sets all four
// sides without a flag for it.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void add(Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    Rect rect() const {
        // Still inverted means no point came in; subtracting the infinities would give a width of
        // minus infinity.
        if (minX > maxX) return {};
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

// At most four parameters: two per coordinate.
struct Parameters {
    double values[4];
    size_t count = 0;
    // There is no check against the capacity: it holds because a curve asks once per axis and gets
    // at most two roots each time.
    void push_back(double t) { values[count++] = t; }
    const double* begin() const { return values; }
    const double* end() const { return values + count; }
};

// Roots in (0, 1) of the derivative of a quadratic Bézier's coordinate.
void quadExtrema(double p0, double p1, double p2, Parameters& ts) {
    // The derivative is zero at (p0 - p1) / d. For 0, 10, 0 that is -10 / -20 = 0.5, where the
    // coordinate reaches 5. When d is zero the coordinate changes at a steady rate and its
    // extremes are the ends.
    double d = p0 - 2 * p1 + p2;
    if (d != 0) {
        double t = (p0 - p1) / d;
        if (t > 0 && t < 1) ts.push_back(t);
    }
}

// Roots in (0, 1) of the derivative of a cubic Bézier's coordinate.
void cubicExtrema(double p0, double p1, double p2, double p3, Parameters& ts) {
    // These are the coefficients of the derivative divided by 3, a·t² + b·t + c, which has the
    // same roots. For 0, 10, -10, 0 they are 60, -60 and 10, with roots near 0.21 and 0.79.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    // With a near zero the quadratic formula would divide by almost nothing, so the derivative is
    // solved as a line. For 0, 10, 10, 0 this gives a = 0, b = -20, c = 10 and t = 0.5.
    if (std::abs(a) < 1e-12) {
        if (b != 0) {
            double t = -c / b;
            if (t > 0 && t < 1) ts.push_back(t);
        }
        return;
    }
    double disc = b * b - 4 * a * c;
    // Without real roots the coordinate runs one way from start to end, so the ends bound it.
    if (disc < 0) return;
    double root = std::sqrt(disc);
    for (double t : {(-b + root) / (2 * a), (-b - root) / (2 * a)}) {
        if (t > 0 && t < 1) ts.push_back(t);
    }
}

Point quadAt(Point p0, Point p1, Point p2, double t) {
    double u = 1 - t;
    return {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
}

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

}  // namespace

// Tells how many leading entries of an element's points are in use. Loops must stop there: the
// unused entries stay at zero, and would otherwise pull bounds to the origin or, once translated,
// take part in comparisons of elements.
size_t GlyphOutline::pointsOf(ElementKind kind) {
    switch (kind) {
        case ElementKind::moveTo:
        case ElementKind::lineTo: return 1;
        case ElementKind::quadTo: return 2;
        case ElementKind::cubicTo: return 3;
        case ElementKind::close: return 0;
    }
    return 0;
}

void GlyphOutline::moveTo(Point p) { elements_.push_back({ElementKind::moveTo, {p, {}, {}}}); }
void GlyphOutline::lineTo(Point p) { elements_.push_back({ElementKind::lineTo, {p, {}, {}}}); }
void GlyphOutline::quadTo(Point control, Point end) {
    elements_.push_back({ElementKind::quadTo, {control, end, {}}});
}
void GlyphOutline::cubicTo(Point control1, Point control2, Point end) {
    elements_.push_back({ElementKind::cubicTo, {control1, control2, end}});
}
void GlyphOutline::close() { elements_.push_back({ElementKind::close, {}}); }

// Counts elements, not their points: two quadTo elements give 2, although they hold four points.
size_t GlyphOutline::pointCount(ElementKind kind) const {
    return static_cast<size_t>(std::count_if(elements_.begin(), elements_.end(),
                                             [kind](const Element& e) { return e.kind == kind; }));
}

GlyphOutline GlyphOutline::transformed(const AffineTransform& matrix) const {
    GlyphOutline result = *this;
    for (auto& element : result.elements_) {
        for (size_t i = 0; i < pointsOf(element.kind); ++i) element.points[i] = matrix.apply(element.points[i]);
    }
    return result;
}

// For a move to (0, 0) and a quad by (5, 10) to (10, 0) the height here is 10, where bounds()
// gives 5.
Rect GlyphOutline::controlPointBounds() const {
    Extent extent;
    for (const auto& element : elements_) {
        for (size_t i = 0; i < pointsOf(element.kind); ++i) extent.add(element.points[i]);
    }
    return extent.rect();
}

void OutlineBounds::quadExtremaTo(Point control, Point end, bool started) {
    // Without an earlier element the box holds only the end just added, so being inside it says
    // nothing about the curve and both axes are solved.
    const bool withinX = started && holdsX(control.x);
    const bool withinY = started && holdsY(control.y);
    Parameters ts;
    if (!withinX) quadExtrema(current_.x, control.x, end.x, ts);
    if (!withinY) quadExtrema(current_.y, control.y, end.y, ts);
    // Each point is added whole, though only one of its coordinates is an extremum; the other lies
    // on the curve too and cannot widen the box too far.
    for (double t : ts) add(quadAt(current_, control, end, t));
    current_ = end;
}

void OutlineBounds::cubicTo(Point control1, Point control2, Point end) {
    // Read before empty_ is cleared, since the tests below need to know whether anything came
    // before this curve.
    const bool started = !empty_;
    empty_ = false;
    add(end);
    const bool withinX = started && holdsX(control1.x) && holdsX(control2.x);
    const bool withinY = started && holdsY(control1.y) && holdsY(control2.y);
    if (!withinX || !withinY) {
        Parameters ts;
        if (!withinX) cubicExtrema(current_.x, control1.x, control2.x, end.x, ts);
        if (!withinY) cubicExtrema(current_.y, control1.y, control2.y, end.y, ts);
        for (double t : ts) add(cubicAt(current_, control1, control2, end, t));
    }
    current_ = end;
}

Rect OutlineBounds::rect() const {
    // Also the case for an outline of close elements alone, which add no point although isEmpty()
    // is then false.
    if (minX_ > maxX_) return {};
    return {minX_, minY_, maxX_ - minX_, maxY_ - minY_};
}

Rect GlyphOutline::bounds() const {
    OutlineBounds bounds;
    for (const auto& e : elements_) {
        switch (e.kind) {
            case ElementKind::moveTo: bounds.moveTo(e.points[0]); break;
            case ElementKind::lineTo: bounds.lineTo(e.points[0]); break;
            case ElementKind::quadTo: bounds.quadTo(e.points[0], e.points[1]); break;
            case ElementKind::cubicTo: bounds.cubicTo(e.points[0], e.points[1], e.points[2]); break;
            case ElementKind::close: bounds.close(); break;
        }
    }
    return bounds.rect();
}

}  // namespace kn

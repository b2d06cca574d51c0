#pragma once
// Helpers on points, sizes, rectangles and affine transforms: text forms, arithmetic, insets,
// aspect fit, skews and hashing.
#include <cstddef>
#include <string>

#include "app/foundation/alignment.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn {

// Amounts by which the four edges of a box move inward.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

namespace point {
// "12.35, 7": each component rounded to 2 places, in the current locale.
std::string formattedDescription(Point p);
inline Point addingX(Point p, double d) { return {p.x + d, p.y}; }
inline Point addingY(Point p, double d) { return {p.x, p.y + d}; }
inline Point subtractingX(Point p, double d) { return {p.x - d, p.y}; }
inline Point subtractingY(Point p, double d) { return {p.x, p.y - d}; }
inline Point adding(Point p, Point other) { return {p.x + other.x, p.y + other.y}; }
inline Point subtracting(Point p, Point other) { return {p.x - other.x, p.y - other.y}; }
size_t hash(Point p);
struct Hash {
    size_t operator()(Point p) const noexcept { return hash(p); }
};
}  // namespace point

inline Point operator+(Point l, Point r) { return point::adding(l, r); }

namespace size {
// "210 × 297": each component rounded to 2 places, in the current locale.
std::string formattedDescription(Size s);
inline Size square(double v) { return {v, v}; }
inline Size fromArea(double area, double height) { return {area / height, height}; }
inline Size transposed(Size s) { return {s.height, s.width}; }
inline void transpose(Size& s) { s = transposed(s); }
inline Size componentMaximum(Size a, Size b) {
    return {a.width > b.width ? a.width : b.width, a.height > b.height ? a.height : b.height};
}
// Scaled by the smaller of the two ratios to the bounds, proportions kept.
Size scaledToFit(Size s, Size bounds);
inline Size scaled(Size s, double factor) { return {s.width * factor, s.height * factor}; }
// The width horizontally, the height vertically.
inline double length(Size s, LayoutOrientation orientation) {
    return orientation == LayoutOrientation::horizontal ? s.width : s.height;
}
// The size of a rectangle at the origin after rect::inset with the insets (with its warning).
Size inset(Size s, const EdgeInsets& insets);
inline Size inset(Size s, double minX, double maxX, double minY, double maxY) {
    return {s.width - minX - maxX, s.height - minY - maxY};
}
inline Size outset(Size s, double minX, double maxX, double minY, double maxY) {
    return {s.width + minX + maxX, s.height + minY + maxY};
}
size_t hash(Size s);
struct Hash {
    size_t operator()(Size s) const noexcept { return hash(s); }
};
}  // namespace size

namespace rect {
// The origin as in the point form, a blank, then the size as in the size form.
std::string formattedDescription(const Rect& r);
// Origin moved by (left, top), size reduced by both pairs of insets; not clamped. A rectangle
// with a negative stored width or height is inset all the same after a console line.
Rect inset(const Rect& r, const EdgeInsets& insets);
inline Rect inset(const Rect& r, double minX, double maxX, double minY, double maxY) {
    return {r.origin.x + minX, r.origin.y + minY, r.size.width - (minX + maxX), r.size.height - (minY + maxY)};
}
}  // namespace rect

namespace affine_transform {
// a = 1, b = tan(skewY), c = tan(skewX), d = 1, no translation; angles in degrees.
AffineTransform skew(double skewXDegrees, double skewYDegrees);
// A copy with c increased by x and b by y (raw factors).
inline AffineTransform addingSkew(const AffineTransform& t, double x, double y) {
    AffineTransform result = t;
    result.c += x;
    result.b += y;
    return result;
}
// The transform followed by a translation by (tx, ty) applied first (as CGAffineTransformTranslate).
inline AffineTransform translated(const AffineTransform& t, double tx, double ty) {
    return AffineTransform::translation(tx, ty).concatenating(t);
}
}  // namespace affine_transform

}  // namespace kn

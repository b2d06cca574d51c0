/*
 * Gives points, sizes and rectangles their text forms and hashes, and computes insets, aspect fits
 * and skews. The text forms all pass through component, so they share its rounding, and the
 * rectangle form is put together from the point and size forms. Insetting a size by edge insets
 * goes through the rectangle version, so both print the same console line for negative dimensions.
 */
#include "app/typography/geometry_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/numeric_extensions.hpp"
#include "app/typography/console.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/number_format.hpp"

namespace kn {

namespace {

// Rounded to 2 places, then in the default form of the current locale.
std::string component(double value) {
    const double rounded = floating_point::rounded(value, 2);
    // The fallback guarantees some text for the component when the locale's formatter returns
    // none.
    return number_formatter::groupedDecimal()->string(rounded).value_or(floating_point::shortestText(rounded));
}

// Two components in order; 0 and -0 hash alike.
size_t hashOfPair(double first, double second) {
    size_t seed = 0;
    hashing::combine(seed, first);
    hashing::combine(seed, second);
    return seed;
}

}  // namespace

namespace point {
std::string formattedDescription(Point p) { return component(p.x) + ", " + component(p.y); }
size_t hash(Point p) { return hashOfPair(p.x, p.y); }
}  // namespace point

namespace size {
std::string formattedDescription(Size s) { return component(s.width) + " \u00D7 " + component(s.height); }

Size scaledToFit(Size s, Size bounds) {
    // Fitting 200 × 100 into 100 × 100 gives the ratios 0.5 and 1, so the result is 100 × 50; the
    // larger ratio would leave the width outside the bounds. The factor may exceed 1, so a small
    // size is enlarged.
    const double factor = std::min(bounds.width / s.width, bounds.height / s.height);
    return {s.width * factor, s.height * factor};
}

Size inset(Size s, const EdgeInsets& insets) { return rect::inset(Rect({0, 0}, s), insets).size; }

size_t hash(Size s) { return hashOfPair(s.width, s.height); }
}  // namespace size

namespace rect {
std::string formattedDescription(const Rect& r) {
    return point::formattedDescription(r.origin) + " " + size::formattedDescription(r.size);
}

Rect inset(const Rect& r, const EdgeInsets& insets) {
    // Looks at the dimensions before the inset only. A width of 10 with 6 taken from both left and
    // right becomes -2 without a console line.
    if (r.size.width < 0 || r.size.height < 0) {
        console::printLine("CGRect.inset(by: ) is untested on rects with negative dimensions. " +
                           size::formattedDescription(r.size));
    }
    return {r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - (insets.left + insets.right),
            r.size.height - (insets.top + insets.bottom)};
}
}  // namespace rect

namespace affine_transform {
AffineTransform skew(double skewXDegrees, double skewYDegrees) {
    // The fields run a, b, c, d and then the translation, so the Y angle comes before the X angle.
    // skew(45, 0) gives c of about 1 and b = 0.
    return {1, std::tan(floating_point::degreesToRadians(skewYDegrees)),
            std::tan(floating_point::degreesToRadians(skewXDegrees)), 1, 0, 0};
}
}  // namespace affine_transform

}  // namespace kn

#include "app/typography/units/stored_points.hpp"

#include <charconv>
#include <cmath>

namespace kn {

double storedPoints(const Measurement& length) {
    const double points = length.valueInPoints();
    if (length.unit == GraphicLengthUnit::points || !std::isfinite(points)) return points;
    // Read from a file (with the nudge), or typed in the unit (a plain conversion gives it back).
    const auto readsBack = [&](double candidate) {
        const Measurement stored = Measurement::points(candidate);
        return stored.convertedWithEpsilon(length.unit).value == length.value ||
               stored.converted(length.unit).value == length.value;
    };
    if (readsBack(0.0)) return 0.0;
    // The number read lies about one nudge below the length's points value.
    const double read = points - Measurement::conversionEpsilon.valueInPoints();
    for (int digits = 1; digits <= 17; ++digits) {
        for (const double near : {read, points}) {
            char text[40];
            const auto written = std::to_chars(text, text + sizeof text, near, std::chars_format::general, digits);
            double candidate = near;
            std::from_chars(text, written.ptr, candidate);
            if (readsBack(candidate)) return candidate;
        }
    }
    return points;
}

}  // namespace kn

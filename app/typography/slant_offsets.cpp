/*
 * Computes how far slanted text shifts sideways at its ascender, cap height, x-height and
 * descender. Heights become offsets through one tangent, and the extents are read from the signs
 * of those offsets. Both ways of building a value with given measures end in a check that prints a
 * message but neither throws nor changes the value.
 */
#include "app/typography/slant_offsets.hpp"

#include <cmath>

#include "app/foundation/numeric_extensions.hpp"
#include "app/typography/console.hpp"

namespace kn {

namespace {
// tan(angle + 90°) equals −1 ÷ tan(angle), so dividing a height by it gives −height × tan(angle).
// An angle of −12 and a height of 700 give about 148.8, a shift to the right.
double tangentOfRightAngleAnd(double angle) { return std::tan(floating_point::degreesToRadians(angle + 90)); }
}  // namespace

double slantOffset(double angle, double height) {
    // At 0 the tangent of 90° is huge but finite in floating point, so the division would leave a
    // tiny remainder instead of exactly 0.
    if (angle == 0) return 0;
    return height / tangentOfRightAngleAnd(angle);
}

SlantOffsets::SlantOffsets(double fontSize, double angle, double ascender, double capHeight, double xHeight,
                           double descender)
    : fontSize(fontSize), angle(angle) {
    if (angle != 0) {
        double t = tangentOfRightAngleAnd(angle);
        this->ascender = ascender / t;
        this->capHeight = capHeight / t;
        this->xHeight = xHeight / t;
        // fabs accepts a descender given with either sign. At −12, both 200 and −200 give about
        // −42.5, opposite in sign to the ascender's offset.
        this->descender = -std::fabs(descender) / t;
    }
    reportIfInvalid();
}

SlantOffsets SlantOffsets::withOffsets(double fontSize, double angle, double ascenderOffset, double capHeightOffset,
                                       double xHeightOffset, double descenderOffset) {
    SlantOffsets value;
    value.fontSize = fontSize;
    value.angle = angle;
    value.ascender = ascenderOffset;
    value.capHeight = capHeightOffset;
    value.xHeight = xHeightOffset;
    value.descender = descenderOffset;
    value.reportIfInvalid();
    return value;
}

const SlantOffsets& SlantOffsets::zero() {
    static const SlantOffsets value = withOffsets(0, 0, 0, 0, 0, 0);
    return value;
}

double SlantOffsets::totalExtent() const { return std::fabs(ascender) + std::fabs(descender); }
double SlantOffsets::leftExtent() const { return descender < 0 ? std::fabs(descender) : std::fabs(ascender); }
double SlantOffsets::rightExtent() const { return descender < 0 ? std::fabs(ascender) : std::fabs(descender); }

void SlantOffsets::reportIfInvalid() const {
    // fontSize is left out, so an upright value with a font size still counts as all zero.
    const double values[] = {angle, ascender, descender, capHeight, xHeight};
    bool allZero = true;
    bool noneZero = true;
    for (double v : values) {
        if (v == 0) {
            noneZero = false;
        } else {
            allZero = false;
        }
    }
    bool signsAgree = descender < 0 ? (ascender > 0 && capHeight > 0 && xHeight > 0)
                                    : (ascender < 0 && capHeight < 0 && xHeight < 0);
    // Valid is either fully upright or fully slanted; a slanted value with a single zero offset is
    // reported.
    if (allZero || (noneZero && signsAgree)) return;
    auto word = [](bool b) { return b ? "true" : "false"; };
    std::string message = "Slant insets are invalid. ";
    // The flags print in the order allZero, noneZero, signsAgree: "false true false" means that
    // only the signs are at odds.
    for (const char* part : {word(allZero), " ", word(noneZero), " ", word(signsAgree), "\n\t"}) message += part;
    console::printLine(message + description());
}

std::string SlantOffsets::description() const {
    return "SlantOffsets(fontSize: " + floating_point::shortestText(fontSize) + ", angle: " + floating_point::shortestText(angle) +
           ", ascender: " + floating_point::shortestText(ascender) + ", capHeight: " + floating_point::shortestText(capHeight) +
           ", xHeight: " + floating_point::shortestText(xHeight) + ", descender: " + floating_point::shortestText(descender) + ")";
}

}  // namespace kn

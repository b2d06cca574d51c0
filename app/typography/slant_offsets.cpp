#include "app/typography/slant_offsets.hpp"

#include <charconv>
#include <cmath>
#include <numbers>

#include "app/typography/console.hpp"

namespace kn {

namespace {
double tangentOfRightAngleAnd(double angle) { return std::tan((angle + 90) * std::numbers::pi / 180); }
}  // namespace

double slantOffset(double angle, double height) {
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
    if (allZero || (noneZero && signsAgree)) return;
    auto word = [](bool b) { return b ? "true" : "false"; };
    console::printLine(std::string("Slant insets are invalid. ") + word(allZero) + " " + word(noneZero) + " " +
                       word(signsAgree) + "\n\t" + description());
}

std::string shortestDecimal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    double magnitude = std::fabs(value);
    bool scientific = magnitude != 0 && (magnitude >= 1e16 || magnitude < 1e-4);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                scientific ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (!scientific && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string SlantOffsets::description() const {
    return "SlantOffsets(fontSize: " + shortestDecimal(fontSize) + ", angle: " + shortestDecimal(angle) +
           ", ascender: " + shortestDecimal(ascender) + ", capHeight: " + shortestDecimal(capHeight) +
           ", xHeight: " + shortestDecimal(xHeight) + ", descender: " + shortestDecimal(descender) + ")";
}

}  // namespace kn

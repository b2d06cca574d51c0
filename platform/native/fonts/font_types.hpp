#pragma once
// Small value types of the font layer: points, rectangles, matrices, axes, feature settings,
// variations and four-character tags.
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// A glyph identifier of a font; glyph 0 is the font's .notdef glyph.
using GlyphID = uint16_t;

// A point in a y-up space (font units or points, as each call says).
struct FontPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const FontPoint&, const FontPoint&) = default;
};

// A rectangle in a y-up space: origin at the lower left corner.
struct FontRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const FontRect&, const FontRect&) = default;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// An affine transform, Core Graphics style: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct FontMatrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;
    friend bool operator==(const FontMatrix&, const FontMatrix&) = default;

    static FontMatrix identity() { return {}; }
    static FontMatrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static FontMatrix translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

    bool isIdentity() const { return *this == FontMatrix{}; }
    FontPoint apply(FontPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform followed by `then`.
    FontMatrix concatenated(const FontMatrix& then) const {
        return {a * then.a + b * then.c,         a * then.b + b * then.d,
                c * then.a + d * then.c,         c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
    }
};

// Axis values of a variable font: four-letter axis tag → value in the axis's own units.
using FontVariation = std::map<std::string, double>;

// One variation axis of a font, in the order of its 'fvar' table.
struct FontAxis {
    std::string tag;                  // four characters, e.g. "wght"
    std::optional<std::string> name;  // the axis name from the 'name' table (English first); absent when missing
    double minimumValue = 0;
    double defaultValue = 0;
    double maximumValue = 0;
    bool hidden = false;              // the axis is flagged as hidden from users
    friend bool operator==(const FontAxis&, const FontAxis&) = default;
};

// One OpenType feature setting: a four-letter tag and a value (0 off, 1 on, n selects an alternate).
struct FontFeatureSetting {
    std::string tag;
    uint32_t value = 1;
    friend bool operator==(const FontFeatureSetting&, const FontFeatureSetting&) = default;
};

// The names of a font that Core Text offers by key. Each reads the English entry first
// (Windows en-US, then any English entry, then Macintosh English, then the first entry).
enum class FontNameKey {
    copyright,          // ID 0
    family,             // ID 16, else ID 1
    subFamily,          // ID 2
    style,              // the named instance's subfamily name; else ID 17; else ID 2
    uniqueIdentifier,   // ID 3
    full,               // named instance: family + " " + its subfamily name; else ID 4
    version,            // ID 5
    postScript,         // named instance: its PostScript name (or the derived one); else ID 6
    trademark,          // ID 7
    manufacturer,       // ID 8
    designer,           // ID 9
    description,        // ID 10
    vendorURL,          // ID 11
    designerURL,        // ID 12
    license,            // ID 13
    licenseURL,         // ID 14
    sampleText,         // ID 19
};

// The 32-bit code of a tag of up to four characters, padded with blanks ("CFF" → 'CFF ').
uint32_t fontTagCode(std::string_view tag);
// The four characters of a 32-bit tag code, as bytes (0x77676874 → "wght").
std::string fontTagString(uint32_t code);

}  // namespace kn

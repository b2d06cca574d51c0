#pragma once
// The horizontal shift of a slanted stem line at each vertical metric of a font.
#include <string>

namespace kn {

struct SlantOffsets {
    double fontSize = 0;
    double angle = 0;       // degrees; negative for fonts that lean right
    double ascender = 0;    // offsets, positive to the right
    double capHeight = 0;
    double xHeight = 0;
    double descender = 0;

    SlantOffsets() = default;
    // Computes the offsets of the four heights (the descender is taken as −|descender|): 0 for an
    // angle of 0, else height ÷ tan(angle + 90°). Reports an inconsistent result on the console.
    SlantOffsets(double fontSize, double angle, double ascender, double capHeight, double xHeight, double descender);
    // Stores the offsets as given, with the same consistency report.
    static SlantOffsets withOffsets(double fontSize, double angle, double ascenderOffset, double capHeightOffset,
                                    double xHeightOffset, double descenderOffset);
    static const SlantOffsets& zero();

    // |ascender| + |descender|.
    double totalExtent() const;
    double leftExtent() const;
    double rightExtent() const;
    bool leansRight() const { return descender < 0; }
    bool isZero() const { return ascender == 0 && descender == 0; }
    bool hasOffsets() const { return !isZero(); }

    // "SlantOffsets(fontSize: 12.0, angle: -12.0, ascender: ..., capHeight: ..., xHeight: ..., descender: ...)".
    std::string description() const;

    friend bool operator==(const SlantOffsets&, const SlantOffsets&) = default;

private:
    void reportIfInvalid() const;
};

// The offset of one height: 0 when the angle is 0, else height ÷ tan((angle + 90)°).
double slantOffset(double angle, double height);

}  // namespace kn

#pragma once
// The four heights of a font at one size: ascender, cap height, x-height and descender.
#include <functional>

namespace kn {

class Encoder;
class Decoder;
class Font;
struct SlantOffsets;

struct VerticalMetrics {
    double ascender = 0;
    double capHeight = 0;
    double xHeight = 0;
    double descender = 0;  // at or below zero when made by the constructors

    VerticalMetrics() = default;
    // Stores |ascender|, |capHeight|, |xHeight| and -|descender|.
    VerticalMetrics(double ascender, double capHeight, double xHeight, double descender);
    // The metrics of a font at its own size, in points: the typographic ascender and descender
    // and the cap height and x-height, normalised as above.
    explicit VerticalMetrics(const Font& font);

    // ascender + |descender|.
    double totalHeight() const;
    // The slant offsets of these metrics for a font size and a slant angle in degrees.
    SlantOffsets slantOffsets(double fontSize, double angle) const;

    friend bool operator==(const VerticalMetrics&, const VerticalMetrics&) = default;
    size_t hash() const;

    // Stored form: {"ascender", "capHeight", "xHeight", "descender"}, all numbers and required;
    // read as stored, without normalising signs.
    void encode(Encoder& encoder) const;
    static VerticalMetrics decode(const Decoder& decoder);
};

}  // namespace kn

template <>
struct std::hash<kn::VerticalMetrics> {
    size_t operator()(const kn::VerticalMetrics& metrics) const noexcept { return metrics.hash(); }
};

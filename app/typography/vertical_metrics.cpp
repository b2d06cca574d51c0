/*
 * Normalises, measures, hashes and stores the four heights of a font. The constructor taking four
 * numbers settles the signs, while decoding fills the fields directly and keeps what was stored.
 * Code that reads the fields therefore cannot count on a negative descender in every case.
 */
#include "app/typography/vertical_metrics.hpp"

#include <cmath>

#include "app/coding/coding.hpp"
#include "app/typography/font_readers.hpp"
#include "app/typography/slant_offsets.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

VerticalMetrics::VerticalMetrics(double ascender, double capHeight, double xHeight, double descender)
    : ascender(std::fabs(ascender)), capHeight(std::fabs(capHeight)), xHeight(std::fabs(xHeight)),
      descender(-std::fabs(descender)) {}

VerticalMetrics::VerticalMetrics(const Font& font) : VerticalMetrics(font::verticalMetrics(font)) {}

// Taking the absolute value makes the sign of the descender irrelevant: ascender 0.75 with
// descender -0.25 or 0.25 gives 1.0.
double VerticalMetrics::totalHeight() const { return ascender + std::fabs(descender); }

SlantOffsets VerticalMetrics::slantOffsets(double fontSize, double angle) const {
    return SlantOffsets(fontSize, angle, ascender, capHeight, xHeight, descender);
}

size_t VerticalMetrics::hash() const {
    size_t seed = 0;
    hashing::combine(seed, ascender);
    hashing::combine(seed, capHeight);
    hashing::combine(seed, xHeight);
    hashing::combine(seed, descender);
    return seed;
}

void VerticalMetrics::encode(Encoder& encoder) const {
    encoder.encode("ascender", ascender);
    encoder.encode("capHeight", capHeight);
    encoder.encode("xHeight", xHeight);
    encoder.encode("descender", descender);
}

VerticalMetrics VerticalMetrics::decode(const Decoder& decoder) {
    // Starting from the default constructor bypasses the sign handling, so a positive stored
    // descender stays positive.
    VerticalMetrics metrics;
    metrics.ascender = decoder.decode<double>("ascender");
    metrics.capHeight = decoder.decode<double>("capHeight");
    metrics.xHeight = decoder.decode<double>("xHeight");
    metrics.descender = decoder.decode<double>("descender");
    return metrics;
}

}  // namespace kn

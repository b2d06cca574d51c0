/*
 * Does arithmetic on the four margins of a glyph and turns them into display text, a hash and
 * stored form. The changing methods work in place; adding, subtracting, offsetBy and scaled apply
 * them to a copy and leave the original as it was.
 */
#include "app/typography/side_bearings.hpp"

#include <cmath>

#include "app/coding/coding.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/number_format.hpp"

namespace kn {

// Defined outside the struct because a type is still incomplete inside its own body.
const SideBearings SideBearings::zero{};

void SideBearings::add(const SideBearings& o) {
    left += o.left;
    right += o.right;
    top += o.top;
    bottom += o.bottom;
}

void SideBearings::subtract(const SideBearings& o) {
    left -= o.left;
    right -= o.right;
    top -= o.top;
    bottom -= o.bottom;
}

SideBearings SideBearings::adding(const SideBearings& other) const {
    SideBearings result = *this;
    result.add(other);
    return result;
}

SideBearings SideBearings::subtracting(const SideBearings& other) const {
    SideBearings result = *this;
    result.subtract(other);
    return result;
}

// The sums left + right and top + bottom stay the same: left 50 and right 30 moved by dx 10 become
// 60 and 20, still 80.
void SideBearings::offset(double dx, double dy) {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
}

SideBearings SideBearings::offsetBy(double dx, double dy) const {
    SideBearings result = *this;
    result.offset(dx, dy);
    return result;
}

void SideBearings::scale(double from, double to) {
    // Only the ratio counts: from 1000 to 12 turns 50 into 0.6.
    double factor = to / from;
    left *= factor;
    right *= factor;
    top *= factor;
    bottom *= factor;
}

SideBearings SideBearings::scaled(double from, double to) const {
    SideBearings result = *this;
    result.scale(from, to);
    return result;
}

std::string SideBearings::displayText() const {
    auto line = [](const char* label, double value) {
        // When the formatter yields no text, the label stands alone.
        return std::string(label) + number_formatter::groupedDecimal()->string(floating_point::rounded(value, 2)).value_or("");
    };
    return line("left: ", left) + "\n" + line("right: ", right) + "\n" + line("top: ", top) + "\n" +
           line("bottom: ", bottom);
}

// Takes in the same four fields that operator== compares; hashing something == ignores would give
// equal values different hashes.
size_t SideBearings::hash() const {
    size_t seed = 0;
    hashing::combine(seed, left);
    hashing::combine(seed, right);
    hashing::combine(seed, top);
    hashing::combine(seed, bottom);
    return seed;
}

void SideBearings::encode(Encoder& encoder) const {
    encoder.encode("left", left);
    encoder.encode("right", right);
    encoder.encode("top", top);
    encoder.encode("bottom", bottom);
}

SideBearings SideBearings::decode(const Decoder& decoder) {
    // The values go to the constructor by position, so this order must stay left, right, top,
    // bottom.
    return {decoder.decode<double>("left"), decoder.decode<double>("right"), decoder.decode<double>("top"),
            decoder.decode<double>("bottom")};
}

}  // namespace kn

/*
 * Measures attributed text through the frame setter and hashes the resulting box type. Both
 * overload pairs end in the width-and-optional-height form, which turns a missing height into the
 * largest finite double.
 */
#include "app/typography/alignable_box.hpp"

#include <cmath>
#include <limits>

#include "platform/native/core/hashing.hpp"
#include "platform/native/text/text_frame.hpp"

namespace kn::attributed_string {

namespace {

constexpr double largestHeight = std::numeric_limits<double>::max();

// NaN needs its own test because NaN < 0 is false: -3 and NaN both give 0, while 12.5 passes
// unchanged.
double clamped(double side) { return (std::isnan(side) || side < 0) ? 0 : side; }

}  // namespace

Size suggestedFrameSize(const text::AttributedString& text, double width, std::optional<double> maxHeight) {
    const Size size = text::frame_setter::suggestFrameSize(text, {width, maxHeight.value_or(largestHeight)});
    return {clamped(size.width), clamped(size.height)};
}

// The height always counts as a limit here, so 0 means zero height, not "none".
Size suggestedFrameSize(const text::AttributedString& text, Size size) {
    return suggestedFrameSize(text, size.width, size.height);
}

size_t lineCount(const text::AttributedString& text, double width, std::optional<double> maxHeight) {
    return text::frame_setter::lineCount(text, {width, maxHeight.value_or(largestHeight)});
}

size_t lineCount(const text::AttributedString& text, Size size) { return lineCount(text, size.width, size.height); }

}  // namespace kn::attributed_string

// Mixes the four fields by hand, whereas the defaulted == picks up a new field by itself.
std::size_t std::hash<kn::AlignableBox>::operator()(const kn::AlignableBox& box) const noexcept {
    std::size_t seed = 0;
    kn::hashing::combine(seed, box.width);
    kn::hashing::combine(seed, box.height);
    kn::hashing::combine(seed, box.verticalAlignmentOffset);
    kn::hashing::combine(seed, box.horizontalAlignmentOffset);
    return seed;
}

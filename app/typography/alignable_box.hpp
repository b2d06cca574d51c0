#pragma once
// A box of measured text with the offsets that align it, and the measuring of attributed text with
// the frame setter of the text layer: its suggested size and its number of lines within a width.
// Every measurement sets the whole text anew; nothing is cached.
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/native/core/geometry.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

struct AlignableBox {
    double width = 0;
    double height = 0;
    double verticalAlignmentOffset = 0;    // distance of the horizontal alignment line from the top edge
    double horizontalAlignmentOffset = 0;  // distance of the vertical alignment line from the left edge

    // Equal when all four values are equal (0 and -0 alike).
    friend bool operator==(const AlignableBox&, const AlignableBox&) = default;
};

namespace attributed_string {

// The size the frame setter suggests for the whole text within the width and the maximum height
// (none: the largest finite double); a negative side or one that is not a number becomes 0.
Size suggestedFrameSize(const text::AttributedString& text, double width, std::optional<double> maxHeight = std::nullopt);
Size suggestedFrameSize(const text::AttributedString& text, Size size);
// The number of lines of a frame of the whole text in a rectangle at the origin of that width and
// height (none: the largest finite double).
size_t lineCount(const text::AttributedString& text, double width, std::optional<double> maxHeight = std::nullopt);
size_t lineCount(const text::AttributedString& text, Size size);

}  // namespace attributed_string
}  // namespace kn

template <>
struct std::hash<kn::AlignableBox> {
    std::size_t operator()(const kn::AlignableBox& box) const noexcept;
};

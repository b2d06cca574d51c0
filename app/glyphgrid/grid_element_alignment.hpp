/*
 * Holds the alignment setting of grid elements as a small value that can be compared, hashed,
 * encoded and decoded. The position is kept as chosen, and the free functions reduce it to a plain
 * left, center or right when a layout or a text needs one.
 */
#pragma once
// Where an element sits in its cell, and whether the columns of clusters line up.
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"
#include "app/foundation/alignment.hpp"
#include "platform/native/text/attributed_string.hpp"

namespace kn {

class Decoder;
class Encoder;

enum class GridElementAlignmentPosition { left, center, right, backToBack };

// Pairs each position with its text. The hash uses that text, and a new enumerator needs a row
// here as well as a case in absolute().
template <>
struct RawValues<GridElementAlignmentPosition> {
    static constexpr std::string_view typeName = "GridElementAlignmentPosition";
    static constexpr std::array table{
        std::pair{GridElementAlignmentPosition::left, std::string_view("left")},
        std::pair{GridElementAlignmentPosition::center, std::string_view("center")},
        std::pair{GridElementAlignmentPosition::right, std::string_view("right")},
        std::pair{GridElementAlignmentPosition::backToBack, std::string_view("backToBack")}};
};

namespace grid_element_alignment_position {
// Back to back counts as centred.
KNHorizontalAlignment absolute(GridElementAlignmentPosition position);
// Goes through absolute(), so back to back gives centred text.
text::TextAlignment nsTextAlignment(GridElementAlignmentPosition position);
}  // namespace grid_element_alignment_position

struct GridElementAlignment {
    GridElementAlignmentPosition position = GridElementAlignmentPosition::center;
    bool alignClusterColumns = true;

    // {"position": text, "alignClusterColumns": Boolean}, both required.
    void encode(Encoder& encoder) const;
    static GridElementAlignment decode(const Decoder& decoder);

    friend bool operator==(const GridElementAlignment&, const GridElementAlignment&) = default;
    size_t hash() const;
};

}  // namespace kn

// Lets the setting serve as a key in unordered containers; it forwards to hash(), which covers
// both fields that equality compares.
template <>
struct std::hash<kn::GridElementAlignment> {
    size_t operator()(const kn::GridElementAlignment& value) const noexcept { return value.hash(); }
};

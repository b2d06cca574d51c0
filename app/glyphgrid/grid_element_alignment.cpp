/*
 * Translates a cell's alignment setting into the layout and text alignments that drawing needs,
 * and stores, restores and hashes that setting. Text alignment is derived from the layout
 * alignment, so the handling of back to back is decided in one place.
 */
#include "app/glyphgrid/grid_element_alignment.hpp"

#include <string>

#include "app/coding/coding.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace grid_element_alignment_position {

KNHorizontalAlignment absolute(GridElementAlignmentPosition position) {
    switch (position) {
        case GridElementAlignmentPosition::left: return KNHorizontalAlignment::left;
        case GridElementAlignmentPosition::right: return KNHorizontalAlignment::right;
        case GridElementAlignmentPosition::center:
        case GridElementAlignmentPosition::backToBack: return KNHorizontalAlignment::center;
    }
    // Reached only by a value outside the four enumerators, which then counts as centred.
    return KNHorizontalAlignment::center;
}

text::TextAlignment nsTextAlignment(GridElementAlignmentPosition position) {
    switch (absolute(position)) {
        case KNHorizontalAlignment::left: return text::TextAlignment::left;
        case KNHorizontalAlignment::right: return text::TextAlignment::right;
        case KNHorizontalAlignment::center: return text::TextAlignment::center;
    }
    return text::TextAlignment::center;
}

}  // namespace grid_element_alignment_position

void GridElementAlignment::encode(Encoder& encoder) const {
    encoder.encode("position", position);
    encoder.encode("alignClusterColumns", alignClusterColumns);
}

GridElementAlignment GridElementAlignment::decode(const Decoder& decoder) {
    // The braces fill the members in declaration order, so reordering the struct's fields would
    // break this line.
    return {decoder.decode<GridElementAlignmentPosition>("position"), decoder.decode<bool>("alignClusterColumns")};
}

size_t GridElementAlignment::hash() const {
    size_t seed = 0;
    // Hashing the text makes the result independent of the enumerators' numeric order.
    hashing::combine(seed, std::string(rawValue(position)));
    hashing::combine(seed, alignClusterColumns);
    return seed;
}

}  // namespace kn

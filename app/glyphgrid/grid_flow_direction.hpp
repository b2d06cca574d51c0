#pragma once
// The direction in which the children of a grid container follow one another.
#include "app/foundation/alignment.hpp"

namespace kn {

enum class GridFlowDirection { horizontalLTR, horizontalRTL, verticalTTB };

namespace grid_flow_direction {

inline bool isHorizontal(GridFlowDirection d) { return d != GridFlowDirection::verticalTTB; }
inline bool isVertical(GridFlowDirection d) { return d == GridFlowDirection::verticalTTB; }
inline LayoutOrientation orientation(GridFlowDirection d) {
    return isVertical(d) ? LayoutOrientation::vertical : LayoutOrientation::horizontal;
}
// Both vertical writing directions flow from top to bottom.
inline GridFlowDirection fromWritingDirection(WritingDirection d) {
    switch (d) {
        case WritingDirection::horizontalLTR: return GridFlowDirection::horizontalLTR;
        case WritingDirection::horizontalRTL: return GridFlowDirection::horizontalRTL;
        case WritingDirection::verticalRTL:
        case WritingDirection::verticalLTR: return GridFlowDirection::verticalTTB;
    }
    return GridFlowDirection::horizontalLTR;
}

}  // namespace grid_flow_direction
}  // namespace kn

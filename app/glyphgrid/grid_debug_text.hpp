#pragma once
// Pieces of the debug texts of grid elements.
#include <optional>
#include <string>

#include "platform/native/core/geometry.hpp"

namespace kn::GridLayout::debug_text {

// "12.3 × 45": each side rounded to one decimal place, in the default decimal style.
std::string boxSize(double width, double height);
// "(12.5, 3.0)", or "(?,?)" without a position.
std::string position(const std::optional<Point>& position);

}  // namespace kn::GridLayout::debug_text

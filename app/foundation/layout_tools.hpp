#pragma once
// Two pieces of layout arithmetic and a framed text block for debug output.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kn {

namespace layout_tools {
// The length of each of `count` equal items that with count - 1 gaps of `spacing` fill
// `available`; none when the count is absent or not above 0.
std::optional<double> equalItemLength(std::optional<int64_t> count, double spacing, double available);
// Grows from `from` towards `to` as progress goes from 0 to total:
// |from| + |(|to| - |from|) × progress ÷ total| when total > 0 and to > from, else from.
double interpolatedLength(double progress, double total, double from, double to);
}  // namespace layout_tools

// The lines in a frame of box-drawing characters, padded to the widest line (in characters),
// joined with line feeds. No lines give an empty frame (a top and a bottom border).
std::string boxedText(const std::vector<std::string>& lines);

}  // namespace kn

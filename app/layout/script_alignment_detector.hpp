#pragma once
// Alignment by script: a paragraph is aligned right when its first strongly directional character
// is right-to-left, and left otherwise. Paragraph alignments use the platform's one-byte numbering.
#include <cstdint>
#include <string_view>

#include "app/foundation/alignment.hpp"

namespace kn {

// left 0, right 1, center 2, justified 3, natural 4; a decoded style may hold any byte.
enum class CTTextAlignment : uint8_t { left = 0, right = 1, center = 2, justified = 3, natural = 4 };

namespace script_alignment_detector {

enum class StrongDirection { leftToRight, rightToLeft, neutral };

StrongDirection strongDirection(char32_t scalar);
// Right when the first strongly directional scalar (marks skipped) is right-to-left, else left.
CTTextAlignment detectAlignment(std::u16string_view text);
CTTextAlignment resolveAlignment(KNTextAlignment alignment, std::u16string_view text);

}  // namespace script_alignment_detector
}  // namespace kn

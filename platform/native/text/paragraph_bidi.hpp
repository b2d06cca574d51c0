#pragma once
// The subset of the bidi algorithm that most paragraphs need, without ICU's full pass.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kn::text::detail {

// The bidi levels of a paragraph (with its terminator) at a base level of 0 or 1, when it holds
// only strong letters (L, R, AL) and neutrals that no rule but N1 and N2 concerns (whitespace,
// separators, other neutrals that are no brackets), with a paragraph separator at most at its end:
// the levels ICU's ubidi_getLevels gives. False, levels unspecified, for any other paragraph.
bool plainBidiLevels(std::u16string_view paragraph, uint8_t baseLevel, std::vector<uint8_t>& levels);

// Whether every level of a paragraph at base level 0 is 0 by its characters alone: it holds no
// right-to-left letters, Arabic digits or bidi controls (European digits follow the base's L; a
// surrogate counts as right-to-left). Such a paragraph needs no bidi pass.
bool leftToRightOnly(std::u16string_view paragraph);

}  // namespace kn::text::detail

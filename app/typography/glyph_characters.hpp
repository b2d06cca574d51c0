#pragma once
// The glyph characters that stand for all glyphs of a font, in glyph-index order: one entry per
// glyph, except that a split of the characters may break a glyph reached by several characters
// into several entries. With `verbose` every decision is written to standard output. Cancellation
// is checked before each glyph; a cancelled run gives the entries made so far.
#include <optional>
#include <stop_token>
#include <vector>

#include "app/typography/glyph_character_map.hpp"
#include "app/units/split_character_combos.hpp"

namespace kn {

// Without a split, or with one whose `separatedCharacters` is empty, every glyph gives one entry.
// With a split, a combo glyph gives its separated characters on their own and the remaining
// combos that hold its other characters, broken up as `separationPolicy` says (the policy given
// here decides, not the one the split carries).
std::vector<GlyphCharacter> glyphCharacters(
    const GlyphCharacterMap& map, const std::optional<SplitCharacterCombos>& split = std::nullopt,
    SplitCharacterCombos::SeparationPolicy separationPolicy = SplitCharacterCombos::SeparationPolicy::allowPartialCombos,
    bool verbose = false, std::stop_token stopToken = {});

}  // namespace kn

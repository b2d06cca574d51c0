#pragma once
// DistilledContent: what a piece of proof content needs from one font: every glyph, or a set of
// characters, glyph names and glyph IDs.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/native/fonts/font_types.hpp"

namespace kn {

struct DistilledContent {
    bool allGlyphs = false;
    std::set<char32_t> characters;
    std::set<std::string> glyphNames;
    std::set<GlyphID> glyphIDs;

    // allGlyphs false and no members.
    static const DistilledContent& empty();
    // allGlyphs true and no members.
    static const DistilledContent& all();

    // allGlyphs becomes the OR of both; each set the union of both.
    void merge(const DistilledContent& other);
    DistilledContent merging(const DistilledContent& other) const;
    // The union of all values, starting from empty().
    static DistilledContent merged(const std::vector<DistilledContent>& values);

    // "allGlyphs: false", then lines for the characters, glyph names and glyph IDs that exist.
    std::string debugDescription() const;

    friend bool operator==(const DistilledContent&, const DistilledContent&) = default;
    size_t hash() const;
};

}  // namespace kn

template <>
struct std::hash<kn::DistilledContent> {
    size_t operator()(const kn::DistilledContent& value) const noexcept { return value.hash(); }
};

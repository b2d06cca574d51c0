#pragma once
// A glyph element: one cell of a glyph grid, the measured box of one glyph of one font style with
// the room reserved around the glyph, an optional glyph-name label under it and, once placed, its
// position. A glyph group bundles the cells of one glyph character across several font styles.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/glyphgrid/glyph_labels.hpp"
#include "app/glyphgrid/grid_element_ids.hpp"
#include "app/typography/alignable_box.hpp"
#include "app/typography/glyph_metrics.hpp"
#include "app/typography/side_bearings.hpp"
#include "app/typography/slant_offsets.hpp"
#include "app/typography/vertical_metrics.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn {
class FontLexicon;
}

namespace kn::GridLayout {

struct Configuration;

struct Glyph {
    SingleStyleGlyphID id;
    std::optional<Point> position;  // none until placed
    SideBearings padding;           // between the cell's edges and the glyph's reference box; may be negative
    AlignableBox reservedSpace;     // the cell and the anchor (baseline, chosen edge or middle) inside it
    GlyphMetrics glyphMetrics;
    VerticalMetrics verticalMetrics;
    SlantOffsets slantOffsets;
    std::optional<GlyphLabel> label;
    bool isMissing = false;  // drawn as a placeholder
    bool isHidden = false;   // takes part in layout, not drawn

    // Measures the cell of the glyph with the configuration.
    Glyph(SingleStyleGlyphID id, std::optional<Point> position, GlyphMetrics glyphMetrics,
          VerticalMetrics verticalMetrics, SlantOffsets slantOffsets, const Configuration& options, bool isMissing,
          bool isHidden);

    // The cell of a glyph character in a font lexicon; a character the font does not map, or
    // whose glyph cannot be measured, gives a missing glyph. None when the font has no vertical
    // metrics.
    static std::optional<Glyph> make(const GlyphCharacter& glyphCharacter, const FontLexicon& fontLexicon,
                                     const Configuration& options);
    // The hidden cell that holds the place of an empty content line: the unencoded glyph ".",
    // without advance, measured like any cell. None when the font has no vertical metrics.
    static std::optional<Glyph> placeholder(const FontLexicon& fontLexicon, const Configuration& options);

    std::vector<Glyph> flatten() const { return {*this}; }
    // A framed box of the name, the position and the cell size.
    std::string debugDescription() const;

    friend bool operator==(const Glyph&, const Glyph&) = default;
    size_t hash() const;
};

struct GlyphGroup {
    MultiStyleGlyphID id;
    std::vector<Glyph> glyphs;  // one per font style

    size_t count() const { return glyphs.size(); }
    // Not empty and every glyph hidden.
    bool isHidden() const;
};

}  // namespace kn::GridLayout

namespace kn::glyph_character {
// The name of a character the font does not map: the production name of a character or of the
// first character of a combination ("-" with a warning for an empty one); an unencoded glyph's own name.
std::string suggestedGlyphName(const GlyphCharacter& glyphCharacter);
}  // namespace kn::glyph_character

template <>
struct std::hash<kn::GridLayout::Glyph> {
    size_t operator()(const kn::GridLayout::Glyph& value) const noexcept { return value.hash(); }
};

#pragma once
// Drawing glyph grid pages into a canvas (y-up user space): the overview labels above the layout
// area, the debug grid of fixed columns and rows, and every glyph cell with its outline, metric
// lines and glyph-name label. The same drawing serves the live preview and the PDF export. The
// callers put the origin at the page's top-left corner; the grid lies at negative y.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_glyph.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {
class Canvas;
class FontLexicon;
}  // namespace kn

namespace kn::GridLayout {

// The font and glyph to draw for a cell's identity.
using GlyphContentProvider = std::function<std::pair<Font, GlyphID>(const SingleStyleGlyphID&)>;

// Draws one cell: nothing for a hidden or unplaced one; otherwise its outline (not for a missing
// glyph), its debug frame, its metric lines at the configuration's opacity in one transparency
// layer (dashed for a missing glyph) and its glyph-name label. The origin is the top-left corner
// of the layout area; `at` moves the cell further. The graphics state is the same afterwards.
void drawGlyph(const Glyph& glyph, Point at, Canvas& canvas, const Configuration& options,
               const GlyphContentProvider& contentProvider);

// The font-size and glyph-count labels at 9 pt above the layout area.
void drawOverviewLabels(const Configuration& gridConfiguration, int64_t glyphCount, Canvas& canvas);
// The fixed columns (pink) and rows (orange, with a mark at the rows' vertical anchor).
void drawFixedColumnsAndRows(const Configuration& configuration, Canvas& canvas);

// Draws the cells of flattened page glyphs, each with the lexicon of its font style (the first
// lexicon of an id wins; a glyph without one is reported and skipped).
void renderGlyphs(const std::vector<Glyph>& glyphs, const Configuration& configuration,
                  const std::vector<const FontLexicon*>& fontLexicons, int64_t glyphCount, Canvas& canvas);

// Draws one page (any grid container of glyph cells): its labels, debug grid and cells.
template <class Container>
void renderGlyphCells(const Container& page, const Configuration& configuration,
                      const std::vector<const FontLexicon*>& fontLexicons, int64_t glyphCount, Canvas& canvas) {
    renderGlyphs(page.flatten(), configuration, fontLexicons, glyphCount, canvas);
}
template <class Container>
void renderGlyphCells(const Container& page, const Configuration& configuration, const FontLexicon& fontLexicon,
                      int64_t glyphCount, Canvas& canvas) {
    renderGlyphs(page.flatten(), configuration, {&fontLexicon}, glyphCount, canvas);
}

}  // namespace kn::GridLayout

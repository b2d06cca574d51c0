#pragma once
// The pages of a single-style glyph grid made one at a time: the same pages, in the same order, as
// createGlyphGridPages, but a page's cells are made only when the page is asked for and belong to
// the caller from then on. Line and page breaking look at most one cell and one line ahead, so an
// export that draws and lets go of each page holds one page of cells, not the whole grid.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_containers.hpp"
#include "app/glyphgrid/grid_content.hpp"
#include "app/glyphgrid/grid_page_layout.hpp"

namespace kn {
class FontLexicon;
}

namespace kn::GridLayout {

class GlyphGridPageStream {
public:
    // Whether the stream writes "createGlyphGridPages" to the console, as the whole build does; a
    // grid's pages made again for drawing them again do not.
    enum class Announce { yes, no };
    // Adjusts the configuration as the whole build does. The lexicon must outlive the stream.
    GlyphGridPageStream(const std::optional<std::vector<ContentItem>>& content, const Configuration& gridConfiguration,
                        const FontLexicon& fontLexicon, CancellationCheck cancelled, Announce announce = Announce::yes);
    // The cursor points into the stream's own content lines.
    GlyphGridPageStream(const GlyphGridPageStream&) = delete;
    GlyphGridPageStream& operator=(const GlyphGridPageStream&) = delete;

    // The configuration adjusted to the font lexicon; the drawing uses it.
    const Configuration& config() const { return config_; }
    // Cells that are not hidden, over the whole content (before the page limit).
    int64_t glyphCount() const { return glyphCount_; }
    // The next page; none after the last page and once the task is cancelled.
    std::optional<Page<Line<Glyph>>> next();
    bool wasCancelled() const { return wasCancelled_; }

private:
    using GridLine = Line<Glyph>;
    using GridPage = Page<GridLine>;

    bool cancelled();
    // The cell at the cursor, made now or kept from the last look ahead.
    Glyph cellAtCursor();
    std::optional<GridLine> nextLine();
    std::optional<GridLine> takeLine();

    const FontLexicon& lexicon_;
    CancellationCheck cancelled_;
    Configuration config_;
    GridGeometry geometry_;
    std::vector<std::vector<GlyphCharacter>> characters_;
    std::vector<std::vector<const GlyphCharacter*>> slots_;  // null: the placeholder of an empty line
    std::optional<Glyph> placeholder_;
    int64_t glyphCount_ = 0;

    size_t list_ = 0;      // the cursor: the content line
    size_t position_ = 0;  // and the cell in it
    std::optional<Glyph> cellAhead_;
    std::optional<GridLine> lineAhead_;
    int64_t linesMade_ = 0;
    int64_t pagesMade_ = 0;
    bool wasCancelled_ = false;
};

}  // namespace kn::GridLayout

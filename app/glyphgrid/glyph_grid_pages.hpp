#pragma once
// The glyph grid of one font style: one cell per glyph character, broken into lines and pages,
// every line and page measured and placed, and each page placed in the layout area.
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_containers.hpp"
#include "app/glyphgrid/grid_content.hpp"
#include "app/glyphgrid/grid_page_layout.hpp"

namespace kn {
class FontLexicon;
}

namespace kn::GridLayout {

struct SingleStyleGlyphGridPageData {
    std::vector<Page<Line<Glyph>>> pages;
    int64_t glyphCount = 0;  // cells that are not hidden, over the whole content (before the page limit)
    Configuration config;    // adjusted to the font lexicon; the drawing uses it
};

// The pages of the content (none: all glyphs of the font) in the font lexicon's style. None
// exactly when the task was cancelled; never a partial grid.
std::optional<SingleStyleGlyphGridPageData> createGlyphGridPages(const std::optional<std::vector<ContentItem>>& content,
                                                                 const Configuration& gridConfiguration,
                                                                 const FontLexicon& fontLexicon,
                                                                 std::stop_token stopToken = {});
std::optional<SingleStyleGlyphGridPageData> createGlyphGridPages(const std::optional<std::vector<ContentItem>>& content,
                                                                 const Configuration& gridConfiguration,
                                                                 const FontLexicon& fontLexicon,
                                                                 const CancellationCheck& cancelled);

// The same pages as createGlyphGridPages, built only as far as the configuration's page limit
// reaches: cells are made and measured for growing leading parts of the content until the pages
// within the limit can no longer change, so the cost follows the glyphs shown rather than the
// content. Without a page limit it is createGlyphGridPages.
std::optional<SingleStyleGlyphGridPageData> createFirstGlyphGridPages(const std::optional<std::vector<ContentItem>>& content,
                                                                      const Configuration& gridConfiguration,
                                                                      const FontLexicon& fontLexicon,
                                                                      const CancellationCheck& cancelled);

// The glyph characters of each content line: the items split at every line break (empty lines
// kept); without content, all glyph characters of the font.
std::vector<std::vector<GlyphCharacter>> contentLines(const std::optional<std::vector<ContentItem>>& content,
                                                      const FontLexicon& fontLexicon);

// Drops empty lists at the front while more than one remains; then, with more than one list,
// an empty list gets one placeholder (or is removed when there is none).
template <class Element>
void fillEmptyLines(std::vector<std::vector<Element>>& lists, const std::optional<Element>& placeholder) {
    size_t leading = 0;
    while (lists.size() - leading > 1 && lists[leading].empty()) ++leading;
    lists.erase(lists.begin(), lists.begin() + static_cast<ptrdiff_t>(leading));
    if (lists.size() <= 1) return;
    std::vector<std::vector<Element>> filled;
    filled.reserve(lists.size());
    for (auto& list : lists) {
        if (!list.empty()) {
            filled.push_back(std::move(list));
        } else if (placeholder) {
            filled.push_back({*placeholder});
        }
    }
    lists = std::move(filled);
}

}  // namespace kn::GridLayout

#include "app/glyphgrid/glyph_grid_pages.hpp"

#include <limits>

#include "app/foundation/console.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_characters.hpp"

namespace kn::GridLayout {

int64_t saturatingProduct(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<int64_t>::max();
    return product;
}

GridGeometry::GridGeometry(const Configuration& config) {
    const bool horizontal = writing_direction::isHorizontal(config.writingDirection);
    lineFlow = grid_flow_direction::fromWritingDirection(config.writingDirection);
    pageFlow = horizontal ? GridFlowDirection::verticalTTB
                          : (config.writingDirection == WritingDirection::verticalRTL ? GridFlowDirection::horizontalRTL
                                                                                       : GridFlowDirection::horizontalLTR);
    lineLength = horizontal ? config.layoutArea.width : config.layoutArea.height;
    pageLength = horizontal ? config.layoutArea.height : config.layoutArea.width;
    gutterAlongLine = gutterAlong(config.mainGutters, lineFlow);
    gutterBetweenLines = gutterAlong(config.mainGutters, pageFlow);
    const int64_t alongLine = horizontal ? config.columnQuantity : config.rowQuantity;
    const int64_t perPage = horizontal ? config.rowQuantity : config.columnQuantity;
    if (alongLine > 0) elementsPerLine = alongLine;
    if (perPage > 0) linesPerPage = perPage;
    switch (config.lineAlignment) {
        case GridLineAlignment::left: lineAnchor = KNHorizontalAlignment::left; break;
        case GridLineAlignment::right: lineAnchor = KNHorizontalAlignment::right; break;
        case GridLineAlignment::center:
        case GridLineAlignment::justified: lineAnchor = KNHorizontalAlignment::center; break;
    }
    elementAnchor = grid_element_alignment_position::absolute(config.elementAlignment.position);
    justify = grid_line_alignment::isJustified(config.lineAlignment);
}

std::vector<std::vector<GlyphCharacter>> contentLines(const std::optional<std::vector<ContentItem>>& content,
                                                      const FontLexicon& fontLexicon) {
    if (!content) return {glyphCharacters(fontLexicon.characterMap)};
    std::vector<std::vector<GlyphCharacter>> lines(1);
    for (const auto& item : *content) {
        if (const auto* character = item.glyphCharacter()) {
            lines.back().push_back(*character);
        } else {
            lines.emplace_back();
        }
    }
    return lines;
}

std::optional<SingleStyleGlyphGridPageData> createGlyphGridPages(const std::optional<std::vector<ContentItem>>& content,
                                                                 const Configuration& gridConfiguration,
                                                                 const FontLexicon& fontLexicon,
                                                                 std::stop_token stopToken) {
    return createGlyphGridPages(content, gridConfiguration, fontLexicon,
                                [&stopToken] { return stopToken.stop_requested(); });
}

std::optional<SingleStyleGlyphGridPageData> createGlyphGridPages(const std::optional<std::vector<ContentItem>>& content,
                                                                 const Configuration& gridConfiguration,
                                                                 const FontLexicon& fontLexicon,
                                                                 const CancellationCheck& cancelled) {
    console::printLine("createGlyphGridPages");
    Configuration config = gridConfiguration;
    config.reserveSpaceForSlantAtLayoutEdges(fontLexicon);

    std::vector<std::vector<Glyph>> lists;
    for (const auto& characters : contentLines(content, fontLexicon)) {
        auto& glyphs = lists.emplace_back();
        glyphs.reserve(characters.size());
        for (const auto& character : characters) {
            if (cancelled()) return std::nullopt;
            if (auto glyph = Glyph::make(character, fontLexicon, config)) glyphs.push_back(std::move(*glyph));
        }
    }
    if (cancelled()) return std::nullopt;

    fillEmptyLines(lists, Glyph::placeholder(fontLexicon, config));
    int64_t glyphCount = 0;
    for (const auto& list : lists) {
        for (const auto& glyph : list) glyphCount += glyph.isHidden ? 0 : 1;
    }

    auto pages = layOutPages(std::move(lists), config, true, cancelled);
    if (!pages) return std::nullopt;
    return SingleStyleGlyphGridPageData{std::move(*pages), glyphCount, std::move(config)};
}

std::optional<SingleStyleGlyphGridPageData> createFirstGlyphGridPages(const std::optional<std::vector<ContentItem>>& content,
                                                                      const Configuration& gridConfiguration,
                                                                      const FontLexicon& fontLexicon,
                                                                      const CancellationCheck& cancelled) {
    const std::optional<Glyph> placeholder = Glyph::placeholder(fontLexicon, gridConfiguration);
    // Without vertical metrics no cell is made; the whole build is as cheap.
    if (gridConfiguration.pageLimit <= 0 || !placeholder) {
        return createGlyphGridPages(content, gridConfiguration, fontLexicon, cancelled);
    }
    console::printLine("createGlyphGridPages");
    Configuration config = gridConfiguration;
    config.reserveSpaceForSlantAtLayoutEdges(fontLexicon);

    // Every cell of the whole build as its character, the hidden placeholders as none: a character
    // always makes a visible cell when the font has vertical metrics.
    const auto characters = contentLines(content, fontLexicon);
    std::vector<std::vector<const GlyphCharacter*>> slots;
    slots.reserve(characters.size());
    for (const auto& line : characters) {
        auto& list = slots.emplace_back();
        list.reserve(line.size());
        for (const auto& character : line) list.push_back(&character);
    }
    fillEmptyLines(slots, std::optional<const GlyphCharacter*>(nullptr));
    int64_t glyphCount = 0;
    size_t total = 0;
    for (const auto& list : slots) {
        total += list.size();
        for (const GlyphCharacter* character : list) glyphCount += character ? 1 : 0;
    }

    const GridGeometry geometry(config);
    std::vector<Glyph> made;  // the cells of the leading part, in content order
    for (size_t part = std::min<size_t>(64, total);; part = std::min(2 * part, total)) {
        size_t position = 0;
        std::vector<std::vector<Glyph>> lists;
        for (const auto& list : slots) {
            if (position >= part && !lists.empty()) break;
            auto& glyphs = lists.emplace_back();
            for (const GlyphCharacter* character : list) {
                if (position == part) break;
                if (position == made.size()) {
                    if (cancelled()) return std::nullopt;
                    made.push_back(character ? *Glyph::make(*character, fontLexicon, config) : *placeholder);
                }
                glyphs.push_back(made[position++]);
            }
        }
        if (part == total) {
            auto pages = layOutPages(std::move(lists), config, true, cancelled);
            if (!pages) return std::nullopt;
            return SingleStyleGlyphGridPageData{std::move(*pages), glyphCount, std::move(config)};
        }
        const auto lineCounts = breakLines(lists, geometry, cancelled);
        if (!lineCounts) return std::nullopt;
        auto pages = layOutPages(std::move(lists), config, true, cancelled);
        if (!pages) return std::nullopt;
        // Only the last line of the part may still grow; the pages are final once the line after
        // the last one they show is complete, as their breaks then no longer depend on what follows.
        if (pages->size() == static_cast<size_t>(config.pageLimit)) {
            const auto lastShown = static_cast<size_t>(pages->back().elements.back().id.index);
            if (lastShown + 2 < lineCounts->size()) {
                return SingleStyleGlyphGridPageData{std::move(*pages), glyphCount, std::move(config)};
            }
        }
    }
}

}  // namespace kn::GridLayout

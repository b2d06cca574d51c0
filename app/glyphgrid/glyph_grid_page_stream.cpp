#include "app/glyphgrid/glyph_grid_page_stream.hpp"

#include <algorithm>

#include "app/foundation/console.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/typography/font_lexicon.hpp"

namespace kn::GridLayout {

namespace {

Configuration adjustedToLexicon(const Configuration& configuration, const FontLexicon& lexicon, bool announce) {
    if (announce) console::printLine("createGlyphGridPages");
    Configuration adjusted = configuration;
    adjusted.reserveSpaceForSlantAtLayoutEdges(lexicon);
    // A page is drawn right after it is made: its labels are laid out once, for both.
    adjusted.keepsLabelLayouts = true;
    return adjusted;
}

}  // namespace

GlyphGridPageStream::GlyphGridPageStream(const std::optional<std::vector<ContentItem>>& content,
                                         const Configuration& gridConfiguration, const FontLexicon& fontLexicon,
                                         CancellationCheck cancelled, Announce announce)
    : lexicon_(fontLexicon),
      cancelled_(std::move(cancelled)),
      config_(adjustedToLexicon(gridConfiguration, fontLexicon, announce == Announce::yes)),
      geometry_(config_),
      characters_(contentLines(content, fontLexicon)),
      placeholder_(Glyph::placeholder(fontLexicon, config_)) {
    // Without vertical metrics no cell can be made: the grid is empty.
    if (!placeholder_) return;
    slots_.reserve(characters_.size());
    for (const auto& line : characters_) {
        auto& list = slots_.emplace_back();
        list.reserve(line.size());
        for (const auto& character : line) list.push_back(&character);
    }
    fillEmptyLines(slots_, std::optional<const GlyphCharacter*>(nullptr));
    for (const auto& list : slots_) {
        for (const GlyphCharacter* character : list) glyphCount_ += character ? 1 : 0;
    }
}

bool GlyphGridPageStream::cancelled() {
    if (!wasCancelled_ && cancelled_ && cancelled_()) wasCancelled_ = true;
    return wasCancelled_;
}

Glyph GlyphGridPageStream::cellAtCursor() {
    if (cellAhead_) {
        Glyph cell = std::move(*cellAhead_);
        cellAhead_.reset();
        return cell;
    }
    const GlyphCharacter* character = slots_[list_][position_];
    // With vertical metrics every character makes a cell (a missing one when the font lacks it).
    return character ? *Glyph::make(*character, lexicon_, config_) : *placeholder_;
}

std::optional<GlyphGridPageStream::GridLine> GlyphGridPageStream::nextLine() {
    while (list_ < slots_.size() && position_ == slots_[list_].size()) {
        ++list_;
        position_ = 0;
    }
    if (list_ == slots_.size() || cancelled()) return std::nullopt;
    const size_t available = slots_[list_].size() - position_;
    std::vector<Glyph> elements;
    if (geometry_.elementsPerLine) {
        const size_t count = std::min(available, static_cast<size_t>(*geometry_.elementsPerLine));
        elements.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            if (cancelled()) return std::nullopt;
            elements.push_back(cellAtCursor());
            ++position_;
        }
    } else {
        // Greedy, as the whole build breaks lines: the first cell always, each next while it fits.
        const auto extent = [this](const Glyph& cell) { return extentAlong(cell.reservedSpace, geometry_.lineFlow); };
        elements.push_back(cellAtCursor());
        ++position_;
        const double first = extent(elements.front());
        double remaining = first <= geometry_.lineLength ? geometry_.lineLength - first : -1;
        while (position_ < slots_[list_].size()) {
            if (cancelled()) return std::nullopt;
            Glyph cell = cellAtCursor();
            const double e = extent(cell);
            if (remaining < e + geometry_.gutterAlongLine) {
                cellAhead_ = std::move(cell);
                break;
            }
            remaining -= e + geometry_.gutterAlongLine;
            elements.push_back(std::move(cell));
            ++position_;
        }
    }
    const auto fixedCount = geometry_.elementsPerLine;
    const auto count = static_cast<int64_t>(elements.size());
    GridLine line = GridLine::measured(IndexID{linesMade_++}, std::move(elements), count, fixedCount, geometry_.lineFlow,
                                       config_.mainGutters, geometry_.lineLength, geometry_.lineAnchor,
                                       geometry_.justify && grid_flow_direction::isHorizontal(geometry_.lineFlow));
    line.placeElements(fixedCount, geometry_.lineLength, fixedCount ? geometry_.elementAnchor : geometry_.lineAnchor,
                       config_.fixedRowVerticalAlignmentOffset);
    return line;
}

std::optional<GlyphGridPageStream::GridLine> GlyphGridPageStream::takeLine() {
    if (lineAhead_) {
        std::optional<GridLine> line = std::move(lineAhead_);
        lineAhead_.reset();
        return line;
    }
    return nextLine();
}

std::optional<GlyphGridPageStream::GridPage> GlyphGridPageStream::next() {
    if (config_.pageLimit > 0 && pagesMade_ >= config_.pageLimit) return std::nullopt;
    if (cancelled()) return std::nullopt;
    // A page never begins with a line whose cells are all hidden: such lines are dropped.
    std::optional<GridLine> first = takeLine();
    while (first && first->isHidden()) first = takeLine();
    if (!first || cancelled()) return std::nullopt;

    std::vector<GridLine> lines;
    lines.push_back(std::move(*first));
    if (geometry_.linesPerPage) {
        const auto wanted = static_cast<size_t>(std::max<int64_t>(*geometry_.linesPerPage, 1));
        while (lines.size() < wanted) {
            auto line = takeLine();
            if (!line) break;
            lines.push_back(std::move(*line));
        }
    } else {
        const auto extent = [this](const GridLine& line) { return extentAlong(line.reservedSpace, geometry_.pageFlow); };
        const double head = extent(lines.front());
        double remaining = head <= geometry_.pageLength ? geometry_.pageLength - head : -1;
        for (auto line = takeLine(); line; line = takeLine()) {
            const double e = extent(*line);
            if (remaining < e + geometry_.gutterBetweenLines) {
                lineAhead_ = std::move(line);
                break;
            }
            remaining -= e + geometry_.gutterBetweenLines;
            lines.push_back(std::move(*line));
        }
    }
    if (cancelled()) return std::nullopt;

    const auto count = static_cast<int64_t>(lines.size());
    GridPage page = GridPage::measured(IndexID{pagesMade_++}, std::move(lines), count, geometry_.linesPerPage,
                                       geometry_.pageFlow, config_.mainGutters, geometry_.pageLength,
                                       geometry_.lineAnchor,
                                       geometry_.justify && grid_flow_direction::isHorizontal(geometry_.pageFlow));
    page.placeElements(geometry_.linesPerPage, geometry_.pageLength,
                       geometry_.linesPerPage ? geometry_.elementAnchor : geometry_.lineAnchor,
                       config_.fixedRowVerticalAlignmentOffset);
    const double free = config_.layoutArea.width - page.reservedSpace.width;
    double x = free * anchorFraction(geometry_.lineAnchor);
    if (config_.columnQuantity > 0 && geometry_.pageFlow == GridFlowDirection::horizontalLTR) x = 0;
    if (config_.columnQuantity > 0 && geometry_.pageFlow == GridFlowDirection::horizontalRTL) x = free;
    page.position = Point{x, 0};
    return page;
}

}  // namespace kn::GridLayout

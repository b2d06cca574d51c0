#pragma once
// The steps that glyph grid page builders share, generic over the elements of a line (glyph cells
// or clusters): greedy and fixed line breaking, line assembly, page breaking, the page limit,
// page assembly and the place of each page in the layout area.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_containers.hpp"

namespace kn::GridLayout {

// Answers whether the calling task was cancelled; read at every check of the builders.
using CancellationCheck = std::function<bool()>;

// a × b, saturating at the largest 64-bit integer (both at least 0).
int64_t saturatingProduct(int64_t a, int64_t b);

// The flows, lengths, gutters and fixed counts of a configuration's writing direction.
struct GridGeometry {
    GridFlowDirection lineFlow;
    GridFlowDirection pageFlow;
    double lineLength;
    double pageLength;
    double gutterAlongLine;
    double gutterBetweenLines;
    std::optional<int64_t> elementsPerLine;  // none: as many as fit
    std::optional<int64_t> linesPerPage;
    KNHorizontalAlignment lineAnchor;     // the absolute alignment of the line alignment
    KNHorizontalAlignment elementAnchor;  // the absolute alignment of the element alignment
    bool justify;

    explicit GridGeometry(const Configuration& config);
};

// How many of the items from `first` on fill one line of `length`: the first always, each next
// while the remaining length holds its extent and the gutter.
template <class Item, class Extent>
size_t greedyCount(const std::vector<Item>& items, size_t first, double length, double gutter, Extent extent) {
    double remaining = extent(items[first]) <= length ? length - extent(items[first]) : -1;
    size_t count = 1;
    for (size_t i = first + 1; i < items.size(); ++i) {
        const double e = extent(items[i]);
        if (remaining < e + gutter) break;
        remaining -= e + gutter;
        ++count;
    }
    return count;
}

// The element count of each line of the lists (each list starts a new line): fixed counts, or as
// many as fit; none when cancelled.
template <class Element>
std::optional<std::vector<size_t>> breakLines(const std::vector<std::vector<Element>>& lists, const GridGeometry& geometry,
                                              const CancellationCheck& cancelled) {
    const auto extentOnLine = [&](const Element& e) { return extentAlong(e.reservedSpace, geometry.lineFlow); };
    std::vector<size_t> lineCounts;
    for (const auto& list : lists) {
        if (cancelled()) return std::nullopt;
        if (geometry.elementsPerLine) {
            const auto n = static_cast<size_t>(*geometry.elementsPerLine);
            for (size_t full = list.size() / n; full > 0; --full) lineCounts.push_back(n);
            if (list.size() % n) lineCounts.push_back(list.size() % n);
            continue;
        }
        for (size_t first = 0; first < list.size();) {
            if (cancelled()) return std::nullopt;
            const size_t count = greedyCount(list, first, geometry.lineLength, geometry.gutterAlongLine, extentOnLine);
            lineCounts.push_back(count);
            first += count;
        }
    }
    return lineCounts;
}

// The pages of element lists (each list starts a new line), or none when cancelled.
// `cutBeforeLayout` keeps only the lines the page limit can show before lines are built, when
// the lines per page are fixed and no element is hidden.
template <class Element>
std::optional<std::vector<Page<Line<Element>>>> layOutPages(std::vector<std::vector<Element>> lists,
                                                            const Configuration& config, bool cutBeforeLayout,
                                                            const CancellationCheck& cancelled) {
    using GridLine = Line<Element>;
    using GridPage = Page<GridLine>;
    const GridGeometry geometry(config);

    // Line breaking.
    std::optional<std::vector<size_t>> brokenLines = breakLines(lists, geometry, cancelled);
    if (!brokenLines) return std::nullopt;
    std::vector<size_t> lineCounts = std::move(*brokenLines);
    std::vector<Element> sequence;
    for (auto& list : lists) {
        sequence.insert(sequence.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    }

    if (cutBeforeLayout && config.pageLimit > 0 && geometry.linesPerPage &&
        std::none_of(sequence.begin(), sequence.end(), [](const Element& e) { return element::isHidden(e); })) {
        const int64_t shown = saturatingProduct(config.pageLimit, *geometry.linesPerPage);
        if (static_cast<uint64_t>(shown) < lineCounts.size()) {
            lineCounts.resize(static_cast<size_t>(shown));
            size_t kept = 0;
            for (size_t count : lineCounts) kept += count;
            sequence.erase(sequence.begin() + static_cast<ptrdiff_t>(kept), sequence.end());
        }
    }
    if (cancelled()) return std::nullopt;

    // Line assembly.
    const auto elementFixedCount = geometry.elementsPerLine;
    const KNHorizontalAlignment elementAnchor = elementFixedCount ? geometry.elementAnchor : geometry.lineAnchor;
    std::vector<GridLine> lines;
    lines.reserve(lineCounts.size());
    size_t next = 0;
    for (size_t count : lineCounts) {
        if (cancelled()) return std::nullopt;
        std::vector<Element> elements(std::make_move_iterator(sequence.begin() + static_cast<ptrdiff_t>(next)),
                                      std::make_move_iterator(sequence.begin() + static_cast<ptrdiff_t>(next + count)));
        next += count;
        GridLine line = GridLine::measured(
            IndexID{static_cast<int64_t>(lines.size())}, std::move(elements), static_cast<int64_t>(count),
            elementFixedCount, geometry.lineFlow, config.mainGutters, geometry.lineLength, geometry.lineAnchor,
            geometry.justify && grid_flow_direction::isHorizontal(geometry.lineFlow));
        line.placeElements(elementFixedCount, geometry.lineLength, elementAnchor, config.fixedRowVerticalAlignmentOffset);
        lines.push_back(std::move(line));
    }
    if (cancelled()) return std::nullopt;

    // Page breaking.
    const auto extentOnPage = [&](const GridLine& line) { return extentAlong(line.reservedSpace, geometry.pageFlow); };
    std::vector<size_t> pageCounts;
    std::vector<GridLine> pagedLines;
    for (size_t first = 0; first < lines.size();) {
        if (cancelled()) return std::nullopt;
        while (first < lines.size() && lines[first].isHidden()) ++first;
        if (first == lines.size()) break;
        size_t count = 0;
        if (geometry.linesPerPage) {
            count = std::min(lines.size() - first, static_cast<size_t>(std::max<int64_t>(*geometry.linesPerPage, 1)));
        } else {
            count = greedyCount(lines, first, geometry.pageLength, geometry.gutterBetweenLines, extentOnPage);
        }
        for (size_t i = first; i < first + count; ++i) pagedLines.push_back(std::move(lines[i]));
        pageCounts.push_back(count);
        first += count;
    }

    if (config.pageLimit > 0 && static_cast<uint64_t>(config.pageLimit) < pageCounts.size()) {
        pageCounts.resize(static_cast<size_t>(config.pageLimit));
    }
    if (cancelled()) return std::nullopt;

    // Page assembly.
    const KNHorizontalAlignment lineAnchor = geometry.linesPerPage ? geometry.elementAnchor : geometry.lineAnchor;
    std::vector<GridPage> pages;
    pages.reserve(pageCounts.size());
    next = 0;
    for (size_t count : pageCounts) {
        if (cancelled()) return std::nullopt;
        std::vector<GridLine> pageLines(std::make_move_iterator(pagedLines.begin() + static_cast<ptrdiff_t>(next)),
                                        std::make_move_iterator(pagedLines.begin() + static_cast<ptrdiff_t>(next + count)));
        next += count;
        GridPage page = GridPage::measured(IndexID{static_cast<int64_t>(pages.size())}, std::move(pageLines),
                                           static_cast<int64_t>(count), geometry.linesPerPage, geometry.pageFlow,
                                           config.mainGutters, geometry.pageLength, geometry.lineAnchor,
                                           geometry.justify && grid_flow_direction::isHorizontal(geometry.pageFlow));
        page.placeElements(geometry.linesPerPage, geometry.pageLength, lineAnchor, config.fixedRowVerticalAlignmentOffset);
        const double free = config.layoutArea.width - page.reservedSpace.width;
        double x = free * anchorFraction(geometry.lineAnchor);
        if (config.columnQuantity > 0 && geometry.pageFlow == GridFlowDirection::horizontalLTR) x = 0;
        if (config.columnQuantity > 0 && geometry.pageFlow == GridFlowDirection::horizontalRTL) x = free;
        page.position = Point{x, 0};
        pages.push_back(std::move(page));
    }
    if (cancelled()) return std::nullopt;
    return pages;
}

}  // namespace kn::GridLayout

/*
 * Turns slots into rectangles within the content area. slotFrames picks the course: a grid when
 * the config arranges rows or columns, else the full area for every slot. gridFrames counts the
 * rows and columns, gets their sizes from sizesAlong, adds sizes, gutters and label bands up to
 * offsets, and then reads each slot's frame off by its indices. The helpers in paginator_detail
 * also look up arrangements, gutters and slot texts for other paginator code, such as the merging
 * of ongoing text.
 */
#include <algorithm>
#include <set>

#include "app/foundation/console.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

namespace paginator_detail {

// The result points into config.arrangements, so it holds just as long as the config lives and
// that list is not changed. With several arrangements of one kind the first wins.
const LayoutArrangementWithAttributes* firstArrangement(const TextLayoutConfig& config, LayoutArrangement kind) {
    for (const auto& arrangement : config.arrangements) {
        if (arrangement.kind == kind) return &arrangement;
    }
    return nullptr;
}

// Returns a reference, so the case without an arrangement needs a list that outlives the call; the
// static one serves for that. A sizing without fixed options is taken to have fitted ones.
const std::vector<double>& gutters(const LayoutArrangementWithAttributes* arrangement) {
    static const std::vector<double> none;
    if (!arrangement) return none;
    if (const auto* fixed = arrangement->slotSizing.fixedOptions()) return fixed->gutters;
    return arrangement->slotSizing.fittedOptions()->gutters;
}

// Counts different values, not the highest index: 0, 1 and 4 give 3. The result is at least 1, so
// callers can divide by it and subscript with it.
int64_t distinctCount(const std::vector<TextBoxSlot>& slots, LayoutArrangement key) {
    std::set<int64_t> indices;
    for (const auto& slot : slots) indices.insert(slot.index(key));
    return std::max<int64_t>(1, static_cast<int64_t>(indices.size()));
}

// A style whose id has no text of its own falls back to the first processed text. Null means that
// the content is not repeated or holds no processed text, and callers must test for it.
const ProcessedContent* slotText(const TextBoxStyle& style, const LayoutContent& content) {
    if (!content.isRepeated() || content.processed().empty()) return nullptr;
    if (const auto* own = content.processed(style.fontDescriptor.id)) return own;
    return &content.processed().front().second;
}

int64_t originalEnd(const TextPositionMapping& mapping, int64_t processedEnd) {
    return mapping.originalIndex(processedEnd);
}

void warn(const std::string& message) { console::printLine("⚠️ " + message); }

}  // namespace paginator_detail

using namespace paginator_detail;

namespace {

// The height kept free above a row for its label: a label 12 high with a gap of 4 takes 16. A row
// without an entry takes nothing.
double rowBand(const LabelLayoutContext* context, int64_t row) {
    if (!context) return 0;
    auto it = context->rowBands().find(row);
    return it == context->rowBands().end() ? 0 : it->second.labelHeight + it->second.gap;
}

double bandTotal(const LabelLayoutContext* context, int64_t rowCount) {
    double total = 0;
    for (int64_t r = 0; r < rowCount; ++r) total += rowBand(context, r);
    return total;
}

// Gutters lie between neighbours, so a count of 3 adds two of them and a count of 1 adds none.
double gutterSum(const std::vector<double>& list, int64_t count) {
    double sum = 0;
    for (int64_t i = 0; i + 1 < count; ++i) sum += gutter(list, i);
    return sum;
}

// The sizes of the rows or columns of a grid: the given sizes, else the arrangement's explicit
// sizes (the last repeating), else equal shares of the room.
std::vector<double> sizesAlong(int64_t count, const std::vector<double>& given,
                               const LayoutArrangementWithAttributes* arrangement, double room) {
    // Given and explicit sizes ignore the room: one explicit size of 200 makes three columns 600
    // wide, even in a room of 500. Without them a room of 470 gives three columns 156.67 each.
    const auto* fixed = arrangement ? arrangement->slotSizing.fixedOptions() : nullptr;
    std::vector<double> sizes(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        if (!given.empty()) {
            sizes[static_cast<size_t>(i)] = clampedSize(given, i);
        } else if (fixed && !fixed->explicitSizes.empty()) {
            sizes[static_cast<size_t>(i)] = clampedSize(fixed->explicitSizes, i);
        } else {
            sizes[static_cast<size_t>(i)] = room / static_cast<double>(count);
        }
    }
    return sizes;
}

}  // namespace

std::vector<SlotFrame> TextLayoutPaginator::slotFrames(const std::vector<TextBoxSlot>& slots,
                                                       const TextLayoutConfig& config,
                                                       const LabelLayoutContext* labelContext) {
    if (slots.empty()) return {};
    const auto* rows = firstArrangement(config, LayoutArrangement::rows);
    const auto* columns = firstArrangement(config, LayoutArrangement::columns);
    const Size area = config.layoutArea();
    // The two empty lists leave the sizes to the arrangements.
    if (rows || columns) return gridFrames(slots, rows, columns, {}, {}, labelContext, area.width, area.height);
    std::vector<SlotFrame> frames;
    // With neither rows nor columns the slots lie on top of one another, each with the same frame.
    for (const auto& slot : slots) frames.push_back({slot, {0, 0, area.width, area.height}});
    return frames;
}

std::vector<SlotFrame> TextLayoutPaginator::gridFrames(const std::vector<TextBoxSlot>& slots,
                                                       const LayoutArrangementWithAttributes* rows,
                                                       const LayoutArrangementWithAttributes* columns,
                                                       const std::vector<double>& columnWidths,
                                                       const std::vector<double>& rowHeights,
                                                       const LabelLayoutContext* labelContext, double contentWidth,
                                                       double contentHeight) {
    if (slots.empty()) return {};
    const int64_t rowCount = rows ? distinctCount(slots, LayoutArrangement::rows) : 1;
    int64_t columnCount = 1;
    if (columns) {
        columnCount = distinctCount(slots, LayoutArrangement::columns);
        const auto* fixed = columns->slotSizing.fixedOptions();
        // Without rows, a fixed column grid keeps its full number of columns when slots are few:
        // two slots with slotsPerPage 3 leave the third column empty. More distinct indices than
        // slotsPerPage widen the grid instead.
        if (!rows && fixed && fixed->slotsPerPage > 0) columnCount = std::max(columnCount, fixed->slotsPerPage);
    }
    const auto& rowGutters = gutters(rows);
    const auto& columnGutters = gutters(columns);
    // Label bands belong to rows, so a grid of columns alone ignores the label context.
    const bool bands = rows && labelContext;
    const double bandSum = bands ? bandTotal(labelContext, rowCount) : 0;

    // Gutters and bands come off first, so equal shares plus gutters and bands fill the height
    // exactly.
    const auto heights = sizesAlong(rowCount, rowHeights, rows, contentHeight - gutterSum(rowGutters, rowCount) - bandSum);
    const auto widths = sizesAlong(columnCount, columnWidths, columns, contentWidth - gutterSum(columnGutters, columnCount));
    std::vector<double> rowY(static_cast<size_t>(rowCount));
    double y = 0;
    for (int64_t r = 0; r < rowCount; ++r) {
        // The band is added before the row's top is stored, which puts the label above the row.
        // Two rows 100 high with bands of 16 and a gutter of 10 start at 16 and at 16 + 100 + 10 +
        // 16 = 142.
        if (bands) y += rowBand(labelContext, r);
        rowY[static_cast<size_t>(r)] = y;
        y += heights[static_cast<size_t>(r)] + gutter(rowGutters, r);
    }
    std::vector<double> columnX(static_cast<size_t>(columnCount));
    double x = 0;
    for (int64_t c = 0; c < columnCount; ++c) {
        columnX[static_cast<size_t>(c)] = x;
        x += widths[static_cast<size_t>(c)] + gutter(columnGutters, c);
    }
    std::vector<SlotFrame> frames;
    frames.reserve(slots.size());
    for (const auto& slot : slots) {
        // Indices may have gaps, as with 0, 1 and 4 in three columns, so they are wrapped into the
        // range of the count before they subscript the offsets.
        const auto r = static_cast<size_t>(wrapped(slot.index(LayoutArrangement::rows), rowCount));
        const auto c = static_cast<size_t>(wrapped(slot.index(LayoutArrangement::columns), columnCount));
        frames.push_back({slot, {columnX[c], rowY[r], widths[c], heights[r]}});
    }
    return frames;
}

// Gives the same heights as gridFrames does for fixed rows, because gutters and bands are taken
// off in the same way. An empty result means that the rows have no fixed sizing.
std::vector<double> TextLayoutPaginator::fixedRowHeights(const std::vector<TextBoxSlot>& slots,
                                                         const LayoutArrangementWithAttributes* rows,
                                                         const LabelLayoutContext* labelContext, double contentHeight) {
    const auto* fixed = rows ? rows->slotSizing.fixedOptions() : nullptr;
    if (!fixed) return {};
    const int64_t rowCount = distinctCount(slots, LayoutArrangement::rows);
    const double bands = labelContext ? bandTotal(labelContext, rowCount) : 0;
    return sizesAlong(rowCount, {}, rows, contentHeight - gutterSum(fixed->gutters, rowCount) - bands);
}

// One index per slot, in slot order and with duplicates kept, so position i of the result belongs
// to slots[i].
std::vector<int64_t> TextLayoutPaginator::valueIndices(const std::vector<TextBoxSlot>& slots, const std::string& key) {
    std::vector<int64_t> indices;
    for (const auto& slot : slots) indices.push_back(slot.index(key));
    return indices;
}

}  // namespace kn

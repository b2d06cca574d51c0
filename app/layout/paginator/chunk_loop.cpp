/*
 * Lays out content that has been divided into chunks, either paginating each chunk separately or
 * stacking chunks below one another on shared pages. When stacking, each chunk is laid out as if
 * it had a page to itself, then its boxes are moved down into a pending page, which is delivered
 * once the next chunk does not fit. Both ways hand their pages to the same delivery, whose count
 * and limit decide page numbers and when to stop.
 */
#include <algorithm>
#include <set>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

using namespace paginator_detail;

namespace {

LayoutContent chunkContent(const LayoutContent& content, const IndexRange& chunk) {
    return content.isContinuous() ? content.sliceContinuous(chunk.lowerBound, chunk.upperBound)
                                  : content.slice(chunk.lowerBound, chunk.upperBound);
}

}  // namespace

// Takes the first entry of the first arrangement that has gutters, whatever its kind; stackChunks
// uses it as the gap between chunks.
double TextLayoutPaginator::firstGutter(const TextLayoutConfig& config) {
    for (const auto& arrangement : config.arrangements) {
        const auto& list = gutters(&arrangement);
        if (!list.empty()) return list.front();
    }
    return 0;
}

TextLayoutPaginator::PageLayoutResult TextLayoutPaginator::layoutChunk(const std::vector<TextBoxSlot>& slots,
                                                                       const TextLayoutConfig& config,
                                                                       const LayoutContent& content,
                                                                       TypesettingEngine& engine,
                                                                       const LabelLayoutContext* labelContext) {
    if (config.contentMode == ContentMode::continuous) {
        return layoutPage(slots, config, content, engine, 0, labelContext, false);
    }
    PageLayoutResult result;
    result.pages = layoutPages(slots, config, content, engine, 0, labelContext);
    result.pagesMade = static_cast<int64_t>(result.pages.size());
    return result;
}

void TextLayoutPaginator::paginateChunks(std::vector<IndexRange> chunks, const TextLayoutConfig& config,
                                         const LayoutContent& content, const std::vector<SlotBatch>& batches,
                                         bool continues, TypesettingEngine& engine, PageDelivery& delivery,
                                         bool allSlotsPerPage, const std::vector<TextBoxSlot>& slots) {
    // With character granularity, trailing whitespace stays part of the chunk. The chunks are a
    // copy, so trimming leaves the caller's ranges alone.
    if (config.contentLimit.granularity != ContentGranularity::character) {
        for (auto& chunk : chunks) chunk = trimmingTrailingWhitespace(chunk, content.originalText());
    }
    if (!config.contentLimit.chunksStartNewPages) {
        stackChunks(chunks, config, content, slots, engine, delivery);
        return;
    }
    for (const auto& chunk : chunks) {
        const auto part = chunkContent(content, chunk);
        if (!part.originalText().empty()) {
            paginateBatches(part, config, batches, continues, engine, delivery, allSlotsPerPage, slots);
        }
        if (delivery.limitReached()) return;
    }
}

void TextLayoutPaginator::stackChunks(const std::vector<IndexRange>& chunks, const TextLayoutConfig& config,
                                      const LayoutContent& content, const std::vector<TextBoxSlot>& slots,
                                      TypesettingEngine& engine, PageDelivery& delivery) {
    const Size area = config.layoutArea();
    const double usable = area.height;
    const double gap = firstGutter(config);
    const auto* rows = firstArrangement(config, LayoutArrangement::rows);
    // 0 stands for no limit, which also covers fixed rows and a layout without rows.
    const int64_t rowLimit = rows && rows->slotSizing.isFitted() ? rows->slotSizing.fittedOptions()->maxSlotsPerPage : 0;
    std::vector<LayoutTextBox> pending;
    double offset = 0;
    int64_t rowsUsed = 0;
    bool ended = false;
    // Delivers the pending page, if any, and resets the stacking state for a new one. The clear is
    // needed after the move as well as when the limit has been reached, where the boxes are
    // dropped. A refused delivery sets ended, which callers must check before adding more.
    auto closePending = [&] {
        if (!pending.empty() && !delivery.limitReached()) {
            if (!delivery.deliver({delivery.count(), std::move(pending)})) ended = true;
        }
        pending.clear();
        offset = 0;
        rowsUsed = 0;
    };
    for (const auto& chunk : chunks) {
        if (ended || delivery.limitReached()) return;
        const auto part = chunkContent(content, chunk);
        if (part.originalText().empty()) continue;
        auto laidOut = layoutChunk(slots, config, part, engine, delivery.labelContext);
        if (laidOut.pages.empty()) continue;
        auto& first = laidOut.pages.front();
        double height = 0;
        std::set<int64_t> chunkRowSet;
        for (const auto& box : first.textBoxes) {
            // Measures to the bottom of the lowest box, from the top of the page. Rows are counted
            // by distinct index, so two columns side by side in row 0 count as one row.
            height = std::max(height, box.frame.origin.y + box.frame.size.height);
            chunkRowSet.insert(box.slot.index(LayoutArrangement::rows));
        }
        const auto chunkRows = static_cast<int64_t>(chunkRowSet.size());
        // With 700 usable, a chunk of 250 at offset 500 starts a new page, while one of 200 still
        // fits. The test for pending boxes lets a chunk taller than the page go on an empty one
        // instead of closing pages for nothing.
        if (!pending.empty() && offset + height > usable) closePending();
        // With a limit of 3 and 2 rows used, a chunk of 2 rows moves to a new page. A chunk that
        // alone exceeds the limit is still placed whole.
        if (rowLimit > 0 && !pending.empty() && rowsUsed + chunkRows > rowLimit) closePending();
        if (ended) return;
        for (auto& box : first.textBoxes) {
            // The offset is read after the possible closes above, so on a new page it is 0.
            box.frame.origin.y += offset;
            pending.push_back(std::move(box));
        }
        rowsUsed += chunkRows;
        const double next = offset + height + gap;
        // Only the first page of a longer chunk shares space with earlier chunks. Its other pages
        // are delivered as they are, and the next chunk starts on a new page even if the last one
        // has room left.
        if (laidOut.pages.size() >= 2) {
            closePending();
            for (size_t p = 1; p < laidOut.pages.size(); ++p) {
                if (ended || delivery.limitReached()) return;
                auto& page = laidOut.pages[p];
                // Replaces the number from the chunk's own layout so that pages count on across
                // chunks.
                page.pageIndex = delivery.count();
                if (!delivery.deliver(std::move(page))) return;
            }
        } else {
            offset = next;
            // The gap counts here: at offset 480, a chunk of 210 with a gap of 12 gives 702, which
            // closes a page of 700.
            if (offset >= usable) closePending();
        }
    }
    // Delivers the last, partly filled page.
    if (!ended) closePending();
}

}  // namespace kn

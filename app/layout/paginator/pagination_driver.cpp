/*
 * Takes a layout request from config to finished pages. It settles which slots, config and text
 * apply, cuts the text into the portions the content limit asks for, and sends them to
 * paginateBatches or paginateChunks. Both deliver into one PageDelivery, which fills the lists
 * that paginate returns. A config with nothing but ongoing text takes a shorter way, and the
 * overload without a label context tries to build one before it enters the main one.
 */
#include <algorithm>

#include "app/layout/paginator/text_layout_paginator.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

using namespace paginator_detail;

// Cuts the text into consecutive ranges, each ending where the slots' fitted ends for `lines`
// lines agree. The ranges leave no gap between them, and an empty text gives none.
std::vector<IndexRange> TextLayoutPaginator::lineChunks(const std::vector<TextBoxSlot>& slots,
                                                        const TextLayoutConfig& config, const LayoutContent& content,
                                                        TypesettingEngine& engine, int64_t lines) {
    const std::u16string& text = content.originalText();
    const auto length = static_cast<int64_t>(text.size());
    std::vector<IndexRange> ranges;
    if (length <= 0) return ranges;
    lines = std::max<int64_t>(1, lines);
    for (int64_t position = 0;;) {
        // The slice starts at `position`, so the end found is relative to it: at position 120 an
        // end of 80 gives 200.
        const auto rest = content.slice(position, length);
        const auto end = commonEndIndex(fittedEndIndices(slots, config, rest, engine, lines),
                                        ContentGranularity::character, rest.originalText());
        int64_t next = 0;
        if (end && *end > 0) {
            // A chunk ends between two characters, never inside one.
            next = position + *end;
            if (next < length && !unicode::isGraphemeBoundary(text, static_cast<size_t>(next))) {
                next = static_cast<int64_t>(unicode::graphemeBoundaryAtOrBefore(text, static_cast<size_t>(next)));
                if (next <= position) next = 0;
            }
        }
        // With no usable end, or one that fell back to `position`, one whole character is taken,
        // so that each turn moves forward and the loop ends.
        if (next <= position) next = static_cast<int64_t>(unicode::graphemeBoundaryAfter(text, static_cast<size_t>(position)));
        next = std::min(next, length);
        if (position >= next) break;
        ranges.push_back({position, next});
        if (next >= length) break;
        position = next;
    }
    return ranges;
}

std::vector<LayoutPage> TextLayoutPaginator::paginate(const TextLayoutConfig& config, const LayoutContent& content,
                                                      TypesettingEngine& engine, const LabelLayoutContext* labelContext,
                                                      const PageCallback& onPageReady, std::stop_token stop) {
    std::vector<LayoutPage> pages;
    std::vector<LayoutPage> labelled;
    PageDelivery delivery{pages, config.pageLimit, labelContext, labelContext ? &labelled : nullptr, onPageReady, stop};
    // Moves the list out, so it may be called only once, as the last step.
    auto result = [&] { return labelContext ? std::move(labelled) : std::move(pages); };

    if (config.arrangements.size() == 1 && config.arrangements.front().kind == LayoutArrangement::ongoingText) {
        for (auto& page : paginateOngoingText(config, content, engine)) {
            if (!delivery.deliver(std::move(page))) break;
        }
        return result();
    }

    auto slots = orderedSlots(config);
    std::optional<OngoingTextMergeResult> merged;
    if (firstArrangement(config, LayoutArrangement::ongoingText)) {
        merged = mergeOngoingText(slots, config, content, engine);
        slots = merged->mergedSlots;
    }
    // After a merge, slots, config and text belong together: from here on use `cfg` and `text`,
    // not the parameters. Both refer into `merged`, which must stay alive and unchanged until the
    // pages are made.
    const TextLayoutConfig& cfg = merged ? merged->mergedConfig : config;
    const LayoutContent& text = merged ? merged->mergedContent : content;
    delivery.pageLimit = cfg.pageLimit;
    const auto batches = slotBatches(slots, cfg);
    const auto& limit = cfg.contentLimit;
    const bool continues = limit.mode == ContentLimit::Mode::atATime;
    const bool allSlotsPerPage = continues && !limit.chunksStartNewPages;
    auto whole = [&](const LayoutContent& part) {
        paginateBatches(part, cfg, batches, continues, engine, delivery, allSlotsPerPage, slots);
    };
    auto dispatch = [&](std::vector<IndexRange> ranges) {
        paginateChunks(std::move(ranges), cfg, text, batches, continues, engine, delivery, allSlotsPerPage, slots);
    };

    if (continues) {
        if (!limit.count) {
            whole(text);
        } else if (limit.granularity == ContentGranularity::line) {
            // Continuous text flows on from wherever the last page ended, so no ranges are
            // measured ahead. Other content is cut into line ranges first, which takes a layout of
            // its own for each range.
            if (text.isContinuous()) {
                whole(text);
            } else {
                dispatch(lineChunks(slots, cfg, text, engine, *limit.count));
            }
        } else {
            dispatch(unitRanges(text.originalText(), limit.granularity, *limit.count));
        }
    } else if (!limit.count || limit.granularity == ContentGranularity::line) {
        whole(text);
    } else {
        const auto ranges = unitRanges(text.originalText(), limit.granularity, *limit.count);
        // Without carrying on, only the first range is laid out; if there is none, no page is
        // made.
        if (!ranges.empty()) {
            auto first = ranges.front();
            // A character limit keeps its exact count, trailing whitespace included; the other
            // units lose it.
            if (limit.granularity != ContentGranularity::character) {
                first = trimmingTrailingWhitespace(first, text.originalText());
            }
            whole(text.isContinuous() ? text.sliceContinuous(first.lowerBound, first.upperBound)
                                      : text.slice(first.lowerBound, first.upperBound));
        }
    }
    return result();
}

std::vector<LayoutPage> TextLayoutPaginator::paginate(const TextLayoutConfig& config, const LayoutContent& content,
                                                      TypesettingEngine& engine, const PageCallback& onPageReady) {
    const auto labelContext = LabelLayoutContext::make(config, engine, content.originalText());
    // The inner call gets only a raw pointer, so `labelContext` must live until it returns. Layout
    // then follows the context's inner config instead of `config`.
    if (labelContext) return paginate(labelContext->innerConfig(), content, engine, labelContext.get(), onPageReady);
    return paginate(config, content, engine, nullptr, onPageReady);
}

}  // namespace kn

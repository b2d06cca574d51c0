#include <algorithm>
#include <map>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

using namespace paginator_detail;

namespace {

// Hands the pages made so far to the sink, if there is one; false when it wants no more.
bool handOver(std::vector<LayoutPage>& pages, const std::function<bool(LayoutPage)>& sink) {
    if (!sink) return true;
    bool more = true;
    for (auto& page : pages) {
        if (more && !sink(std::move(page))) more = false;
    }
    pages.clear();
    return more;
}

struct SlotOverflow {
    TextBoxSlot slot;
    TextBoxStyle style;
    // The slot's whole processed text, kept by the layout content for the whole run: a page
    // carries a reference, never a copy of a long text and its position table.
    const ProcessedContent* remainingContent = nullptr;
    int64_t startIndex = 0;             // where the next page continues
};

bool isLeadingSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Overflow by slot, in the order the slots were met.
using OverflowTable = std::vector<SlotOverflow>;

const SlotOverflow* overflowOf(const OverflowTable& table, const TextBoxSlot& slot) {
    for (const auto& overflow : table) {
        if (overflow.slot == slot) return &overflow;
    }
    return nullptr;
}

void putOverflow(OverflowTable& table, SlotOverflow overflow) {
    for (auto& existing : table) {
        if (existing.slot == overflow.slot) {
            existing = std::move(overflow);
            return;
        }
    }
    table.push_back(std::move(overflow));
}

LayoutTextBox makeBox(const TextBoxSlot& slot, const Rect& frame, const TextBoxStyle& style,
                      const text::AttributedString& shown, std::optional<int64_t> effectiveEnd) {
    auto box = contentBox(slot, frame, style, shown);
    box.effectiveEndIndex = effectiveEnd;
    return box;
}

// The lower bound of an original position in a processed text, at most its length.
int64_t processedEnd(const ProcessedContent& processed, int64_t originalPosition) {
    const auto length = static_cast<int64_t>(processed.attributedString->length());
    return std::min(processed.textPositionMapping.processedIndex(originalPosition), length);
}

class PageTypesetter {
public:
    PageTypesetter(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config, const LayoutContent& content,
                   TypesettingEngine& engine, const LabelLayoutContext* labelContext)
        : slots_(slots), config_(config), content_(content), engine_(engine), labelContext_(labelContext) {
        rows_ = firstArrangement(config, LayoutArrangement::rows);
        columns_ = firstArrangement(config, LayoutArrangement::columns);
        columnsFitted_ = columns_ && columns_->slotSizing.isFitted();
        lineLimit_ = config.lineLimit();
        carries_ = config.contentLimit.mode == ContentLimit::Mode::atATime;
    }

    // The frames of a page; fitted columns are measured on the texts each slot has left.
    template <class MeasuringText>
    std::vector<SlotFrame> frames(MeasuringText measuringText) {
        if (!columnsFitted_) return TextLayoutPaginator::slotFrames(slots_, config_, labelContext_);
        const Size area = config_.layoutArea();
        const int64_t columnCount = distinctCount(slots_, LayoutArrangement::columns);
        const auto heights = TextLayoutPaginator::fixedRowHeights(slots_, rows_, labelContext_, area.height);
        std::vector<double> widths(static_cast<size_t>(columnCount), 0);
        for (const auto& slot : slots_) {
            const auto* style = config_.textBoxStyles.find(slot);
            if (!style) continue;
            auto text = measuringText(slot, *style);
            if (!text || text->empty()) continue;
            const auto c = static_cast<size_t>(wrapped(slot.index(LayoutArrangement::columns), columnCount));
            const int64_t r = slot.index(LayoutArrangement::rows);
            const double h =
                r >= 0 && r < static_cast<int64_t>(heights.size()) ? heights[static_cast<size_t>(r)] : area.height;
            const auto result = engine_.typeset(*text, {area.width, h}, lineLimit_, style->writingDirection);
            widths[c] = std::max(widths[c], result.usedSize.width);
        }
        return TextLayoutPaginator::gridFrames(slots_, rows_, columns_, widths, {}, labelContext_, area.width,
                                               area.height);
    }

    std::vector<LayoutPage> run(int64_t pageIndex, std::stop_token stop, const std::function<bool(LayoutPage)>& sink) {
        std::vector<LayoutPage> pages;
        OverflowTable overflow = firstPage(pages, pageIndex);
        if (!handOver(pages, sink)) return {};
        while (!overflow.empty()) {
            if (stop.stop_requested()) return pages;
            overflow = continuationPage(pages, pageIndex, overflow);
            if (!handOver(pages, sink)) return {};
        }
        return pages;
    }

private:
    OverflowTable firstPage(std::vector<LayoutPage>& pages, int64_t& pageIndex) {
        struct Entry {
            SlotFrame frame;
            const TextBoxStyle* style;
            const ProcessedContent* processed;
            TypesettingResult result;
        };
        const auto frameList = frames([&](const TextBoxSlot&, const TextBoxStyle& style) -> const text::AttributedString* {
            const auto* text = slotText(style, content_);
            return text ? text->attributedString.get() : nullptr;
        });
        // Each slot's text as far as the page can need it, as on the continuation pages.
        std::vector<Entry> entries;
        while (true) {
            entries.clear();
            bool enough = true;
            for (const auto& frame : frameList) {
                const auto* style = config_.textBoxStyles.find(frame.slot);
                if (!style) continue;
                const auto* processed = slotText(*style, content_);
                if (!processed) continue;
                const auto& whole = *processed->attributedString;
                // A text the window holds whole is laid out as it is, without a copy.
                const bool windowed = static_cast<int64_t>(whole.length()) > remainderWindow_;
                const auto window = windowed ? windowOf(whole, 0) : text::AttributedString();
                const auto& shown = windowed ? window : whole;
                const auto result = engine_.typeset(shown, frame.frame.size, lineLimit_, style->writingDirection);
                if (windowed && result.layoutEndIndex > static_cast<int64_t>(shown.length()) - remainderWindow_ / 4) {
                    enough = false;
                }
                entries.push_back({frame, style, processed, result});
            }
            if (enough) break;
            remainderWindow_ *= 2;
        }
        std::optional<int64_t> common;
        if (config_.consistentEnding.enabled) {
            std::vector<MeasuredEnd> ends;
            for (const auto& entry : entries) ends.push_back({*entry.processed, entry.result.layoutEndIndex});
            common = TextLayoutPaginator::commonEndIndex(ends, config_.consistentEnding.granularity,
                                                         content_.originalText());
        }
        LayoutPage page{pageIndex, {}};
        OverflowTable next;
        for (const auto& entry : entries) {
            const auto& string = *entry.processed->attributedString;
            const auto length = static_cast<int64_t>(string.length());
            const int64_t end = common ? processedEnd(*entry.processed, *common)
                                       : std::min(length, entry.result.layoutEndIndex);
            page.textBoxes.push_back(makeBox(entry.frame.slot, entry.frame.frame, *entry.style, leading(string, end), common));
            if (end < length && carries_) putOverflow(next, {entry.frame.slot, *entry.style, entry.processed, end});
        }
        pages.push_back(std::move(page));
        ++pageIndex;
        return guardProgress(next, {});
    }

    OverflowTable continuationPage(std::vector<LayoutPage>& pages, int64_t& pageIndex, const OverflowTable& overflow) {
        struct Entry {
            SlotFrame frame;
            TextBoxStyle style;
            const SlotOverflow* overflow;
            text::AttributedString remaining;
            TypesettingResult result;
        };
        // What a slot has left, as far as a page can need it (see remainderWindow_).
        auto remainder = [this](const SlotOverflow& o) { return windowOf(*o.remainingContent->attributedString, o.startIndex); };
        std::vector<text::AttributedString> measuring;  // kept alive while the frames are measured
        std::vector<SlotFrame> frameList;
        std::vector<Entry> entries;
        while (true) {
            measuring.clear();
            measuring.reserve(slots_.size());
            frameList = frames([&](const TextBoxSlot& slot, const TextBoxStyle&) -> const text::AttributedString* {
                const auto* o = overflowOf(overflow, slot);
                if (!o) return nullptr;
                measuring.push_back(remainder(*o));
                return &measuring.back();
            });
            entries.clear();
            bool enough = true;
            for (const auto& frame : frameList) {
                const auto* configured = config_.textBoxStyles.find(frame.slot);
                if (!configured) continue;
                const auto* o = overflowOf(overflow, frame.slot);
                if (o) {
                    auto remaining = remainder(*o);
                    const auto result = engine_.typeset(remaining, frame.frame.size, lineLimit_, o->style.writingDirection);
                    const auto shownLength = static_cast<int64_t>(remaining.length());
                    const bool whole =
                        o->startIndex + shownLength >= static_cast<int64_t>(o->remainingContent->attributedString->length());
                    // The page's lines must end well inside the window, so that none of them is
                    // broken or ordered differently for want of the text after it.
                    if (!whole && result.layoutEndIndex > shownLength - remainderWindow_ / 4) enough = false;
                    entries.push_back({frame, o->style, o, std::move(remaining), result});
                } else {
                    entries.push_back({frame, *configured, nullptr, {}, {}});
                }
            }
            if (enough) break;
            remainderWindow_ *= 2;
        }
        std::optional<int64_t> common;
        if (config_.consistentEnding.enabled) {
            std::vector<MeasuredEnd> ends;
            int64_t resume = std::numeric_limits<int64_t>::max();
            bool any = false;
            for (const auto& entry : entries) {
                if (!entry.overflow) continue;
                ends.push_back({*entry.overflow->remainingContent, entry.overflow->startIndex + entry.result.layoutEndIndex});
                resume = std::min(resume, originalEnd(entry.overflow->remainingContent->textPositionMapping,
                                                      entry.overflow->startIndex));
                any = true;
            }
            if (!any) resume = 0;
            auto e = TextLayoutPaginator::commonEndIndex(ends, config_.consistentEnding.granularity,
                                                         content_.originalText());
            if (e && *e > resume) common = e;
        }
        LayoutPage page{pageIndex, {}};
        OverflowTable next;
        for (const auto& entry : entries) {
            if (!entry.overflow) {
                page.textBoxes.push_back(makeBox(entry.frame.slot, entry.frame.frame, entry.style, {}, std::nullopt));
                continue;
            }
            const auto& o = *entry.overflow;
            const auto fullLength = static_cast<int64_t>(o.remainingContent->attributedString->length());
            const auto remainingLength = static_cast<int64_t>(entry.remaining.length());
            int64_t end = 0;
            int64_t shown = 0;
            if (common) {
                end = processedEnd(*o.remainingContent, *common);
                shown = std::min(std::max<int64_t>(end - o.startIndex, 0), remainingLength);
            } else {
                end = o.startIndex + entry.result.layoutEndIndex;
                shown = std::min(remainingLength, entry.result.layoutEndIndex);
            }
            page.textBoxes.push_back(
                makeBox(entry.frame.slot, entry.frame.frame, o.style, leading(entry.remaining, shown), common));
            if (end < fullLength) putOverflow(next, {o.slot, o.style, o.remainingContent, end});
        }
        pages.push_back(std::move(page));
        ++pageIndex;
        return guardProgress(next, overflow);
    }

    // The text from `start` on, as far as a page can need it (see remainderWindow_).
    text::AttributedString windowOf(const text::AttributedString& whole, int64_t start) const {
        const auto length = static_cast<int64_t>(whole.length());
        start = std::clamp<int64_t>(start, 0, length);
        auto end = std::min(length, start + remainderWindow_);
        // Never between the two halves of a surrogate pair.
        if (end < length && end > start && isLeadingSurrogate(whole.string()[static_cast<size_t>(end - 1)])) --end;
        return whole.substring({static_cast<size_t>(start), static_cast<size_t>(end - start)});
    }

    // Another page only when some slot got further on the page just made; otherwise the carry would
    // never end (a frame lower than one line), so what is left is dropped.
    static OverflowTable guardProgress(const OverflowTable& next, const OverflowTable& previous) {
        for (const auto& o : next) {
            const auto* before = overflowOf(previous, o.slot);
            if (o.startIndex > (before ? before->startIndex : 0)) return next;
        }
        if (!next.empty()) warn("Text that no frame can hold was not carried on: the rest of the slots' text is left out.");
        return {};
    }

    const std::vector<TextBoxSlot>& slots_;
    const TextLayoutConfig& config_;
    const LayoutContent& content_;
    TypesettingEngine& engine_;
    const LabelLayoutContext* labelContext_;
    const LayoutArrangementWithAttributes* rows_ = nullptr;
    const LayoutArrangementWithAttributes* columns_ = nullptr;
    bool columnsFitted_ = false;
    int64_t lineLimit_ = 0;
    bool carries_ = false;
    // How much of a slot's remaining text a page takes to lay out, in UTF-16 units:
    // doubled (never shrunk) whenever a page's lines come near its end, so that it stays near what
    // the pages need. Taking all of a long document's rest for each page would make the time grow
    // with the square of its length; it starts small because the text a page is given is read
    // (itemised) as far as a chunk reaches, however little of it the page shows.
    int64_t remainderWindow_ = 512;
};

}  // namespace

std::vector<LayoutPage> TextLayoutPaginator::layoutPages(const std::vector<TextBoxSlot>& slots,
                                                         const TextLayoutConfig& config, const LayoutContent& content,
                                                         TypesettingEngine& engine, int64_t pageIndex,
                                                         const LabelLayoutContext* labelContext, std::stop_token stop,
                                                         const std::function<bool(LayoutPage)>& sink) {
    auto pages = gridPages(slots, config, content, engine, pageIndex, labelContext, stop, sink);
    handOver(pages, sink);
    return pages;
}

std::vector<LayoutPage> TextLayoutPaginator::gridPages(const std::vector<TextBoxSlot>& slots,
                                                       const TextLayoutConfig& config, const LayoutContent& content,
                                                       TypesettingEngine& engine, int64_t pageIndex,
                                                       const LabelLayoutContext* labelContext, std::stop_token stop,
                                                       const std::function<bool(LayoutPage)>& sink) {
    const auto* rows = firstArrangement(config, LayoutArrangement::rows);
    const auto* columns = firstArrangement(config, LayoutArrangement::columns);
    if (rows && rows->slotSizing.isFitted()) {
        const auto& options = *rows->slotSizing.fittedOptions();
        const FittedRowsRequest request{options.maxSlotsPerPage, 0, options.gutters, options.avoidSplittingAcrossPages,
                                        columns, labelContext};
        return layoutFittedRows(slots, config, content, engine, pageIndex, request, {}, stop);
    }
    if (!rows && columns && columns->slotSizing.isFitted()) {
        return layoutFittedColumns(slots, config, content, engine, pageIndex, columns->slotSizing.fittedOptions()->gutters,
                                   stop);
    }
    PageTypesetter typesetter(slots, config, content, engine, labelContext);
    return typesetter.run(pageIndex, stop, sink);
}

}  // namespace kn

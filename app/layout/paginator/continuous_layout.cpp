/*
 * Lays one continuous text out over slots, page by page, each box taking up where the one before
 * it stopped. layoutPage picks the way: a row flow for fitted rows alone, a column flow for fitted
 * columns alone, otherwise a single page with the slots' own frames. All three share
 * ContinuousFlow, which holds the consumed position and the open page. A step processes the
 * remaining text in the slot's style, typesets it, maps the end back to the original, places the
 * box and only then advances. Finished pages go to the sink if there is one, otherwise into the
 * result, which also carries the unplaced rest of the text.
 */
#include <algorithm>

#include "app/layout/paginator/text_layout_paginator.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

using namespace paginator_detail;

namespace {

// One continuous text flowing through slots. Positions count UTF-16 units of the original text:
// the remaining text is the original from `consumed` on, and a box's content range is the part of
// the original it consumed.
class ContinuousFlow {
public:
    // The flow keeps references to its arguments, the sink included, so they must outlive it.
    ContinuousFlow(const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config, const LayoutContent& content,
                   TypesettingEngine& engine, int64_t startIndex, bool singlePage,
                   const TextLayoutPaginator::PageSink& sink)
        : sink(sink),
          slots(slots),
          config(config),
          content(content),
          engine(engine),
          original(content.originalText()),
          pageIndex(startIndex),
          singlePage(singlePage),
          area(config.layoutArea()),
          lineLimit(config.lineLimit()),
          absolute(config.contentLimit.mode == ContentLimit::Mode::absolute) {}

    std::u16string_view remaining() const { return std::u16string_view(original).substr(consumed); }
    bool done() const { return consumed >= original.size(); }

    // Works on the remaining text, so the positions in the returned mapping count from the
    // consumed position, not from the start of the original. A missing attributed string becomes
    // an empty one, which lets callers dereference it without a test.
    ProcessedContent process(const TextBoxStyle& style) const {
        auto processed = (*content.processor())(style.fontDescriptor.id, CaseTransformationOptions::defaultOptions,
                                                remaining());
        if (!processed.attributedString) processed.attributedString = std::make_shared<const text::AttributedString>();
        return processed;
    }

    // What a typeset end consumes of the remaining text (m, never inside a grapheme cluster) and
    // how many processed units the box shows.
    struct Placement {
        int64_t consumedUnits = 0;
        int64_t shownUnits = 0;
    };
    // Consumed units can be 0, when not even one cluster fits; callers have to handle that case,
    // or they would set the same text again forever.
    Placement placement(const ProcessedContent& processed, int64_t layoutEnd) const {
        const auto rest = remaining();
        const auto length = static_cast<int64_t>(processed.attributedString->length());
        const auto& mapping = processed.textPositionMapping;
        // An empty mapping has no position to look up, so it consumes nothing.
        int64_t m = mapping.processedLength() == 0 ? 0 : mapping.originalIndex(std::max<int64_t>(layoutEnd, 0));
        m = std::clamp<int64_t>(m, 0, static_cast<int64_t>(rest.size()));
        int64_t shown = std::clamp<int64_t>(layoutEnd, 0, length);
        if (!unicode::isGraphemeBoundary(rest, static_cast<size_t>(m))) {
            auto snapped = static_cast<int64_t>(unicode::graphemeBoundaryAtOrBefore(rest, static_cast<size_t>(m)));
            // If the end falls inside the very first cluster, that cluster is taken whole, since
            // going back would consume nothing. For "e" plus a combining accent plus "x", an end
            // of 1 snaps to 0 and then forward to 2. In "ae" plus the accent, an end of 2 goes
            // back to 1.
            if (snapped == 0) snapped = static_cast<int64_t>(unicode::graphemeBoundaryAfter(rest, 0));
            m = snapped;
            // The end has moved, so the shown length is worked out again from it; otherwise the
            // box would show more or less than it consumes.
            shown = std::min(mapping.processedIndex(m), length);
        }
        return {m, shown};
    }

    // Must run before advance or emptyRemaining, because the content range starts at the current
    // consumed position.
    void placeBox(const TextBoxSlot& slot, const Rect& frame, const TextBoxStyle& style,
                  const ProcessedContent& processed, const Placement& placed) {
        auto box = contentBox(slot, frame, style, leading(*processed.attributedString, placed.shownUnits));
        const auto from = static_cast<int64_t>(consumed);
        box.contentRange = IndexRange{from, from + placed.consumedUnits};
        boxes.push_back(std::move(box));
    }

    // Clamped to the text's length, because substr in remaining() throws if its start lies past
    // the end. Negative units count as 0, so the position does not move back.
    void advance(int64_t units) { consumed = std::min(original.size(), consumed + static_cast<size_t>(std::max<int64_t>(units, 0))); }
    void emptyRemaining() { consumed = original.size(); }

    // Hands over the page under construction; true when the flow must return now (single page, or
    // the sink wants no more).
    bool closePage() {
        LayoutPage page{pageIndex, std::move(boxes)};
        // A moved-from vector has an unspecified state; clearing it makes the next page start with
        // no boxes.
        boxes.clear();
        ++pageIndex;
        ++pagesMade;
        if (sink) {
            // The page has been handed over by now and stays counted even when the sink declines
            // more.
            if (!sink(std::move(page))) stopped = true;
        } else {
            pages.push_back(std::move(page));
        }
        return singlePage || stopped;
    }

    // Hands over an open page before finishing, so boxes already placed are not lost; with no
    // boxes open it adds no page.
    TextLayoutPaginator::PageLayoutResult result() {
        if (!boxes.empty()) closePage();
        return finish();
    }
    // Does not hand over open boxes, so it fits only where the page was just closed or none was
    // begun.
    TextLayoutPaginator::PageLayoutResult finish() {
        return {std::move(pages), pagesMade, content.withOriginal(std::u16string(remaining()))};
    }

    const TextLayoutPaginator::PageSink& sink;
    int64_t pagesMade = 0;
    bool stopped = false;

    const std::vector<TextBoxSlot>& slots;
    const TextLayoutConfig& config;
    const LayoutContent& content;
    TypesettingEngine& engine;
    const std::u16string& original;
    size_t consumed = 0;
    int64_t pageIndex;
    bool singlePage;
    Size area;
    int64_t lineLimit;
    bool absolute;
    std::vector<LayoutPage> pages;
    std::vector<LayoutTextBox> boxes;
};

// The slots of a flow in turn: each once under an absolute limit, otherwise cyclically, until a
// whole cycle of slots has placed no text (then with one warning).
class SlotCycle {
public:
    SlotCycle(const std::vector<TextBoxSlot>& slots, bool once, const char* flow)
        : slots_(slots), once_(once), flow_(flow) {}
    // The next slot, or null when the flow ends.
    const TextBoxSlot* next() {
        if (once_ && t_ >= slots_.size()) return nullptr;
        // Counts the slots handed out since the last progress, including those the caller skips
        // for want of a style. With 2 slots, the third call in a row without progress ends the
        // flow. Under once the test above comes first, so running out of slots gives no warning.
        if (++idle_ > slots_.size()) {
            warn(std::string("No slot of the ") + flow_ + " could place any text: the rest of the text is not laid out.");
            return nullptr;
        }
        return &slots_[t_++ % slots_.size()];
    }
    // Callers must report each box that consumed text; otherwise the flow ends after one cycle.
    void progressed() { idle_ = 0; }

private:
    const std::vector<TextBoxSlot>& slots_;
    bool once_;
    const char* flow_;
    size_t t_ = 0;
    size_t idle_ = 0;
};

}  // namespace

// Content that is not continuous gives an empty result. The fitted flows apply only if the other
// arrangement is absent; with both rows and columns, the slots keep their computed frames.
TextLayoutPaginator::PageLayoutResult TextLayoutPaginator::layoutPage(const std::vector<TextBoxSlot>& slots,
                                                                      const TextLayoutConfig& config,
                                                                      const LayoutContent& content,
                                                                      TypesettingEngine& engine, int64_t startIndex,
                                                                      const LabelLayoutContext* labelContext,
                                                                      bool singlePage, const PageSink& sink) {
    if (!content.isContinuous()) return {};
    const auto* rows = firstArrangement(config, LayoutArrangement::rows);
    const auto* columns = firstArrangement(config, LayoutArrangement::columns);
    if (rows && !columns && rows->slotSizing.isFitted()) {
        return layoutContinuousRows(slots, config, content, engine, startIndex, *rows->slotSizing.fittedOptions(),
                                    labelContext, singlePage, sink);
    }
    if (columns && !rows && columns->slotSizing.isFitted()) {
        return layoutContinuousColumns(slots, config, content, engine, startIndex,
                                       columns->slotSizing.fittedOptions()->gutters, singlePage, sink);
    }
    // The slots' own frames: one page, whatever singlePage says.
    ContinuousFlow flow(slots, config, content, engine, startIndex, singlePage, sink);
    for (const auto& [slot, frame] : slotFrames(slots, config, labelContext)) {
        const auto* style = config.textBoxStyles.find(slot);
        if (!style) continue;
        if (flow.done()) break;
        // Processed again for each slot, since the text has moved on and the style may name
        // another font.
        const auto processed = flow.process(*style);
        const auto r = engine.typeset(*processed.attributedString, frame.size, flow.lineLimit, style->writingDirection);
        const auto placed = flow.placement(processed, r.layoutEndIndex);
        flow.placeBox(slot, frame, *style, processed, placed);
        if (r.didTruncate) {
            flow.advance(placed.consumedUnits);
        } else {
            // Without truncation the whole rest counts as used, even if the mapped end falls short
            // of it, so no stray units are returned as left over.
            flow.emptyRemaining();
        }
    }
    // Closes the page even if it has no boxes, so this way yields exactly one page. The return
    // value does not matter, as the flow finishes here anyway.
    flow.closePage();
    return flow.finish();
}

// Stacks full-width boxes from the top down. y is the top of the next slot, and y = 0 stands for
// an untouched page. The outer loop takes slots in turn; the inner one retries or continues a
// single slot across pages until its text or its line limit is used up.
TextLayoutPaginator::PageLayoutResult TextLayoutPaginator::layoutContinuousRows(
    const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config, const LayoutContent& content,
    TypesettingEngine& engine, int64_t startIndex, const FittedSlotOptions& options,
    const LabelLayoutContext* labelContext, bool singlePage, const PageSink& sink) {
    if (!content.isContinuous()) return {};
    ContinuousFlow flow(slots, config, content, engine, startIndex, singlePage, sink);
    if (flow.done() || slots.empty()) return flow.finish();
    const double width = flow.area.width;
    const double height = flow.area.height;
    const bool atATime = !flow.absolute;
    SlotCycle cycle(slots, flow.absolute, "row flow");
    double y = 0;
    while (!flow.done()) {
        const auto* next = cycle.next();
        if (!next) break;
        const TextBoxSlot& slot = *next;
        const auto* style = config.textBoxStyles.find(slot);
        if (!style) continue;
        // Height kept free above the text for the slot's label; the box is placed below it at y +
        // band.
        double band = 0;
        if (labelContext) {
            const auto it = slot.valueIndices.find(std::string(rawValue(LayoutArrangement::rows)));
            band = labelContext->rowBandExtent(it == slot.valueIndices.end() ? std::nullopt
                                                                             : std::optional<int64_t>(it->second));
        }
        // The boxes on the open page are the count, which closePage resets. A maximum of 0 or less
        // sets no bound.
        if (options.maxSlotsPerPage > 0 && static_cast<int64_t>(flow.boxes.size()) >= options.maxSlotsPerPage) {
            y = 0;
            if (flow.closePage()) return flow.finish();
        }
        auto processed = flow.process(*style);
        int64_t limit = flow.lineLimit;
        bool avoid = options.avoidSplittingAcrossPages;
        for (;;) {
            const auto& text = *processed.attributedString;
            if (text.length() < 1) break;  // nothing to show: the next slot
            double available = height - y - band;
            if (y > 0) {
                // Moves on when not even one line of the style's font fits in what is left of the
                // page.
                bool breakPage = available <= 0 || fontLineHeight(*style) > available;
                if (!breakPage && avoid) {
                    // Set at full page height to learn how tall the text would be. If it needs
                    // more than what is left here, it starts on a new page instead of being split.
                    const auto whole = engine.typeset(text, {width, height}, limit, style->writingDirection);
                    if (whole.usedSize.height > available) {
                        breakPage = true;
                        avoid = options.avoidSplittingAcrossPages;
                    }
                }
                if (breakPage) {
                    y = 0;
                    if (flow.closePage()) return flow.finish();
                    // Tries the same text again with y = 0, which takes the other branch, so a
                    // page break cannot repeat for the same text.
                    continue;
                }
            } else {
                // A label band as high as the page would leave no height; at least 1 is passed to
                // the typesetter.
                available = std::max(1.0, available);
            }
            const auto r = engine.typeset(text, {width, available}, limit, style->writingDirection);
            const auto placed = flow.placement(processed, r.layoutEndIndex);
            // A fresh page offers the most room there is, so another page would fail in the same
            // way and the loop would not end.
            if (y <= 0 && placed.consumedUnits == 0) {
                warn("A text at the top of a page placed nothing in the row flow: the rest of the text is not laid out.");
                return flow.result();
            }
            flow.placeBox(slot, {{0, y + band}, {width, std::min(available, r.usedSize.height)}}, *style, processed,
                          placed);
            if (placed.consumedUnits > 0) cycle.progressed();
            bool finished = !r.didTruncate;
            if (limit > 0 && r.didTruncate) {
                // The limit belongs to the slot, not to the page: with a limit of 10 and 6 lines
                // set here, 4 remain for the next page. At 0 the slot has to finish, since a limit
                // of 0 is treated as no limit.
                limit -= r.lineCount;
                finished = limit <= 0;
            }
            // Under an absolute limit without a line limit, the rest goes to the next slot instead
            // of continuing in this one.
            if (!finished && !(limit > 0 || atATime)) finished = true;
            if (!finished) {
                // The rest continues at the top of the next page in the same slot.
                flow.advance(placed.consumedUnits);
                // Has to follow advance, because processing starts from the consumed position.
                processed = flow.process(*style);
                y = 0;
                if (flow.closePage()) return flow.finish();
                avoid = false;
                continue;
            }
            if (r.didTruncate) {
                flow.advance(placed.consumedUnits);
            } else {
                flow.emptyRemaining();
            }
            // The gutter index is that of the box just placed on this page. With y = 60, a band of
            // 5, a used height of 20 and a gutter of 10, the next slot starts at 95; in a height
            // of 100 the page stays open, while a gutter of 15 would close it.
            const double next =
                y + band + r.usedSize.height + gutter(options.gutters, static_cast<int64_t>(flow.boxes.size()) - 1);
            if (next >= height) {
                y = 0;
                if (flow.closePage()) return flow.finish();
            } else {
                y = next;
            }
            break;
        }
    }
    return flow.result();
}

// Sets columns from left to right, each as wide as its text needs and as high as the page. A
// truncated column passes the rest of the text to the next slot, which gets the full line limit
// again.
TextLayoutPaginator::PageLayoutResult TextLayoutPaginator::layoutContinuousColumns(
    const std::vector<TextBoxSlot>& slots, const TextLayoutConfig& config, const LayoutContent& content,
    TypesettingEngine& engine, int64_t startIndex, const std::vector<double>& gutters, bool singlePage,
    const PageSink& sink) {
    if (!content.isContinuous()) return {};
    ContinuousFlow flow(slots, config, content, engine, startIndex, singlePage, sink);
    if (flow.done() || slots.empty()) return flow.finish();
    SlotCycle cycle(slots, flow.absolute, "column flow");
    double x = 0;
    while (!flow.done()) {
        const auto* next = cycle.next();
        if (!next) break;
        const TextBoxSlot& slot = *next;
        const auto* style = config.textBoxStyles.find(slot);
        if (!style) continue;
        const auto processed = flow.process(*style);
        const auto r = engine.typeset(*processed.attributedString, flow.area, flow.lineLimit, style->writingDirection);
        // The text was measured against the whole area, not the room left, so the result still
        // holds after the page break. A column at x = 0 is placed even if it fills the page. In a
        // width of 300 with columns of 120 and gutters of 20, the third would span 280 to 400 and
        // opens a new page.
        if (x > 0 && x + r.usedSize.width > flow.area.width) {
            x = 0;
            if (flow.closePage()) return flow.finish();
        }
        const auto placed = flow.placement(processed, r.layoutEndIndex);
        // Nothing fits even on an empty page, so further pages would not help.
        if (x <= 0 && flow.boxes.empty() && placed.consumedUnits == 0 && !flow.done() && r.didTruncate) {
            warn("A text at the top of a page placed nothing in the column flow: the rest of the text is not laid out.");
            return flow.result();
        }
        flow.placeBox(slot, {{x, 0}, {r.usedSize.width, flow.area.height}}, *style, processed, placed);
        if (placed.consumedUnits > 0) cycle.progressed();
        x += r.usedSize.width + gutter(gutters, static_cast<int64_t>(flow.boxes.size()) - 1);
        if (r.didTruncate) {
            flow.advance(placed.consumedUnits);
        } else {
            flow.emptyRemaining();
        }
    }
    return flow.result();
}

}  // namespace kn

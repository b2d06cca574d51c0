/*
 * Joins the texts of the slots into one and flows it through pages that each hold a single box
 * over the whole layout area. paginateOngoingText has joinOngoingText build the text, either whole
 * text after whole text or chunk by chunk, and then typesets what is left of it page by page.
 * JoinedText gathers references and puts the text together in one step at the end, so what it
 * refers to must stay in place until then.
 */
#include <algorithm>
#include <deque>
#include <optional>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

using namespace paginator_detail;

namespace {

// Pieces of a joined text, concatenated once at the end (appending piece by piece would merge
// the runs of everything joined so far at every step). A separator that recurs, and a range of a
// slot's text, are referred to, not copied: they must outlive the joined text.
class JoinedText {
public:
    // For a piece that nobody else keeps, such as a separator styled on the spot. order_ points
    // into owned_, so a copy of this object would still refer to the pieces of the first one.
    void append(text::AttributedString piece) {
        owned_.push_back(std::move(piece));
        appendShared(owned_.back());
    }
    void appendShared(const text::AttributedString& piece) { appendRange(piece, {0, piece.length()}); }
    void appendRange(const text::AttributedString& text, text::TextRange range) {
        length_ += range.length;
        order_.push_back({&text, range});
    }
    size_t length() const { return length_; }
    text::AttributedString concatenated() const { return text::AttributedString::concatenated(order_); }

private:
    std::deque<text::AttributedString> owned_;  // the pieces stay where they are as more come
    std::vector<text::AttributedSlice> order_;
    size_t length_ = 0;
};

}  // namespace

text::AttributedString TextLayoutPaginator::joinOngoingText(const std::vector<TextBoxSlot>& slots,
                                                            const TextLayoutConfig& config,
                                                            const LayoutContent& content, TypesettingEngine& engine,
                                                            Size containerSize) {
    const auto separator = ongoing_text_separator::string(config.ongoingTextOptions.separator);
    const auto groupSeparator = ongoing_text_separator::string(config.ongoingTextOptions.groupSeparator);
    const auto& limit = config.contentLimit;
    JoinedText joined;
    // Beyond this branch limit.count has a value, which the chunk code relies on when it reads it.
    if (limit.granularity == ContentGranularity::line || !limit.count || content.isContinuous()) {
        // Whole texts, each cut to the line count when lines are counted.
        const bool cutsLines = limit.granularity == ContentGranularity::line && limit.count && *limit.count >= 1;
        for (size_t i = 0; i < slots.size(); ++i) {
            const auto* style = config.textBoxStyles.find(slots[i]);
            if (!style) continue;
            const auto* processed = slotText(*style, content);
            if (!processed) continue;
            const text::AttributedString& whole = *processed->attributedString;
            size_t shown = whole.length();
            if (cutsLines) {
                const auto r = engine.typeset(whole, containerSize, *limit.count, style->writingDirection);
                // An end of 25 in a text of 40 shows 25 characters, and a negative end shows none.
                if (r.layoutEndIndex < static_cast<int64_t>(shown)) shown = size_t(std::max<int64_t>(r.layoutEndIndex, 0));
            }
            // The separator waits until something is joined, so skipped slots at the start leave
            // none behind. It takes the style of the slot before it in the list, or this slot's
            // own if that one has no style.
            if (i > 0 && !separator.empty() && joined.length() > 0) {
                const auto* previous = config.textBoxStyles.find(slots[i - 1]);
                joined.append((previous ? *previous : *style).attributedString(separator));
            }
            joined.appendRange(whole, {0, shown});
        }
        return joined.concatenated();
    }
    // Chunk by chunk: chunk 1 of every slot, the group separator, chunk 2 of every slot...
    auto chunks = unitRanges(content.originalText(), limit.granularity, *limit.count);
    if (limit.mode == ContentLimit::Mode::absolute && chunks.size() > 1) chunks.resize(1);
    const TextBoxStyle* groupStyle = slots.empty() ? nullptr : config.textBoxStyles.find(slots.front());
    const auto groupSeparatorText = groupStyle && !groupSeparator.empty()
                                        ? std::optional(groupStyle->attributedString(groupSeparator))
                                        : std::nullopt;
    // Each slot's style, text and separator, made once (styling a text looks its font up).
    struct Entry {
        const ProcessedContent* processed;
        text::AttributedString separator;
        size_t lowerSearch = 0;  // where the chunks' processed positions were last found
        size_t upperSearch = 0;
    };
    // Filled completely before the chunks are joined: joined keeps pointers to these separators,
    // and adding an entry later could move them.
    std::vector<Entry> entries;
    for (const auto& slot : slots) {
        const auto* style = config.textBoxStyles.find(slot);
        if (!style) continue;
        const auto* processed = slotText(*style, content);
        if (!processed) continue;
        entries.push_back({processed, separator.empty() ? text::AttributedString() : style->attributedString(separator)});
    }
    // A group's pieces (ranges of the slots' texts), each after the separator of its slot (none
    // before the first).
    struct GroupPiece {
        const text::AttributedString* separatorBefore;
        const text::AttributedString* text;
        text::TextRange range;
    };
    std::vector<GroupPiece> group;
    for (const auto& chunk : chunks) {
        group.clear();
        // Bound by reference for two reasons: the search positions carry over from chunk to chunk,
        // and the address of slotSeparator must stay valid after this loop.
        for (auto& [processed, slotSeparator, lowerSearch, upperSearch] : entries) {
            const auto& whole = *processed->attributedString;
            const auto length = static_cast<int64_t>(whole.length());
            const auto& mapping = processed->textPositionMapping;
            // A chunk mapped to 10 to 25 in a text of 20 becomes 10 to 20; one that starts past
            // the end comes out empty and is skipped, along with its separator.
            const int64_t a = std::min(mapping.processedIndex(chunk.lowerBound, lowerSearch), length);
            const int64_t b = std::min(mapping.processedIndex(chunk.upperBound, upperSearch), length);
            if (a >= b) continue;
            const IndexRange kept = trimmingTrailingWhitespace(IndexRange{a, b}, whole.string());
            if (kept.upperBound <= kept.lowerBound) continue;
            group.push_back({!group.empty() && !separator.empty() ? &slotSeparator : nullptr, &whole,
                             {static_cast<size_t>(kept.lowerBound), static_cast<size_t>(kept.upperBound - kept.lowerBound)}});
        }
        // A chunk that no slot shows leaves no group separator, so two never follow each other.
        if (group.empty()) continue;
        if (joined.length() > 0 && groupSeparatorText) joined.appendShared(*groupSeparatorText);
        for (const auto& [separatorBefore, text, range] : group) {
            if (separatorBefore) joined.appendShared(*separatorBefore);
            joined.appendRange(*text, range);
        }
    }
    return joined.concatenated();
}

std::vector<LayoutPage> TextLayoutPaginator::paginateOngoingText(const TextLayoutConfig& config,
                                                                const LayoutContent& content,
                                                                TypesettingEngine& engine) {
    const auto slots = orderedSlots(config);
    if (slots.empty()) return {};
    const TextBoxSlot& boxSlot = slots.front();
    // The first slot stands for the whole joined text on every page. It must have a style, as the
    // result is used without a check.
    const TextBoxStyle& boxStyle = *config.textBoxStyles.find(boxSlot);
    const Size area = config.layoutArea();
    const auto joined = joinOngoingText(slots, config, content, engine, area);
    const auto length = static_cast<int64_t>(joined.length());
    std::vector<LayoutPage> pages;
    int64_t position = 0;
    while (position < length) {
        // End indices count from the start of this rest, so they are added to position: 250
        // characters at 100 a page start at 0, 100 and 200, and the last page shows 50.
        const auto rest = trailing(joined, position);
        const auto r = engine.typeset(rest, area, 0, boxStyle.writingDirection);
        const int64_t shown = std::clamp<int64_t>(r.layoutEndIndex, 0, static_cast<int64_t>(rest.length()));
        pages.push_back({static_cast<int64_t>(pages.size()), {contentBox(boxSlot, {{0, 0}, area}, boxStyle, leading(rest, shown))}});
        if (config.contentLimit.mode != ContentLimit::Mode::atATime || !r.didTruncate) break;
        // With nothing shown, position would stay where it is and the loop would not end. The page
        // just added remains in the result.
        if (shown <= 0) {
            warn("A page of ongoing text showed nothing: the rest of the text is not laid out.");
            break;
        }
        position += shown;
    }
    return pages;
}

}  // namespace kn

/*
 * Measures how far texts get in their slots and finds one position of the original text at which
 * all of them can stop. fittedEndIndices typesets the text of each usable slot at the size of its
 * column and row. commonEndIndex takes such measured ends, maps them back to original positions,
 * keeps the smallest and moves it back to a word or paragraph boundary. The mapping is needed
 * because measured ends count units of processed text, whose length can differ from the
 * original's.
 */
#include <algorithm>

#include <unicode/uchar.h>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {

using namespace paginator_detail;

namespace paginator_detail {

// U+0085 needs its own test: its general category is control character, which none of the three
// separator categories covers. Tab and line feed are control characters too and give false here.
bool isWhitespaceOrNewlineBeyondASCII(char32_t c) {
    if (c == 0x85) return true;
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

}  // namespace paginator_detail

namespace {

// The range covers line feed, vertical tab, form feed and carriage return; the rest are next line,
// line separator and paragraph separator.
bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// The position just after the last character of [0, end) in the set, or 0.
template <class InSet>
int64_t afterLastInSet(std::u16string_view text, int64_t end, InSet inSet) {
    // Scanning backwards makes the first hit the last one in the text. In "ab cd" with end 4, the
    // space at 2 gives 3, so the space stays before the cut.
    for (int64_t i = end - 1; i >= 0; --i) {
        // The characters of both sets lie in the Basic Multilingual Plane.
        if (!isSurrogate(text[static_cast<size_t>(i)]) && inSet(text[static_cast<size_t>(i)])) return i + 1;
    }
    return 0;
}

}  // namespace

// For a position of 1 or more the text must not be empty, since the unit before the end is read.
// With no whitespace before the position the result is 0: a first word that does not fit is
// dropped, not split.
int64_t TextLayoutPaginator::previousWordBoundary(int64_t position, std::u16string_view text) {
    if (position < 1) return 0;
    const int64_t end = std::min<int64_t>(position, static_cast<int64_t>(text.size()));
    const char16_t before = text[static_cast<size_t>(end - 1)];
    if (end == position && !isSurrogate(before) && isWhitespaceOrNewline(before)) return position;
    return afterLastInSet(text, end, isWhitespaceOrNewline);
}

int64_t TextLayoutPaginator::previousParagraphBoundary(int64_t position, std::u16string_view text) {
    if (position < 1) return 0;
    const int64_t end = std::min<int64_t>(position, static_cast<int64_t>(text.size()));
    // Only a line feed is tested here. A position after another newline character is still kept,
    // because the scan starts at that same unit.
    if (end == position && text[static_cast<size_t>(end - 1)] == u'\n') return position;
    return afterLastInSet(text, end, isNewline);
}

// With a text of 100 units and ends that map to 40, 55 and 100, the common end is 40; word
// granularity then moves it to just after the last whitespace in the first 40 units. No ends give
// no value, which is distinct from a common end of 0.
std::optional<int64_t> TextLayoutPaginator::commonEndIndex(const std::vector<MeasuredEnd>& ends,
                                                           ContentGranularity granularity, std::u16string_view text) {
    if (ends.empty()) return std::nullopt;
    int64_t common = std::numeric_limits<int64_t>::max();
    for (const auto& end : ends) {
        common = std::min(common, originalEnd(end.processed.textPositionMapping, end.layoutEndIndex));
    }
    const auto length = static_cast<int64_t>(text.size());
    int64_t result = std::min(common, length);
    // If even the shortest end reaches the end of the text, nothing has to be cut, and moving to a
    // boundary could drop the last word.
    if (common < length) {
        switch (granularity) {
            case ContentGranularity::character: break;
            case ContentGranularity::word:
            case ContentGranularity::line: result = previousWordBoundary(result, text); break;
            case ContentGranularity::paragraph: result = previousParagraphBoundary(result, text); break;
        }
    }
    return result;
}

// Results follow slot order but leave out slots without a style or text, so their indices do not
// match those of the slots. A given lineLimit replaces the configured one.
std::vector<MeasuredEnd> TextLayoutPaginator::fittedEndIndices(const std::vector<TextBoxSlot>& slots,
                                                               const TextLayoutConfig& config,
                                                               const LayoutContent& content, TypesettingEngine& engine,
                                                               std::optional<int64_t> lineLimit) {
    const int64_t limit = lineLimit ? *lineLimit : config.lineLimit();
    const Size area = config.layoutArea();
    const auto* rows = firstArrangement(config, LayoutArrangement::rows);
    const auto* columns = firstArrangement(config, LayoutArrangement::columns);

    struct Measured {
        const TextBoxSlot* slot;
        const TextBoxStyle* style;
        const ProcessedContent* text;
    };
    std::vector<Measured> measured;
    for (const auto& slot : slots) {
        const auto* style = config.textBoxStyles.find(slot);
        if (!style) continue;
        const auto* text = slotText(*style, content);
        if (!text) continue;
        measured.push_back({&slot, style, text});
    }

    int64_t columnCount = 1;
    std::vector<double> widths{area.width};
    if (columns) {
        // Counts all slots, also those skipped above, so a column without text still takes its
        // share of the width.
        columnCount = distinctCount(slots, LayoutArrangement::columns);
        widths.assign(static_cast<size_t>(columnCount), 0);
        if (columns->slotSizing.isFitted()) {
            for (const auto& m : measured) {
                const auto c = static_cast<size_t>(wrapped(m.slot->index(LayoutArrangement::columns), columnCount));
                const auto result = engine.typeset(*m.text->attributedString, area, limit, m.style->writingDirection);
                widths[c] = std::max(widths[c], result.usedSize.width);
            }
        } else {
            const auto* fixed = columns->slotSizing.fixedOptions();
            for (int64_t c = 0; c < columnCount; ++c) {
                if (!fixed->explicitSizes.empty()) {
                    widths[static_cast<size_t>(c)] = clampedSize(fixed->explicitSizes, c);
                } else {
                    double gutterSum = 0;
                    for (int64_t k = 0; k + 1 < columnCount; ++k) gutterSum += gutter(fixed->gutters, k);
                    // Equal shares of what the gutters leave: 3 columns in a width of 320 with
                    // gutters of 10 get (320 - 20) / 3 = 100 each.
                    widths[static_cast<size_t>(c)] = (area.width - gutterSum) / static_cast<double>(columnCount);
                }
            }
        }
    }
    const auto heights = fixedRowHeights(slots, rows, nullptr, area.height);

    std::vector<MeasuredEnd> ends;
    for (const auto& m : measured) {
        const int64_t c = wrapped(m.slot->index(LayoutArrangement::columns), columnCount);
        const int64_t r = m.slot->index(LayoutArrangement::rows);
        const double width = c < static_cast<int64_t>(widths.size()) ? widths[static_cast<size_t>(c)] : area.width;
        // A row index outside the computed heights falls back to the full area height.
        const double height =
            r >= 0 && r < static_cast<int64_t>(heights.size()) ? heights[static_cast<size_t>(r)] : area.height;
        const auto result = engine.typeset(*m.text->attributedString, {width, height}, limit, m.style->writingDirection);
        ends.push_back({*m.text, result.layoutEndIndex});
    }
    return ends;
}

}  // namespace kn

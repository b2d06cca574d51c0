/*
 * Splits a text into consecutive ranges of whole words, paragraphs or grapheme clusters, and trims
 * whitespace off the end of a range. unitRanges gets the unit starts from unitStarts and joins a
 * given number of units into each range.
 */
#include <algorithm>

#include "app/layout/paginator/text_layout_paginator.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

using namespace paginator_detail;

namespace {

// Paragraphs end after LF, CR, CR LF or U+2029; a terminator at the text's end starts no paragraph.
std::vector<size_t> paragraphStarts(std::u16string_view text) {
    // "a\r\nb\n" gives the starts 0 and 3: the CR is passed over so that its LF ends the
    // paragraph, and the final LF has nothing after it.
    std::vector<size_t> starts;
    if (text.empty()) return starts;
    starts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if ((c == u'\n' || c == u'\r' || c == 0x2029) && i + 1 < text.size()) starts.push_back(i + 1);
    }
    return starts;
}

std::vector<size_t> unitStarts(std::u16string_view text, ContentGranularity granularity) {
    switch (granularity) {
        case ContentGranularity::word: return unicode::wordStarts(text);
        // Line breaks are not known before typesetting, so lines are split as paragraphs.
        case ContentGranularity::line:
        case ContentGranularity::paragraph: return paragraphStarts(text);
        case ContentGranularity::character: break;
    }
    return unicode::graphemeStarts(text);
}

}  // namespace

// The ranges join without gaps. Starts 0, 4, 9, 12 in a text of 15 units, two units per chunk,
// give 0 to 9 and 9 to 15. A chunk size below 1 counts as 1.
std::vector<IndexRange> TextLayoutPaginator::unitRanges(std::u16string_view text, ContentGranularity granularity,
                                                        int64_t unitsPerChunk) {
    const auto length = static_cast<int64_t>(text.size());
    if (length < 1) return {};
    const auto n = static_cast<size_t>(std::max<int64_t>(1, unitsPerChunk));
    const auto starts = unitStarts(text, granularity);
    if (starts.empty()) return {{0, length}};
    std::vector<IndexRange> ranges;
    ranges.reserve(starts.size() / n + 1);
    for (size_t i = 0;;) {
        // The first range begins at 0 even if the first unit starts later, so leading text is not
        // lost.
        const int64_t from = i == 0 ? 0 : static_cast<int64_t>(starts[i]);
        const size_t j = i + n;
        const int64_t to = j < starts.size() ? static_cast<int64_t>(starts[j]) : length;
        if (from < to) ranges.push_back({from, to});
        if (j >= starts.size()) break;
        i = j;
    }
    return ranges;
}

IndexRange TextLayoutPaginator::trimmingTrailingWhitespace(IndexRange range, std::u16string_view text) {
    int64_t end = std::min<int64_t>(range.upperBound, static_cast<int64_t>(text.size()));
    while (end > range.lowerBound) {
        const char16_t c = text[static_cast<size_t>(end - 1)];
        if (isSurrogate(c) || !isWhitespaceOrNewline(c)) break;
        --end;
    }
    // A range of only whitespace becomes empty at its lower bound; the maximum also keeps the
    // range from inverting when it starts past the text's end.
    return {range.lowerBound, std::max(end, range.lowerBound)};
}

}  // namespace kn

/*
 * Checks by tables of cases how unitRanges cuts a text into chunks of a given number of units, and
 * how a range loses the whitespace at its end. Ranges are half-open and count UTF-16 units; the
 * chunks of a text follow one another without gaps.
 */
#include <gtest/gtest.h>

#include "app/layout/paginator/text_layout_paginator.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;
using Ranges = std::vector<IndexRange>;

TEST(UnitRangesTest, Granularities) {
    struct Case {
        const char* name;
        std::u16string text;
        ContentGranularity granularity;
        int64_t count;
        Ranges expected;
    };
    // A chunk takes the whitespace after its words with it, so two words of "one two three" end at
    // 8, not at 7. In the last case the base and its mark take 2 units, the emoji sequence 2 + 1 +
    // 2 = 5, and CR LF 2.
    const std::vector<Case> cases = {
        {"two words a chunk", u"one two three", ContentGranularity::word, 2, {{0, 8}, {8, 13}}},
        {"one word a chunk", u"one two three", ContentGranularity::word, 1, {{0, 4}, {4, 8}, {8, 13}}},
        {"a count of 0 is 1", u"one two three", ContentGranularity::word, 0, {{0, 4}, {4, 8}, {8, 13}}},
        {"a negative count is 1", u"one two three", ContentGranularity::word, -5, {{0, 4}, {4, 8}, {8, 13}}},
        {"leading spaces go to the first chunk", u"  hello", ContentGranularity::word, 1, {{0, 7}}},
        {"no word", u"!!! ???", ContentGranularity::word, 1, {{0, 7}}},
        {"paragraphs", u"a\nb\r\nc\u2029d\n", ContentGranularity::paragraph, 1, {{0, 2}, {2, 5}, {5, 7}, {7, 9}}},
        {"lines as paragraphs", u"a\nb\r\nc\u2029d\n", ContentGranularity::line, 2, {{0, 5}, {5, 9}}},
        {"empty paragraphs count", u"a\n\nb", ContentGranularity::paragraph, 1, {{0, 2}, {2, 3}, {3, 4}}},
        // A mark stays with its base, an emoji sequence and CR LF are one character each.
        {"characters", u"e\u0301\U0001F469\u200D\U0001F4BB\r\nx", ContentGranularity::character, 1,
         {{0, 2}, {2, 7}, {7, 9}, {9, 10}}},
    };
    for (const auto& c : cases) EXPECT_EQ(P::unitRanges(c.text, c.granularity, c.count), c.expected) << c.name;
    // An empty text gives no chunk at all, rather than one empty range.
    for (auto granularity : {ContentGranularity::character, ContentGranularity::word, ContentGranularity::line,
                             ContentGranularity::paragraph}) {
        EXPECT_TRUE(P::unitRanges(u"", granularity, 3).empty());
    }
}

TEST(UnitRangesTest, TrimmingTrailingWhitespace) {
    struct Case {
        const char* name;
        std::u16string text;
        IndexRange range;
        IndexRange expected;
    };
    // Just the upper bound moves, and not below the lower one: {2, 5} over spaces shrinks to the
    // empty {2, 2}. An upper bound of 9 in a text of 3 units is first brought down to 3, then the
    // space goes. An emoji takes two units, which the ranges count.
    const std::vector<Case> cases = {
        {"two line feeds", u"ab\n\n", {0, 4}, {0, 2}},
        {"only spaces", u"ab   ", {2, 5}, {2, 2}},
        {"stops at an emoji", u"a \U0001F600", {0, 4}, {0, 4}},
        {"spaces after an emoji", u"a\U0001F600  ", {0, 5}, {0, 3}},
        {"no-break space and tab", u"a\u00A0\t", {0, 3}, {0, 1}},
        {"upper bound past the end", u"ab ", {0, 9}, {0, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(P::trimmingTrailingWhitespace(c.range, c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace kn

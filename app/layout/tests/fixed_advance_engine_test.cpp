#include "app/layout/fixed_advance_engine.hpp"

#include <gtest/gtest.h>

namespace kn {
namespace {

TypesettingResult typesetFixed(const std::u16string& text, Size box, int64_t limit = 0,
                          WritingDirection direction = WritingDirection::horizontalLTR) {
    FixedAdvanceEngine engine(10, 12);
    return engine.typeset(text::AttributedString(text), box, limit, direction);
}

TEST(FixedAdvanceEngineTest, GreedyLinesAfterSpaces) {
    struct Case {
        std::u16string text;
        Size box;
        int64_t limit;
        int64_t end;
        int64_t lines;
        Size used;
    };
    const Case cases[] = {
        {u"aaaa bbbb cccc", {100, 100}, 0, 14, 2, {90, 24}},   // "aaaa bbbb " then "cccc"
        {u"aaaa bbbb cccc", {100, 20}, 0, 10, 1, {90, 12}},    // the second line ends below the box
        {u"aaaa bbbb cccc", {100, 100}, 1, 10, 1, {90, 12}},   // line limit
        {u"aaaaaaaaaaaa", {50, 100}, 0, 12, 8, {50, 96}},       // no space: one unit a line until the rest fits
        {u"ab\ncd\r\nef", {100, 100}, 0, 9, 3, {20, 36}},       // forced breaks take no width
        {u"\U0001F600\U0001F600", {5, 100}, 0, 4, 2, {20, 24}}, // never half a surrogate pair
        {u"", {100, 100}, 0, 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto r = typesetFixed(c.text, c.box, c.limit);
        SCOPED_TRACE(testing::Message() << r.layoutEndIndex << " " << r.lineCount);
        EXPECT_EQ(r.layoutEndIndex, c.end);
        EXPECT_EQ(r.lineCount, c.lines);
        EXPECT_EQ(r.usedSize, c.used);
        EXPECT_EQ(r.didTruncate, c.end < static_cast<int64_t>(c.text.size()));
    }
}

TEST(FixedAdvanceEngineTest, VerticalLinesRunAlongTheHeight) {
    const auto r = typesetFixed(u"aaaa bbbb cccc", {100, 100}, 0, WritingDirection::verticalRTL);
    EXPECT_EQ(r.usedSize, (Size{24, 90}));
    EXPECT_EQ(typesetFixed(u"aaaa bbbb cccc", {20, 100}, 0, WritingDirection::verticalLTR).lineCount, 1);
}

}  // namespace
}  // namespace kn

/*
 * Checks how the ends of texts shown side by side are measured and brought to one common end. The
 * first two tests feed hand-made mappings and strings to commonEndIndex and the boundary searches.
 * The others run fittedEndIndices with an engine of fixed advances, so an expected end follows
 * directly from a column's width.
 */
#include <gtest/gtest.h>

#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;

// The attributed text stays empty: the expectations rest on the mapping and the end index alone.
MeasuredEnd end(std::vector<int64_t> mapping, int64_t layoutEnd) {
    return {{std::make_shared<const text::AttributedString>(), TextPositionMapping(std::move(mapping)), Uuid()}, layoutEnd};
}

TEST(ConsistentEndingTest, CommonEnds) {
    std::u16string text(150, u'a');
    std::vector<int64_t> identity200(200);
    for (int64_t i = 0; i < 200; ++i) identity200[static_cast<size_t>(i)] = i;
    // The measured end of 200 lies past the 150 units of the original, so the text's length is the
    // result.
    EXPECT_EQ(P::commonEndIndex({end(identity200, 200)}, ContentGranularity::word, text), 150);
    // Without a measured end there is no common end, which differs from an end of 0.
    EXPECT_FALSE(P::commonEndIndex({}, ContentGranularity::word, text));

    std::u16string words(100, u'a');
    // The smaller end, 80, counts. It lies inside the word that starts at 76, after this space, so
    // word and line granularity both step back to 76, while character granularity keeps 80.
    words[75] = u' ';
    std::vector<int64_t> identity100(100);
    for (int64_t i = 0; i < 100; ++i) identity100[static_cast<size_t>(i)] = i;
    for (auto granularity : {ContentGranularity::word, ContentGranularity::line}) {
        EXPECT_EQ(P::commonEndIndex({end(identity100, 90), end(identity100, 80)}, granularity, words), 76);
    }
    EXPECT_EQ(P::commonEndIndex({end(identity100, 80)}, ContentGranularity::character, words), 80);
    // The text has no paragraph break before 80, so the search runs back to the start.
    EXPECT_EQ(P::commonEndIndex({end(identity100, 80)}, ContentGranularity::paragraph, words), 0);
    EXPECT_EQ(P::commonEndIndex({end({}, 5)}, ContentGranularity::character, words), 0);
    // The last of the three processed units came from original unit 7, so the end is one past it:
    // 8.
    EXPECT_EQ(P::commonEndIndex({end({0, 1, 7}, 3)}, ContentGranularity::character, words), 8);
}

TEST(ConsistentEndingTest, Boundaries) {
    // The space is unit 2, the line feed 5 and the carriage return 8. A boundary lies just after
    // such a unit, and a position already on one stays: 3 gives 3, while 5 goes back to 3.
    const std::u16string text = u"ab cd\nef\rgh";
    EXPECT_EQ(P::previousWordBoundary(0, text), 0);
    EXPECT_EQ(P::previousWordBoundary(2, text), 0);
    EXPECT_EQ(P::previousWordBoundary(3, text), 3);
    EXPECT_EQ(P::previousWordBoundary(5, text), 3);
    EXPECT_EQ(P::previousParagraphBoundary(6, text), 6);
    EXPECT_EQ(P::previousParagraphBoundary(8, text), 6);
    EXPECT_EQ(P::previousParagraphBoundary(10, text), 9);
    EXPECT_EQ(P::previousParagraphBoundary(4, text), 0);
    EXPECT_EQ(P::previousWordBoundary(4, u"ab\u3000cd"), 3);  // ideographic space
}

// The margins leave a content area of 500 by 280.
TextLayoutConfig fixedConfig(std::vector<LayoutArrangementWithAttributes> arrangements) {
    TextLayoutConfig config;
    config.pageSize = {520, 300};
    config.pageMargins = PageMargins::uniform(10);
    config.arrangements = std::move(arrangements);
    return config;
}

TEST(ConsistentEndingTest, MeasuringUsesTheSlotsColumnWidths) {
    // 10 units a line of 10 pt: widths decide the ends.
    FixedAdvanceEngine engine(10, 10);
    auto config = fixedConfig({{LayoutArrangement::columns, SlotSizing::fixed({3, {}, {10, 20}}), {}, false}});
    auto style = test::monoStyle();
    std::vector<TextBoxSlot> slots;
    // Column 4 lies past the three columns, so the indices have a gap, yet this slot must get a
    // width too.
    for (int64_t c : {0, 1, 4}) {
        TextBoxSlot slot{{{"columns", c}}, std::nullopt};
        config.textBoxStyles.set(slot, style);
        slots.push_back(slot);
    }
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"xxxx ";  // five-unit words
    const auto content = LayoutContent::fromPlainText(text, config);
    auto ends = P::fittedEndIndices(slots, config, content, engine, 1);
    ASSERT_EQ(ends.size(), 3u);
    // (500 − 30) / 3 = 156.67 wide: three words a line.
    for (const auto& e : ends) EXPECT_EQ(e.layoutEndIndex, 15);

    // The single explicit width repeats for the columns after it: 200 holds 20 units, four words.
    config.arrangements = {{LayoutArrangement::columns, SlotSizing::fixed({3, {200}, {}}), {}, false}};
    ends = P::fittedEndIndices(slots, config, content, engine, 1);
    EXPECT_EQ(ends[2].layoutEndIndex, 20);

    config.arrangements.clear();
    ends = P::fittedEndIndices(slots, config, content, engine, 1);
    EXPECT_EQ(ends[0].layoutEndIndex, 50);  // the full width

    // Continuous content is one text running through the slots, so there are no ends to measure
    // side by side.
    TextLayoutConfig continuous = config;
    continuous.contentMode = ContentMode::continuous;
    EXPECT_TRUE(P::fittedEndIndices(slots, continuous, LayoutContent::fromPlainText(text, continuous), engine).empty());
}

TEST(ConsistentEndingTest, FittedColumnsTakeTheWidestText) {
    FixedAdvanceEngine engine(10, 10);
    auto config = fixedConfig({{LayoutArrangement::columns, SlotSizing::fitted({3, {}, false}), {}, false}});
    std::vector<TextBoxSlot> slots;
    ProcessedTable table;
    // Pairs of column and text length. Two slots share column 0, so its width has to come from the
    // longer of the two texts.
    const std::pair<int64_t, int> widths[] = {{0, 10}, {0, 14}, {1, 9}};
    for (const auto& [column, units] : widths) {
        auto style = test::monoStyle();
        // The slot, its style and its table entry share one id, by which each slot finds its own
        // text.
        TextBoxSlot slot{{{"columns", column}}, style.fontDescriptor.id};
        config.textBoxStyles.set(slot, style);
        slots.push_back(slot);
        table.emplace_back(style.fontDescriptor.id,
                           processedPlainText(std::u16string(static_cast<size_t>(units), u'x'), &style,
                                              style.fontDescriptor.id));
    }
    const auto content = LayoutContent::repeated(std::u16string(20, u'x'), table);
    const auto ends = P::fittedEndIndices(slots, config, content, engine, 0);
    // Column 0 is 140 wide, column 1 is 90 wide: every text fits whole.
    EXPECT_EQ(ends[0].layoutEndIndex, 10);
    EXPECT_EQ(ends[1].layoutEndIndex, 14);
    EXPECT_EQ(ends[2].layoutEndIndex, 9);
}

}  // namespace
}  // namespace kn

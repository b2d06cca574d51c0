/*
 * Checks the rectangles and row heights that the paginator computes for fixed grids of slots.
 * Tests through slotFrames start from a page size and margins, while those through gridFrames and
 * fixedRowHeights pass the arrangements and the available size directly. The expected numbers
 * follow from sharing out the space left after gutters and label bands. Coordinates are relative
 * to the content area, so margins reduce sizes but do not move origins.
 */
#include <gtest/gtest.h>

#include "app/layout/paginator/text_layout_paginator.hpp"
#include "app/layout/paginator/tests/slot_support.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using P = TextLayoutPaginator;

using test::slot;

// A perPage of 0 leaves the count to the slots' indices, and an empty size list means equal shares
// of the space.
LayoutArrangementWithAttributes fixedArrangement(LayoutArrangement kind, int64_t perPage, std::vector<double> sizes,
                                                 std::vector<double> gutters) {
    return {kind, SlotSizing::fixed({perPage, std::move(sizes), std::move(gutters)}), {}, false};
}

// The slots are dropped here, so the comparisons rely on frames coming back in the order of the
// slots passed in.
std::vector<Rect> rects(const std::vector<SlotFrame>& frames) {
    std::vector<Rect> result;
    for (const auto& f : frames) result.push_back(f.frame);
    return result;
}

TEST(SlotFramesTest, WithoutArrangementsEverySlotTakesTheContentArea) {
    TextLayoutConfig config;
    config.pageSize = {400, 300};
    config.pageMargins = PageMargins::uniform(20);
    EXPECT_TRUE(P::slotFrames({}, config, nullptr).empty());
    EXPECT_EQ(rects(P::slotFrames({slot({}), slot({})}, config, nullptr)),
              (std::vector<Rect>{{0, 0, 360, 260}, {0, 0, 360, 260}}));
    // One gutter of 10 leaves 250 of the 260 height, so each row is 125 high and the second starts
    // at 125 + 10 = 135.
    config.arrangements = {fixedArrangement(LayoutArrangement::rows, 2, {}, {10})};
    EXPECT_EQ(rects(P::slotFrames({slot({{"rows", 0}}), slot({{"rows", 1}})}, config, nullptr)),
              (std::vector<Rect>{{0, 0, 360, 125}, {0, 135, 360, 125}}));
}

TEST(SlotFramesTest, GuttersAndSizes) {
    auto columns = fixedArrangement(LayoutArrangement::columns, 0, {}, {10});
    auto frames = rects(P::gridFrames({slot({{"columns", 0}}), slot({{"columns", 1}})}, nullptr, &columns, {}, {},
                                      nullptr, 410, 100));
    EXPECT_EQ(frames, (std::vector<Rect>{{0, 0, 200, 100}, {210, 0, 200, 100}}));

    // Gutters apply in turn between columns: 330 − 10 − 20 leaves 300, or 100 a column, so the
    // second column starts at 100 + 10 = 110.
    columns = fixedArrangement(LayoutArrangement::columns, 0, {}, {10, 20});
    const std::vector<TextBoxSlot> three{slot({{"columns", 0}}), slot({{"columns", 1}}), slot({{"columns", 2}})};
    frames = rects(P::gridFrames(three, nullptr, &columns, {}, {}, nullptr, 330, 100));
    EXPECT_EQ(frames[1].origin.x, 110);
    EXPECT_EQ(frames[2].origin.x, 100 + 10 + 100 + 20);

    // With fewer sizes than rows the last size repeats, and the heights are not stretched to fill
    // the 500 available.
    auto rows = fixedArrangement(LayoutArrangement::rows, 3, {100, 50}, {});
    const std::vector<TextBoxSlot> threeRows{slot({{"rows", 0}}), slot({{"rows", 1}}), slot({{"rows", 2}})};
    EXPECT_EQ(P::fixedRowHeights(threeRows, &rows, nullptr, 500), (std::vector<double>{100, 50, 50}));
    rows = fixedArrangement(LayoutArrangement::rows, 3, {100}, {});
    EXPECT_EQ(P::fixedRowHeights(threeRows, &rows, nullptr, 500), (std::vector<double>{100, 100, 100}));
    // Without slots there is still one row height.
    EXPECT_EQ(P::fixedRowHeights({}, &rows, nullptr, 500).size(), 1u);
    // Fitted rows get their height from their text, so no fixed heights can be given ahead of
    // layout.
    auto fitted = LayoutArrangementWithAttributes{LayoutArrangement::rows, SlotSizing::fitted({3, {}, false}), {}, false};
    EXPECT_TRUE(P::fixedRowHeights(threeRows, &fitted, nullptr, 500).empty());

    // Widened fixed columns without rows: four quarter columns, the slots take the first two.
    columns = fixedArrangement(LayoutArrangement::columns, 4, {}, {});
    frames = rects(P::gridFrames({slot({{"columns", 0}}), slot({{"columns", 1}})}, nullptr, &columns, {}, {}, nullptr,
                                 400, 100));
    EXPECT_EQ(frames, (std::vector<Rect>{{0, 0, 100, 100}, {100, 0, 100, 100}}));
    // With rows, no widening.
    rows = fixedArrangement(LayoutArrangement::rows, 1, {}, {});
    // The width is now shared by the two columns in use, 400 / 2 = 200, although the arrangement
    // still asks for four.
    frames = rects(P::gridFrames({slot({{"columns", 0}}), slot({{"columns", 1}})}, &rows, &columns, {}, {}, nullptr,
                                 400, 100));
    EXPECT_EQ(frames[1], (Rect{200, 0, 200, 100}));
}

TEST(SlotFramesTest, RowBandsAndIndicesModuloTheGrid) {
    TextLayoutConfig config;
    config.pageSize = {600, 400};
    config.labels = LayoutLabels{{}, {}, {}, {test::monoDescriptor(8), std::nullopt}, {}};
    config.labels->metrics.rowLabelGapFull = 4;
    config.labels->metrics.rowLabelGapReducesBelowLineHeight = 0;
    config.labels->setInlineLabels(LayoutArrangement::rows, {"a", "b"});
    auto rows = fixedArrangement(LayoutArrangement::rows, 2, {}, {});
    config.arrangements = {rows};
    TextKit2Engine engine;
    auto context = LabelLayoutContext::make(config, engine);
    ASSERT_TRUE(context);
    // The expected positions below are all built on this band of 12, so a wrong extent shows here
    // first.
    ASSERT_DOUBLE_EQ(context->rowBandExtent(0), 12);  // label 8 high, gap 4
    const std::vector<TextBoxSlot> two{slot({{"rows", 0}}), slot({{"rows", 1}})};
    // Each row has its own band above it: (200 − 2 × 12) / 2 = 88. The second row starts at 12 +
    // 88 + 12 = 112.
    auto frames = rects(P::gridFrames(two, &rows, nullptr, {}, {}, context.get(), 100, 200));
    EXPECT_EQ(frames, (std::vector<Rect>{{0, 12, 100, 88}, {0, 112, 100, 88}}));
    // The heights leave out the band; they are the text rows alone.
    EXPECT_EQ(P::fixedRowHeights(two, &rows, context.get(), 200), (std::vector<double>{88, 88}));
    // Explicit sizes are shifted, not shrunk.
    rows = fixedArrangement(LayoutArrangement::rows, 2, {50}, {});
    // The second row starts at 12 + 50 + 12 = 74, and the space below it stays unused.
    frames = rects(P::gridFrames(two, &rows, nullptr, {}, {}, context.get(), 100, 200));
    EXPECT_EQ(frames, (std::vector<Rect>{{0, 12, 100, 50}, {0, 74, 100, 50}}));

    // Row indices 0 and 2: two rows, index 2 in row 0; a negative index wraps to a row of the page.
    rows = fixedArrangement(LayoutArrangement::rows, 2, {}, {});
    // Two distinct indices make two rows, and 2 mod 2 = 0 puts the second slot at the top again.
    frames = rects(P::gridFrames({slot({{"rows", 0}}), slot({{"rows", 2}})}, &rows, nullptr, {}, {}, nullptr, 100, 300));
    EXPECT_EQ(frames[1].origin.y, 0);
    // Three distinct indices make three rows of 100, more than the two asked for. Index 4 lands in
    // row 4 mod 3 = 1, at 100.
    frames = rects(P::gridFrames({slot({{"rows", 0}}), slot({{"rows", -1}}), slot({{"rows", 4}})}, &rows, nullptr, {},
                                 {}, nullptr, 100, 300));
    EXPECT_EQ(frames[1].origin.y, 200);  // −1 mod 3 = 2
    EXPECT_EQ(frames[2].origin.y, 100);
    // Indices come back unwrapped and in slot order, with 0 for a slot that lacks the key.
    EXPECT_EQ(P::valueIndices({slot({{"rows", 3}}), slot({})}, "rows"), (std::vector<int64_t>{3, 0}));
}

}  // namespace
}  // namespace kn

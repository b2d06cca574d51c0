/*
 * Checks how LabelLayoutContext reserves room for labels around a text layout and then draws them
 * onto finished pages. Building a context typesets each label once to measure it, and yields an
 * overview band, a column strip, row bands and an inner config whose top margin is enlarged by the
 * band and strip. Adding labels to a page then moves the content down by the same two heights and
 * puts the label boxes in front. The tests feed in configs with known font metrics, so the
 * expected numbers can be worked out by hand.
 */
#include "app/layout/label_layout_context.hpp"

#include <gtest/gtest.h>

#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

// The text engine, remembering the container sizes it was asked for.
class RecordingEngine : public TypesettingEngine {
public:
    // Records the size, then forwards everything unchanged, so label measurements are the same as
    // with the plain engine.
    TypesettingResult typeset(const text::AttributedString& string, Size size, int64_t lineLimit,
                              WritingDirection direction) override {
        sizes.push_back(size);
        return engine.typeset(string, size, lineLimit, direction);
    }
    TextKit2Engine engine;
    // One entry per typeset call, in call order, and never reset here: a test that builds a second
    // context has to clear it first or its indices point at the earlier measurements.
    std::vector<Size> sizes;
};

// A 600 × 400 page with margins of 35: content width 530. Labels at 10 pt: 5 pt a character, 10 high.
TextLayoutConfig labelled(LayoutLabels labels) {
    TextLayoutConfig config;
    config.pageSize = {600, 400};
    config.pageMargins = PageMargins::uniform(35);
    config.labels = std::move(labels);
    return config;
}

LayoutLabels labels(std::vector<std::string> leading, std::vector<std::string> trailing = {}) {
    // The absent value after the descriptor is the label colour. Leaving it out lets the page test
    // see the colour being taken from the content's own styles.
    return {std::move(leading), std::move(trailing), {}, {test::monoDescriptor(10), std::nullopt}, {}};
}

TEST(LabelLayoutContextTest, NoContextWithoutLabelsToShow) {
    TextKit2Engine engine;
    EXPECT_FALSE(LabelLayoutContext::make(TextLayoutConfig{}, engine));
    // A list holding just an empty string counts as no label, the same as an empty list.
    EXPECT_FALSE(LabelLayoutContext::make(labelled(labels({}, {""})), engine));
}

TEST(LabelLayoutContextTest, OverviewBand) {
    TextKit2Engine engine;
    // "Two\nlines" is 20 high, "A" 10: the tallest counts.
    auto context = LabelLayoutContext::make(labelled(labels({"A", "Two\nlines"})), engine);
    // Stops the test here when no context was made; the lines below dereference it.
    ASSERT_TRUE(context);
    // 20 of text plus 20 of spacing. The inner top margin grows by the same amount, 35 + 40 = 75,
    // and the inner config loses its labels so that the content layout does not handle them again.
    EXPECT_EQ(context->overviewBandHeight(), 40);
    EXPECT_EQ(context->columnStripHeight(), 0);
    EXPECT_EQ(context->innerConfig().pageMargins.top, 75);
    EXPECT_FALSE(context->innerConfig().labels);

    auto withTop = labelled(labels({"A"}));
    // An explicit content top replaces the measured height: the band is whatever lies between the
    // margin and that position, 80 - 35 = 45. The inner config drops the value because its margin
    // already includes it.
    withTop.contentTopY = 80;
    context = LabelLayoutContext::make(withTop, engine);
    EXPECT_EQ(context->overviewBandHeight(), 45);
    EXPECT_FALSE(context->innerConfig().contentTopY);
    // The difference is not clamped, so a content top above the margin gives a negative band: 30 -
    // 35 = -5.
    withTop.contentTopY = 30;
    EXPECT_EQ(LabelLayoutContext::make(withTop, engine)->overviewBandHeight(), -5);

    // Inline labels only: no band, whatever contentTopY says.
    auto inlineOnly = labelled(labels({}));
    inlineOnly.contentTopY = 80;
    inlineOnly.labels->setInlineLabels(LayoutArrangement::columns, {"c"});
    inlineOnly.arrangements = {{LayoutArrangement::columns, SlotSizing::fixed({1, {}, {}}), {}, false}};
    context = LabelLayoutContext::make(inlineOnly, engine);
    EXPECT_EQ(context->overviewBandHeight(), 0);
    // 10 for the label and 10 of spacing; with no overview band the inner top margin is 35 + 20 =
    // 55.
    EXPECT_EQ(context->columnStripHeight(), 20);
    EXPECT_EQ(context->innerConfig().pageMargins.top, 55);
}

TEST(LabelLayoutContextTest, ColumnWidths) {
    auto config = labelled(labels({"Overview"}));
    config.labels->setInlineLabels(LayoutArrangement::columns, {"a", "b", "c"});
    config.arrangements = {{LayoutArrangement::columns, SlotSizing::fixed({3, {}, {10, 20}}), {}, false}};
    RecordingEngine engine;
    auto context = LabelLayoutContext::make(config, engine);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->overviewBandHeight(), 19);  // 10 + 9 with inline labels
    // One call for the overview label comes first, then one for each of the three columns, so
    // column n is at index n + 1.
    ASSERT_EQ(engine.sizes.size(), 4u);
    // Gutters come off first: 530 - 10 - 20 = 500, shared equally by three columns.
    EXPECT_DOUBLE_EQ(engine.sizes[1].width, 500.0 / 3);

    // Two sizes for three columns. The third gets 200, which is both what remains of the 500 after
    // 100 and 200 and the last size given.
    config.arrangements[0].slotSizing = SlotSizing::fixed({3, {100, 200}, {10, 20}});
    engine.sizes.clear();
    LabelLayoutContext::make(config, engine);
    EXPECT_EQ(engine.sizes[3].width, 200);

    // Fitted columns count the distinct column indices of the slots.
    config.arrangements[0].slotSizing = SlotSizing::fitted({4, {}, false});
    for (int64_t column : {0, 1, 3}) {
        auto style = test::monoStyle();
        config.textBoxStyles.set({{{"columns", column}}, style.fontDescriptor.id}, style);
    }
    // A second slot in column 1, differing only by its row, must not raise the count to four.
    config.textBoxStyles.set({{{"columns", 1}, {"rows", 1}}, std::nullopt}, test::monoStyle());
    engine.sizes.clear();
    LabelLayoutContext::make(config, engine);
    EXPECT_DOUBLE_EQ(engine.sizes[1].width, 530.0 / 3);
}

TEST(LabelLayoutContextTest, RowBands) {
    auto config = labelled(labels({}));
    // Row 1 has no label, so it gets no band; the bands are keyed by row index and not packed,
    // which is why the last one is read at 2 below.
    config.labels->setInlineLabels(LayoutArrangement::rows, {"r0", std::nullopt, "r2"});
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({3, {}, {}}), {}, false}};
    config.textBoxStyles.set({{{"rows", 0}}, std::nullopt}, test::monoStyle(10, 1.2));
    TextKit2Engine engine;
    auto context = LabelLayoutContext::make(config, engine);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->rowBands().size(), 2u);
    EXPECT_NEAR(context->rowBands().at(0).gap, 6.4, 1e-9);  // line height 12
    EXPECT_EQ(context->rowBands().at(2).gap, 10 - 40 * 0.075);  // no slot: line height 20
    // The extent is the gap plus the label's own height: 6.4 + 10.
    EXPECT_NEAR(context->rowBandExtent(0), 16.4, 1e-9);
    EXPECT_EQ(context->rowBandExtent(1), 0);
    // A slot without a row index reserves nothing, like a row without a label.
    EXPECT_EQ(context->rowBandExtent(std::nullopt), 0);

    // With a full gap of 0 the reduction for short lines would go negative; the gap stops at 0 and
    // the label height of 10 is left.
    config.labels->metrics.rowLabelGapFull = 0;
    EXPECT_EQ(LabelLayoutContext::make(config, engine)->rowBandExtent(0), 10);
}

// Builds a laid out box the way the label code reads it: the slot indices decide which column and
// row label applies, and the style supplies alignment and colour.
LayoutTextBox contentBox(Rect frame, std::map<std::string, int64_t> indices, const TextBoxStyle& style) {
    LayoutTextBox box;
    box.slot.valueIndices = std::move(indices);
    box.frame = frame;
    box.style = style;
    box.content = textBoxContent(style.attributedString(u"text"), style);
    return box;
}

TEST(LabelLayoutContextTest, AddingLabelsToPages) {
    auto config = labelled(labels({"aaaaaaaaaa", "aaaaaaaaaaaa"}, {"aaaaaaaaaa", "aaaaaaaaaaaa"}));
    config.labels->setInlineLabels(LayoutArrangement::columns, {"c0"});
    config.labels->setInlineLabels(LayoutArrangement::rows, {"r0"});
    config.arrangements = {{LayoutArrangement::columns, SlotSizing::fitted({2, {}, false}), {}, false},
                           {LayoutArrangement::rows, SlotSizing::fitted({2, {}, false}), {}, false}};
    auto style = test::monoStyle();
    style.alignment = CTTextAlignment::center;
    style.textColor = Color::rgb(0, 0, 1);
    config.textBoxStyles.set({{{"rows", 0}, {"columns", 0}}, std::nullopt}, style);
    TextKit2Engine engine;
    auto context = LabelLayoutContext::make(config, engine);
    ASSERT_TRUE(context);
    // Everything the context places above the content; each content box moves down by this amount.
    const double shift = context->overviewBandHeight() + context->columnStripHeight();
    EXPECT_EQ(shift, 19 + 20);

    // Three boxes in the same slot whose tops differ by tenths, to show which of them count as one
    // row.
    LayoutPage page{4,
                    {contentBox({10, 10.1, 100, 20}, {{"rows", 0}, {"columns", 0}}, style),
                     contentBox({10, 10.2, 140, 20}, {{"rows", 0}, {"columns", 0}}, style),
                     contentBox({10, 10.3, 140, 20}, {{"rows", 0}, {"columns", 0}}, style)}};
    auto labelledPage = context->addingLabels(page);
    EXPECT_EQ(labelledPage.pageIndex, 4);
    const auto labelBoxes = labelledPage.labelTextBoxes();
    // Four overview labels, one column label, and two row labels because the boxes form two rows
    // of index 0.
    ASSERT_EQ(labelBoxes.size(), 4u + 1 + 2);
    // Leading labels 50 and 60 wide, trailing ones from the right edge of 530.
    EXPECT_EQ(labelBoxes[0].frame, (Rect{0, 0, 52, 10}));
    // Frames are 2 wider than the text, but the advance uses the text width: 50 + 20 spacing = 70.
    // The trailing side mirrors this, leaving 70 free before its second label.
    EXPECT_EQ(labelBoxes[1].frame, (Rect{70, 0, 62, 10}));
    EXPECT_EQ(labelBoxes[2].frame, (Rect{478, 0, 52, 10}));
    EXPECT_EQ(labelBoxes[3].frame, (Rect{530 - 70 - 62, 0, 62, 10}));
    EXPECT_EQ(labelBoxes[2].style.alignment, CTTextAlignment::right);
    EXPECT_EQ(labelBoxes[0].style.textColor, Color::rgb(0, 0, 1));  // the first slot's colour
    // The column spans its boxes; alignment and colour from its first box.
    EXPECT_EQ(labelBoxes[4].frame, (Rect{10, 19, 140, 10}));
    EXPECT_EQ(labelBoxes[4].style.alignment, CTTextAlignment::center);
    EXPECT_EQ(labelBoxes[4].content.attributeRuns[0].paragraphStyle,
              (ParagraphStyleSnapshot{CTTextAlignment::center, 1, 10, 10, false}));
    // Tops 10.1 and 10.2 share a row key (20); 10.3 has its own (21).
    const double gap = context->rowBands().at(0).gap;
    // Counted upwards from the moved content top: first the gap, then the label's height of 10.
    EXPECT_DOUBLE_EQ(labelBoxes[5].frame.origin.y, 10.1 + shift - gap - 10);
    EXPECT_DOUBLE_EQ(labelBoxes[6].frame.origin.y, 10.3 + shift - gap - 10);
    EXPECT_EQ(labelBoxes[5].frame.size.width, 530);
    // Content follows the labels, moved down.
    ASSERT_EQ(labelledPage.textBoxes.size(), 10u);
    EXPECT_EQ(labelledPage.textBoxes[7].role, TextBoxRole::content);
    EXPECT_DOUBLE_EQ(labelledPage.textBoxes[7].frame.origin.y, 10.1 + shift);

    // A page without content still gets the overview labels.
    EXPECT_EQ(context->addingLabels(LayoutPage{0, {}}).textBoxes.size(), 4u);
}

TEST(LabelLayoutContextTest, SlotOrder) {
    TextBoxStyles styles;
    const auto style = test::monoStyle();
    const Uuid low = *Uuid::fromString("00000000-0000-4000-8000-000000000001");
    styles.set({{{"rows", 1}}, std::nullopt}, style);
    // A missing index reads as 0, so this slot is in row 0 and yet sorts after row 1: the page
    // index weighs more than the row index.
    styles.set({{{"separatePages", 1}}, std::nullopt}, style);
    styles.set({{{"rows", 0}, {"columns", 2}}, std::nullopt}, style);
    // Same indices as the slot before; the one without a font style id comes first.
    styles.set({{{"rows", 0}, {"columns", 2}}, low}, style);
    const auto slots = sortedSlots(styles);
    EXPECT_EQ(slots[0].index("columns"), 2);
    EXPECT_FALSE(slots[0].fontStyleID);
    EXPECT_EQ(slots[1].fontStyleID, low);
    EXPECT_EQ(slots[2].index("rows"), 1);
    EXPECT_EQ(slots[3].index("separatePages"), 1);
}

}  // namespace
}  // namespace kn

#include "app/layout/typesetting_engine.hpp"

#include <gtest/gtest.h>

#include "app/layout/font_cache.hpp"
#include "app/layout/tests/layout_test_support.hpp"
#include "platform/native/text/text_layout.hpp"

namespace kn {
namespace {

// 10 pt glyphs 5 pt wide, lines 12 pt high.
TypesettingResult typeset(const std::u16string& text, Size box, int64_t lineLimit = 0,
                          WritingDirection direction = WritingDirection::horizontalLTR, bool caps = true) {
    TextKit2Engine engine(caps);
    return engine.typeset(test::monoStyle().attributedString(text), box, lineLimit, direction);
}

void expectResult(const TypesettingResult& r, Size used, int64_t end, bool truncated, int64_t lines) {
    EXPECT_DOUBLE_EQ(r.usedSize.width, used.width);
    EXPECT_DOUBLE_EQ(r.usedSize.height, used.height);
    EXPECT_EQ(r.layoutEndIndex, end);
    EXPECT_EQ(r.didTruncate, truncated);
    EXPECT_EQ(r.lineCount, lines);
}

TEST(TextKit2EngineTest, TextThatFits) {
    expectResult(typeset(u"aaaa bbbb cccc dddd", {60, 36}), {45, 24}, 19, false, 2);
    expectResult(typeset(u"", {60, 36}), {0, 0}, 0, false, 0);
}

TEST(TextKit2EngineTest, LineLimitCountsLinesOfAParagraphThatFits) {
    for (bool caps : {true, false}) {
        SCOPED_TRACE(caps);
        // Five lines of "xxxx " in a box 25 wide. A capped container holds a paragraph of three lines,
        // measured as a whole (without the hanging spaces); otherwise three lines are taken one by one.
        expectResult(typeset(u"aaaa bbbb cccc dddd eeee", {25, 200}, 3, WritingDirection::horizontalLTR, caps),
                     {caps ? 20.0 : 25.0, 36}, 15, true, 3);
    }
    expectResult(typeset(u"aaaa bbbb cccc dddd eeee", {25, 200}, 0), {20, 60}, 24, false, 5);
    expectResult(typeset(u"aaaa bbbb cccc dddd eeee", {25, 200}, -1), {20, 60}, 24, false, 5);
    // Whole paragraphs up to the limit.
    expectResult(typeset(u"a\nb\nc", {100, 100}, 2), {5, 24}, 4, true, 2);
}

TEST(TextKit2EngineTest, ParagraphsCrossingTheBottomKeepLinesWithinTwoPoints) {
    // Lines end at 12, 24 and 36.
    expectResult(typeset(u"aaaa bbbb cccc", {25, 25}), {25, 24}, 10, true, 2);
    // The third line ends 2 points below the box: taken, yet the box counts as overflowing.
    expectResult(typeset(u"aaaa bbbb cccc", {25, 34}), {25, 36}, 14, true, 3);
    // A later paragraph that crosses sets none of its lines.
    expectResult(typeset(u"aaaa\nbbbb\ncccc", {100, 30}), {20, 24}, 10, true, 2);
}

TEST(TextKit2EngineTest, AFullBoxEndsAfterTheLastLinesLastVisibleCluster) {
    // The terminator of the last line is not shown.
    expectResult(typeset(u"aaaa bbbb\n", {25, 24}), {20, 24}, 9, true, 2);
    expectResult(typeset(u"aaaa bbbb\n", {25, 100}), {20, 24}, 10, false, 2);
    // Trailing spaces belong to the line.
    expectResult(typeset(u"aaaa bbbb ", {25, 24}), {20, 24}, 10, false, 2);
    // Right-to-left lines keep all their characters.
    auto hebrew = typeset(u"\u05D0\u05D0\u05D0\u05D0 \u05D1\u05D1\u05D1\u05D1", {25, 24});
    EXPECT_EQ(hebrew.layoutEndIndex, 9);
    EXPECT_FALSE(hebrew.didTruncate);
    EXPECT_EQ(hebrew.lineCount, 2);
}

// The engine only measures its lines: box after box over a long text in two scripts, justified and
// hyphenated, it ends where the lines of a layout with glyphs reach the box's bottom.
TEST(TextKit2EngineTest, MeasuredBoxesEndWhereTheDrawnLinesDo) {
    TextBoxStyle style = test::monoStyle(13, 1.1);
    style.fontDescriptor.source = FontSource::fileAtPath(test::dejaVuPath("DejaVuSans.ttf"));
    style.alignment = CTTextAlignment::justified;
    style.hyphenationEnabled = true;
    std::u16string text;
    const std::u16string words[] = {u"typographic ", u"proofs, ", u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 ",
                                    u"incomprehensibilities ", u"AVA Wa fi ", u"of\t", u"specimen. "};
    for (size_t i = 0; i < 1500; ++i) text += words[(i * 5 + i / 7) % 7] + (i % 400 == 399 ? u"\n" : u"");
    const text::AttributedString whole = style.attributedString(text);
    const Size box{230, 310};
    TextKit2Engine engine(true);
    size_t start = 0;
    int boxes = 0;
    while (true) {
        SCOPED_TRACE(testing::Message() << "box at " << start);
        const text::AttributedString rest = whole.substring({start, whole.length() - start});
        const TypesettingResult measured = engine.typeset(rest, box, 0, WritingDirection::horizontalLTR);
        // The lines drawn: those that end within 2 points of the box's bottom.
        text::TextLayout drawn(rest, {{box.width, 1e9}});
        double bottom = 0;
        size_t end = 0;
        drawn.enumerateLayoutFragments([&](text::TextLayoutFragment& fragment) {
            for (size_t i = 0; const text::TextLineFragment* line = fragment.lineFragment(i); ++i) {
                const double lineBottom = fragment.layoutFragmentFrame().origin.y + line->typographicBounds().maxY();
                if (lineBottom > box.height + 2) return false;
                bottom = lineBottom;
                end = fragment.rangeInElement().location + line->characterRange().end();
            }
            return true;
        });
        if (end >= rest.length()) break;  // the last box ends after its last visible cluster
        ASSERT_EQ(measured.layoutEndIndex, static_cast<int64_t>(end));
        EXPECT_DOUBLE_EQ(measured.usedSize.height, bottom);
        ASSERT_GT(end, 0u);
        start += end;
        ++boxes;
    }
    EXPECT_GE(boxes, 10);
}

TEST(TextKit2EngineTest, VerticalBoxesSetLinesAlongTheirHeight) {
    for (auto direction : {WritingDirection::verticalRTL, WritingDirection::verticalLTR}) {
        // Lines 25 long across a block extent of 24: two lines.
        expectResult(typeset(u"aaaa bbbb cccc", {24, 25}, 0, direction), {24, 25}, 10, true, 2);
        expectResult(typeset(u"aaaa bbbb cccc", {100, 100}, 0, direction), {12, 70}, 14, false, 1);
    }
}

TEST(TextKit2EngineTest, ContainersAreReplacedOnlyWhenTheAxisChanges) {
    TextKit2Engine engine;
    const auto string = test::monoStyle().attributedString(u"abc");
    engine.typeset(string, {50, 50}, 2, WritingDirection::horizontalLTR);
    EXPECT_EQ(engine.containerGeneration(), 1);
    EXPECT_EQ(engine.textContainer().maximumNumberOfLines, 2u);
    engine.typeset(string, {60, 40}, 0, WritingDirection::horizontalRTL);
    EXPECT_EQ(engine.containerGeneration(), 1);
    EXPECT_EQ(engine.textContainer().size, (Size{60, 40}));
    engine.typeset(string, {60, 40}, 0, WritingDirection::verticalRTL);
    EXPECT_EQ(engine.containerGeneration(), 2);
    EXPECT_TRUE(engine.textContainer().vertical);
    EXPECT_EQ(engine.textContainer().size, (Size{40, 60}));
    engine.typeset(string, {60, 40}, 0, WritingDirection::verticalLTR);
    EXPECT_EQ(engine.containerGeneration(), 2);
    engine.typeset(string, {60, 40}, 0, WritingDirection::horizontalLTR);
    EXPECT_EQ(engine.containerGeneration(), 3);
    EXPECT_FALSE(engine.textContainer().vertical);
}

TEST(TextKit2EngineTest, NegativeOrInfiniteBoxesAreEmpty) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectResult(typeset(u"abc", {-10, nan}), {0, 0}, 0, true, 0);
    // An infinite width counts as 0: one character a line.
    auto wide = typeset(u"abc", {std::numeric_limits<double>::infinity(), 100});
    EXPECT_EQ(wide.lineCount, 3);
}

TEST(TextKit2EngineTest, CorrectionsAndParity) {
    EXPECT_FALSE(text_kit2_line_origin_fix::typographicOriginIsContainerAbsolute());
    auto style = test::monoStyle(10, 1.2);
    auto runs = attributeRuns(style.attributedString(u"a"), style);
    // (8 + 2 − 12) ÷ 2
    EXPECT_DOUBLE_EQ(text_kit2_baseline_fix::baselineOffset(runs[0], FontCache::shared()), -1);
    EXPECT_EQ(text_kit2_baseline_fix::baselineOffset(std::nullopt, FontCache::shared()), 0);
    runs[0].paragraphStyle.minimumLineHeight = 0;
    EXPECT_EQ(text_kit2_baseline_fix::baselineOffset(runs[0], FontCache::shared()), 0);
    EXPECT_EQ(old_engine_layout_parity::rowFitGutterReservation(12), 12);
    EXPECT_EQ(old_engine_layout_parity::rowFitGutterReservation(-3), 0);
}

}  // namespace
}  // namespace kn

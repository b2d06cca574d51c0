// Text drawing checked by pixels. KnTextTest.ttf at 50 pt: "A" is 30 wide with ink from x 2 to 28
// and from the baseline up 35; ascent 40, descent 10; the ellipsis is 50 wide.
#include <gtest/gtest.h>

#include "app/foundation/context_text_drawing.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/text/text_font.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using text::TextAlignment;

text::TextAttributes attrs(std::optional<TextAlignment> paragraph = std::nullopt) {
    text::TextAttributes a;
    a.font = text::font_access::fontFromFile(kn::test::fixturePath("KnTextTest.ttf").string(), 50);
    if (paragraph) a.paragraphStyle = text::ParagraphStyle{*paragraph};
    return a;
}

bool darkAt(const RasterSurface& surface, int x, int yFromTop) { return surface.pixel8(x, yFromTop)[0] < 128; }

// The columns with ink on a pixel row, as [first, last].
std::pair<int, int> inkColumns(const RasterSurface& surface, int yFromTop) {
    int first = -1, last = -1;
    for (int x = 0; x < surface.pixelWidth(); ++x) {
        if (darkAt(surface, x, yFromTop)) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST(ContextTextDrawing, SingleLineAlignmentAndDirection) {
    struct Case {
        TextAlignment alignment;
        bool useParagraph;
        std::optional<TextAlignment> paragraph;
        double x;
        std::pair<int, int> columns;
    };
    const std::vector<Case> cases = {
        {TextAlignment::left, false, std::nullopt, 100, {102, 127}},
        {TextAlignment::right, false, std::nullopt, 100, {72, 97}},
        {TextAlignment::center, false, std::nullopt, 100, {87, 112}},
        {TextAlignment::justified, false, std::nullopt, 100, {102, 127}},
        {TextAlignment::natural, false, std::nullopt, 100, {102, 127}},
        {TextAlignment::left, true, TextAlignment::center, 100, {87, 112}},  // the paragraph's alignment wins
        {TextAlignment::right, true, std::nullopt, 100, {102, 127}},         // no paragraph style: left
    };
    for (const auto& c : cases) {
        RasterSurface surface({200, 100}, 1, Color::white());
        cg_context::drawSingleLine(surface.canvas(), text::AttributedString(u"A", attrs(c.paragraph)), {c.x, 30},
                                   c.alignment, c.useParagraph, VerticalDrawingDirection::upward);
        // Upward: the baseline lies the descent above y = 30, at 40 (row 60 from the top).
        EXPECT_EQ(inkColumns(surface, 50), c.columns) << static_cast<int>(c.alignment);
        EXPECT_FALSE(darkAt(surface, 110, 61));
        EXPECT_EQ(surface.canvas().gStateDepth(), 0);
        EXPECT_TRUE(surface.canvas().currentTransform() == surface.canvas().baseTransform() ||
                    surface.canvas().currentTransform().isIdentity());
    }
    // Downward: the point is the top of the line; the baseline lies the ascent below it.
    RasterSurface surface({200, 100}, 1, Color::white());
    cg_context::drawSingleLine(surface.canvas(), text::AttributedString(u"A", attrs()), {100, 90}, TextAlignment::left,
                               false, VerticalDrawingDirection::downward);
    EXPECT_TRUE(darkAt(surface, 110, 49));   // baseline at y 50 (row 50)
    EXPECT_FALSE(darkAt(surface, 110, 51));
    EXPECT_TRUE(darkAt(surface, 110, 16));   // ink top at 50 + 35 = 85 (row 15)
    EXPECT_FALSE(darkAt(surface, 110, 14));
}

TEST(ContextTextDrawing, SingleLineTruncation) {
    const text::AttributedString wide(u"AAAAA", attrs());  // 150 wide
    struct Case {
        std::optional<double> maxWidth;
        int lastInkColumn;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 10 + 150 - 3}, {0.0, 10 + 150 - 3}, {-4.0, 10 + 150 - 3}, {150.0, 10 + 150 - 3},
        {80.0, 10 + 80 - 3},  // "A…": 30 + 50
    };
    for (const auto& c : cases) {
        RasterSurface surface({200, 100}, 1, Color::white());
        cg_context::drawSingleLine(surface.canvas(), wide, {10, 30}, TextAlignment::left, false,
                                   VerticalDrawingDirection::upward, c.maxWidth);
        EXPECT_EQ(inkColumns(surface, 50).second, c.lastInkColumn) << c.maxWidth.value_or(-1);
    }
}

TEST(ContextTextDrawing, TextInARectangle) {
    RasterSurface surface({200, 100}, 1, Color::white());
    // Two lines of 50 pt (line height 55) do not fit a 90 pt rectangle: only the first is drawn.
    cg_context::drawText(surface.canvas(), text::AttributedString(u"A A", attrs()), Rect(10, 0, 60, 90));
    EXPECT_EQ(inkColumns(surface, 30), (std::pair<int, int>{12, 37}));  // baseline 40 below the top: row 50
    EXPECT_FALSE(darkAt(surface, 20, 52));
    EXPECT_EQ(inkColumns(surface, 90), (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(surface.canvas().gStateDepth(), 0);
}

}  // namespace
}  // namespace kn

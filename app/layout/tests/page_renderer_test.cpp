#include "app/layout/page_renderer.hpp"

#include <gtest/gtest.h>

#include "app/layout/font_cache.hpp"
#include "app/layout/tests/layout_test_support.hpp"
#include "platform/native/graphics/raster_surface.hpp"

namespace kn {
namespace {

// Pages of 200 × 100 pt with margins leading 20 and top 10, drawn at 1 pixel a point on white.
TextLayoutConfig pageConfig() {
    TextLayoutConfig config;
    config.pageSize = {200, 100};
    config.pageMargins = {10, 20, 10, 20};
    return config;
}

LayoutTextBox box(Rect frame, const std::u16string& text, TextBoxStyle style) {
    LayoutTextBox b;
    b.frame = frame;
    b.style = style;
    b.content = textBoxContent(style.attributedString(text), style);
    return b;
}

struct Drawn {
    RasterSurface surface;
    bool inked(int x, int y) const { return surface.pixel8(x, y)[0] < 128; }
    // Whether any pixel of the rectangle is dark.
    bool anyInk(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (inked(x, y)) return true;
            }
        }
        return false;
    }
};

Drawn draw(const std::vector<LayoutTextBox>& boxes, const TextLayoutConfig& config = pageConfig(),
           const std::function<void(Canvas&)>& before = {}) {
    Drawn drawn{RasterSurface(config.pageSize, 1, Color::white())};
    if (before) before(drawn.surface.canvas());
    const int depth = drawn.surface.canvas().gStateDepth();
    page_renderer::draw({0, boxes}, config, drawn.surface.canvas(), config.pageSize, FontCache::shared());
    EXPECT_EQ(drawn.surface.canvas().gStateDepth(), depth);
    return drawn;
}

TEST(PageRendererTest, BoxesSitInTheContentAreaOnTheirBaseline) {
    // 10 pt glyph boxes 0.5 to 4.5 pt wide, 7 pt high; natural lines 10 high, baseline at 8.
    auto drawn = draw({box({10, 5, 100, 30}, u"HHHH", test::monoStyle(10, 0))});
    EXPECT_TRUE(drawn.inked(32, 20));
    EXPECT_FALSE(drawn.anyInk(0, 0, 200, 15));
    EXPECT_FALSE(drawn.anyInk(0, 24, 200, 100));
    EXPECT_FALSE(drawn.anyInk(0, 0, 30, 100));
}

TEST(PageRendererTest, AFixedLineHeightCentresTheBaseline) {
    // A 20 pt line: baseline at (20 + 8 − 2) ÷ 2 = 13 below the box's top, ink from 6 to 13.
    auto drawn = draw({box({0, 0, 100, 40}, u"HHHH", test::monoStyle(10, 2))});
    EXPECT_FALSE(drawn.anyInk(0, 0, 200, 16));
    EXPECT_TRUE(drawn.inked(22, 17));
    EXPECT_TRUE(drawn.inked(22, 22));
    EXPECT_FALSE(drawn.anyInk(0, 23, 200, 100));
}

TEST(PageRendererTest, VerticalBoxesTurnAQuarter) {
    for (auto direction : {WritingDirection::verticalRTL, WritingDirection::verticalLTR}) {
        auto style = test::monoStyle(10, 0);
        style.writingDirection = direction;
        auto drawn = draw({box({0, 0, 40, 80}, u"HHHH", style)});
        const bool right = drawn.anyInk(40, 10, 60, 90);
        const bool left = drawn.anyInk(20, 10, 40, 90);
        EXPECT_EQ(right, direction == WritingDirection::verticalRTL);
        EXPECT_EQ(left, direction == WritingDirection::verticalLTR);
        EXPECT_TRUE(drawn.anyInk(20, 10, 60, 50));   // the line runs down from the top
        EXPECT_FALSE(drawn.anyInk(20, 35, 60, 100));  // four glyphs, 20 pt
    }
}

TEST(PageRendererTest, DebugFramesUnderTheText) {
    auto config = pageConfig();
    config.showDebugBoxes = true;
    auto drawn = draw({box({10, 5, 100, 30}, u"H", test::monoStyle(10, 0))}, config);
    bool blue = false;
    for (int y = 10; y < 90; ++y) {
        const auto p = drawn.surface.pixel8(20, y);
        blue = blue || (p[2] > p[0] + 40);
    }
    EXPECT_TRUE(blue);
    bool red = false;
    for (int x = 30; x < 130; ++x) {
        for (int y : {14, 15}) {
            const auto p = drawn.surface.pixel8(x, y);
            red = red || (p[0] > p[2] + 15);
        }
    }
    EXPECT_TRUE(red);
}

TEST(PageRendererTest, BlendModes) {
    const auto redBackground = [](Canvas& canvas) {
        canvas.setFillColor(Color::rgb(1, 0, 0));
        canvas.fillRect({0, 0, 200, 100});
    };
    for (auto mode : {TextBlendMode::normal, TextBlendMode::multiply, TextBlendMode::screen}) {
        auto style = test::monoStyle(10, 0);
        style.textBlendMode = mode;
        auto drawn = draw({box({10, 5, 100, 30}, u"HHHH", style)}, pageConfig(), redBackground);
        // Black text: drawn over red normally and by multiplying; screening black changes nothing.
        EXPECT_EQ(drawn.surface.pixel8(32, 20)[0] > 200, mode == TextBlendMode::screen) << static_cast<int>(mode);
    }
}

TEST(PageRendererTest, ATrailingHyphenBoxClipsAtItsBottom) {
    // Five lines of 10 pt in a box 20 high: without the hyphen every line is drawn; with it the
    // container grows by a line and no line starting 2 pt or more below the box is drawn.
    auto b = box({0, 0, 25, 20}, u"HHHH HHHH HHHH HHHH HHHH", test::monoStyle(10, 0));
    auto all = draw({b});
    EXPECT_TRUE(all.anyInk(20, 40, 50, 60));
    b.content.needsTrailingHyphen = true;
    auto clipped = draw({b});
    EXPECT_TRUE(clipped.anyInk(20, 30, 50, 40));  // the third line starts at 20
    EXPECT_FALSE(clipped.anyInk(20, 40, 50, 100));
}

TEST(PageRendererTest, AttributedStringsOfRuns) {
    auto style = test::monoStyle(10, 1.5);
    style.alignment = CTTextAlignment::natural;
    auto content = textBoxContent(style.attributedString(u"abc"), style);
    content.attributeRuns.push_back(content.attributeRuns[0]);
    content.attributeRuns.back().range = {2, 9};  // beyond the string: skipped
    content.attributeRuns.back().kerningEnabled = false;
    auto string = page_renderer::makeAttributedString(content, FontCache::shared());
    ASSERT_EQ(string.runs().size(), 1u);
    EXPECT_EQ(string.runs()[0].attributes.paragraphStyle->alignment, text::TextAlignment::left);
    EXPECT_FALSE(string.runs()[0].attributes.kern);
    EXPECT_DOUBLE_EQ(page_renderer::estimatedLineHeight(content.attributeRuns, FontCache::shared()), 10);
    content.attributeRuns.back().paragraphStyle.lineHeightMultiple = 1.5;
    EXPECT_DOUBLE_EQ(page_renderer::estimatedLineHeight(content.attributeRuns, FontCache::shared()), 15);
    EXPECT_EQ(page_renderer::estimatedLineHeight({}, FontCache::shared()), 20);
}

}  // namespace
}  // namespace kn

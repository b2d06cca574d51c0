// Sizing glyph-name labels with a fixture font whose "A" is 600 units wide (6 pt at 10 pt).
#include <gtest/gtest.h>

#include <string>

#include "app/glyphgrid/glyph_labels.hpp"
#include "app/typography/alignable_box.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using GridLayout::GlyphLabel;

const std::string breakMarker = "\u200B";

Font labelFont() { return FontFile::open(test::fixturePath("kn-static.ttf"))->font(0, 10).value(); }

// Groups of four "A" (24 pt each) joined by break markers.
std::string groups(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? breakMarker : "") + std::string("AAAA");
    return text;
}

GlyphLabel::Sizing size(const std::string& text, double gutter, double width = 50) {
    return GlyphLabel::size(text, labelFont(), Color::black(), text::TextAlignment::center, gutter, width);
}

TEST(GlyphLabel, ANameWithinTheIdealWidthAndWiggleRoomStaysOnOneLine) {
    // Padding (10 × 0.8 + 5) × 0.5 = 6.5; ideal width 50 + 5 − 13 = 42; wiggle room 20.
    const auto sizing = size(std::string(10, 'A'), 10);
    EXPECT_FALSE(sizing.wrappingWidth);
    EXPECT_NEAR(sizing.size.width, 60, 1e-6);
    EXPECT_GT(sizing.size.height, 0);
    EXPECT_TRUE(size(groups(2), 10).wrappingWidth == std::nullopt);  // 48 pt: wider than 42 by less than 20
}

TEST(GlyphLabel, WithoutGutterThePaddingIsHalvedAndThereIsNoWiggleRoom) {
    // Padding 3.25; ideal width 50 − 6.5 = 43.5.
    const auto fits = size(std::string(7, 'A'), 0);
    EXPECT_FALSE(fits.wrappingWidth);
    const auto wraps = size(groups(2), 0);
    ASSERT_TRUE(wraps.wrappingWidth);
    EXPECT_DOUBLE_EQ(*wraps.wrappingWidth, 43.5);
    EXPECT_NEAR(wraps.size.width, 24, 1e-6);
    EXPECT_EQ(attributed_string::lineCount(wraps.text, *wraps.wrappingWidth), 2u);
}

TEST(GlyphLabel, LongNamesWidenInFontSizeStepsUntilAtMostThreeLines) {
    // 20 groups need 20 lines at 42 pt; 7 groups (168 pt) a line first fit at 42 + 13 × 10, so the
    // label is measured at 42 + 14 × 10.
    const auto stepped = size(groups(20), 10);
    ASSERT_TRUE(stepped.wrappingWidth);
    EXPECT_DOUBLE_EQ(*stepped.wrappingWidth, 182);
    EXPECT_NEAR(stepped.size.width, 7 * 24, 1e-6);
    EXPECT_EQ(attributed_string::lineCount(stepped.text, 182), 3u);

    // 200 groups never fit in three lines: measured at 42 + 21 × 10.
    const auto fallback = size(groups(200), 10);
    ASSERT_TRUE(fallback.wrappingWidth);
    EXPECT_DOUBLE_EQ(*fallback.wrappingWidth, 252);
    EXPECT_NEAR(fallback.size.width, 10 * 24, 1e-6);

    // Three lines at the ideal width: wrapped there.
    const auto few = size(groups(3), 10);
    ASSERT_TRUE(few.wrappingWidth);
    EXPECT_DOUBLE_EQ(*few.wrappingWidth, 42);
}

TEST(GlyphLabel, CarriesFontColourAndAlignmentAndComparesByTextAndSize) {
    const Color grey = Color::gray(0.5);
    const auto label = GlyphLabel::sized("A", labelFont(), grey, text::TextAlignment::right, 10, 50);
    ASSERT_TRUE(label.glyphName);
    const auto& attributes = label.glyphName->attributes(0);
    EXPECT_EQ(attributes.font, labelFont());
    EXPECT_EQ(attributes.coreTextForegroundColor, grey);
    EXPECT_FALSE(attributes.foregroundColor);
    EXPECT_EQ(attributes.paragraphStyle->alignment, text::TextAlignment::right);

    EXPECT_EQ(label, GlyphLabel::sized("A", labelFont(), grey, text::TextAlignment::right, 10, 50));
    EXPECT_NE(label, GlyphLabel::sized("A", labelFont(), grey, text::TextAlignment::left, 10, 50));
    EXPECT_NE(label, (GlyphLabel{std::nullopt, label.reservedSpace}));
    EXPECT_EQ((GlyphLabel{std::nullopt, {1, 2}}), (GlyphLabel{std::nullopt, {1, 2}}));
    EXPECT_EQ(std::hash<GlyphLabel>{}(label),
              std::hash<GlyphLabel>{}(GlyphLabel::sized("A", labelFont(), grey, text::TextAlignment::right, 10, 50)));
}

}  // namespace
}  // namespace kn

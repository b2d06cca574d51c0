/*
 * Checks equality and hashing of AlignableBox, then the measuring of attributed strings under
 * width and height limits. The measuring test first takes the natural one-line size and derives
 * its narrower limits from it, so it does not depend on exact glyph widths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/typography/alignable_box.hpp"
#include "platform/native/text/text_font.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(AlignableBox, ZerosOfEitherSignAreEqualAndHashAlike) {
    const AlignableBox a{10, 20, 0.0, 0.0};
    const AlignableBox b{10, 20, -0.0, -0.0};
    EXPECT_EQ(a, b);
    // The two zeros compare equal but differ in their sign bit, so a hash over the raw bits would
    // break the rule that equal keys hash alike.
    EXPECT_EQ(std::hash<AlignableBox>{}(a), std::hash<AlignableBox>{}(b));
    EXPECT_NE(a, (AlignableBox{10, 20, 1, 0}));
    EXPECT_NE(a, (AlignableBox{10, 20, 0, 1}));
}

text::AttributedString sample(const std::u16string& string) {
    text::TextAttributes attributes;
    attributes.font = text::font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 12);
    return text::AttributedString(string, attributes);
}

TEST(AttributedStringMeasuring, SuggestedSizeAndLineCount) {
    const auto text = sample(u"one two three four five six");
    const Size natural = attributed_string::suggestedFrameSize(text, 1000);
    EXPECT_GT(natural.width, 100);
    // One line at this width makes natural.height the height of a single line, the unit for the
    // checks below.
    EXPECT_EQ(attributed_string::lineCount(text, 1000), 1u);
    // At a third of the width the text wraps; the height limit cuts the lines that do not fit.
    const size_t lines = attributed_string::lineCount(text, natural.width / 3);
    EXPECT_GE(lines, 3u);
    const Size wrapped = attributed_string::suggestedFrameSize(text, natural.width / 3);
    EXPECT_LE(wrapped.width, natural.width / 3);
    EXPECT_NEAR(wrapped.height, natural.height * static_cast<double>(lines), 1e-9);
    // At least three lines were needed above, so room for two really cuts the text.
    EXPECT_EQ(attributed_string::suggestedFrameSize(text, {natural.width / 3, natural.height * 2}).height,
              natural.height * 2);
    EXPECT_EQ(attributed_string::lineCount(text, {natural.width / 3, natural.height * 2}), 2u);
    // Widths that are no number or negative still give sizes without negative or undefined sides.
    for (double width : {std::nan(""), -5.0, 0.0}) {
        // NaN compares false with everything, so a plain clamp could let it through; both the
        // width and the height limit are tried.
        const Size size = attributed_string::suggestedFrameSize(text, width, std::nan(""));
        EXPECT_GE(size.width, 0) << width;
        EXPECT_GE(size.height, 0) << width;
        EXPECT_FALSE(std::isnan(size.width) || std::isnan(size.height)) << width;
    }
    EXPECT_EQ(attributed_string::suggestedFrameSize(sample(u""), 100), (Size{0, 0}));
}

}  // namespace
}  // namespace kn

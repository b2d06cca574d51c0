/*
 * Checks the page model that layout produces: text boxes by role, and the attribute runs that
 * record how each stretch of text looks. A styled string is turned into runs, with the box's style
 * as template for what the string lacks, and a run can be turned back into text attributes for
 * drawing. That return trip needs the run's font descriptor to find the same font through the font
 * cache, so several cases check the descriptor's source, face and axis values.
 */
#include "app/layout/layout_page.hpp"

#include <gtest/gtest.h>

#include "app/layout/font_cache.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using test::monoStyle;

TEST(LayoutPageTest, RunsOfAStyledStringGiveTheStyleBack) {
    auto style = monoStyle(10, 1.2);
    style.kerningEnabled = false;
    style.tracking = 2;
    style.alignment = CTTextAlignment::center;
    style.fontDescriptor.familyName = "Mono";
    style.fontDescriptor.openTypeFeatures = {{"ss01", true}};
    // Uniform attributes give a single run over all five units, with an end that is exclusive.
    auto runs = attributeRuns(style.attributedString(u"Hello"), style);
    ASSERT_EQ(runs.size(), 1u);
    const auto& run = runs[0];
    EXPECT_EQ(run.range, (IndexRange{0, 5}));
    EXPECT_EQ(run.fontDescriptor.id, style.fontDescriptor.id);
    EXPECT_EQ(run.fontDescriptor.familyName, "Mono");
    EXPECT_EQ(run.fontDescriptor.openTypeFeatures, style.fontDescriptor.openTypeFeatures);
    EXPECT_EQ(run.fontDescriptor.source, style.fontDescriptor.source);
    EXPECT_EQ(run.fontDescriptor.fontSize, 10);
    EXPECT_EQ(run.tracking, 2);
    EXPECT_FALSE(run.kerningEnabled);
    // Both 12s are the line height, 10 pt times 1.2.
    EXPECT_EQ(run.paragraphStyle, (ParagraphStyleSnapshot{CTTextAlignment::center, 0, 12, 12, false}));
}

TEST(LayoutPageTest, RunsFollowTheAttributesOfTheString) {
    text::AttributedString string;
    text::TextAttributes red;
    red.foregroundColor = Color::rgb(1, 0, 0);
    // A kern of exactly 0 reads as kerning switched off. The 1.5 below reads as switched on, and
    // its amount doesn't enter the tracking, which comes from its own attribute.
    red.kern = 0.0;
    text::TextAttributes blue;
    blue.foregroundColor = Color::rgb(0, 0, 1);
    blue.kern = 1.5;
    blue.tracking = 3.0;
    blue.language = "he";
    string.append(u"abc", red);
    string.append(u"defg", blue);
    const auto style = monoStyle();
    auto runs = attributeRuns(string, style);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].range, (IndexRange{0, 3}));
    // The second run starts where the first ended, so the ranges cover the text without a gap.
    EXPECT_EQ(runs[1].range, (IndexRange{3, 7}));
    // No font: the template; no paragraph style: natural, 1, 0, 0.
    EXPECT_EQ(runs[0].fontDescriptor, style.fontDescriptor);
    EXPECT_EQ(runs[0].paragraphStyle, ParagraphStyleSnapshot{});
    EXPECT_EQ(runs[0].tracking, 0);
    EXPECT_FALSE(runs[0].kerningEnabled);
    EXPECT_EQ(runs[0].foregroundColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(runs[1].tracking, 3);
    EXPECT_TRUE(runs[1].kerningEnabled);
    EXPECT_EQ(runs[1].languageTag, "he");

    text::TextAttributes coreTextColour;
    coreTextColour.coreTextForegroundColor = Color::white();
    // A colour set through the Core Text attribute is not taken over; the run has no foreground
    // colour.
    EXPECT_FALSE(attributeRuns(text::AttributedString(u"x", coreTextColour), style)[0].foregroundColor);
    // An empty string has no runs, so callers can't count on a first one.
    EXPECT_TRUE(attributeRuns(text::AttributedString(), style).empty());
}

TEST(LayoutPageTest, FontsAreDescribedAgainWithTheirFaceAndVariation) {
    auto style = monoStyle();
    // Face 1 of a font collection. Without the index in the run's descriptor the cache could not
    // tell the collection's faces apart.
    style.fontDescriptor = test::fileDescriptor("KnLayoutPair.ttc", 9, 1);
    auto runs = attributeRuns(style.attributedString(u"ab"), style);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].fontDescriptor.source.faceIndex(), 1u);
    EXPECT_EQ(FontCache::shared().font(runs[0].fontDescriptor)->postScriptName(), "KnLayoutPairB-Regular");

    style.fontDescriptor = test::fileDescriptor("kn-variable.ttf", 9);
    style.fontDescriptor.axisValues = {{"wght", 650}};
    runs = attributeRuns(style.attributedString(u"ab"), style);
    // Just the weight was set. The run lists the width axis as well, so the descriptor states the
    // whole variation.
    EXPECT_EQ(runs[0].fontDescriptor.axisValues, (AxisValues{{"wdth", 100}, {"wght", 650}}));

    FontStyleDescriptor installed;
    installed.source = FontSource::installed("DejaVuSans");
    installed.fontSize = 12;
    style.fontDescriptor = installed;
    runs = attributeRuns(style.attributedString(u"ab"), style);
    // A font asked for by its installed name is described by the file it was found in.
    EXPECT_TRUE(runs[0].fontDescriptor.source.isFile());
    EXPECT_NE(runs[0].fontDescriptor.source.url().find("DejaVuSans.ttf"), std::string::npos);
}

TEST(LayoutPageTest, BoxesByRoleAndFontStyles) {
    auto style = monoStyle();
    LayoutTextBox content;
    content.style = style;
    content.content.string = u"abc";
    LayoutTextBox empty = content;
    empty.content.string.clear();
    LayoutTextBox label = content;
    label.role = TextBoxRole::label;
    // An id of its own, so that it would show up below if labels were counted.
    label.style.fontDescriptor.id = Uuid::random();
    LayoutPage page{0, {content, label, empty, content}};
    // The empty box is still a content box; roles decide here, not text.
    EXPECT_EQ(page.contentTextBoxes().size(), 3u);
    EXPECT_EQ(page.labelTextBoxes().size(), 1u);
    // The content boxes share one style, which is listed once, and the label's id is left out.
    EXPECT_EQ(page.fontStyleIDs(), std::vector<Uuid>{style.fontDescriptor.id});
}

TEST(LayoutPageTest, RunAttributesDrawTheRunAgain) {
    auto style = monoStyle();
    // Kerning off and tracking on, with a pair that commonly forms a ligature, so that each of the
    // attributes compared below has a reason to be lost.
    style.kerningEnabled = false;
    style.tracking = 1;
    auto string = style.attributedString(u"fi");
    auto attributes = textAttributes(attributeRuns(string, style)[0], FontCache::shared());
    const auto& original = string.runs()[0].attributes;
    EXPECT_EQ(attributes.kern, original.kern);
    EXPECT_EQ(attributes.tracking, original.tracking);
    EXPECT_EQ(attributes.ligature, original.ligature);
    // Fonts are compared by value, after checking that one was found, so the cache may return a
    // different object for the same font.
    EXPECT_TRUE(attributes.font && *attributes.font == *original.font);
}

}  // namespace
}  // namespace kn

// Glyph cells: the cell box rules, labels, and cells made from a font lexicon.
// GCC 12 sees the moved-from vector of a glyph character variant as maybe uninitialised (a false
// positive at -O1).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/foundation/layout_tools.hpp"
#include "app/glyphgrid/grid_glyph.hpp"
#include "app/glyphgrid/tests/grid_test_support.hpp"
#include "app/typography/glyph_name_strings.hpp"

namespace kn::GridLayout {
namespace {

// Every hand-built cell below uses these metrics: 80 above the baseline and 20 below it make the
// em box 100 high, with the baseline 80 from its top. The expected heights of 100 and vertical
// anchors of 80 come from here.
const VerticalMetrics metrics(80, 70, 50, -20);

// The character and the index stay the same whatever the name, so a test that passes another name
// changes only the text its label is made from.
SingleStyleGlyphID glyphID(const std::string& name = "A") {
    return {GlyphCharacter::character(U'A'), 3, name, Uuid()};
}

// Builds a cell straight from numbers, without a font or lexicon, so box rules can be checked
// exactly. An ink of nullopt means a glyph with no outline, which is a different case from side
// bearings that are all zero.
Glyph cell(const Configuration::Arguments& arguments, std::optional<SideBearings> ink, double width = 60,
           SlantOffsets slant = SlantOffsets::zero(), bool missing = false, const std::string& name = "A") {
    const GlyphMetrics glyphMetrics(width, ink ? PossibleSideBearings::withSideBearings(*ink) : PossibleSideBearings::emptyGlyph());
    return Glyph(glyphID(name), std::nullopt, glyphMetrics, metrics, slant, Configuration(arguments), missing, false);
}

// AlignableBox lists width, height, vertical anchor from the top and horizontal anchor from the
// left; SideBearings lists left, right, top and bottom. Padding is what the cell adds to the
// advance width and the em height, so negative padding shrinks it.
TEST(GlyphCell, EmptyGlyphsFillTheEmBoxOrCollapseToTheirCentre) {
    const Glyph em = cell(test::gridArguments(), std::nullopt);
    EXPECT_EQ(em.reservedSpace, (AlignableBox{60, 100, 80, 30}));
    EXPECT_EQ(em.padding, SideBearings::zero);

    // Without the em box an empty glyph keeps its width of 60 but loses its height: 50 comes off
    // the top and 50 off the bottom of 100.
    auto ignore = test::gridArguments();
    ignore.ignoreEmBox = true;
    const Glyph collapsed = cell(ignore, std::nullopt);
    EXPECT_EQ(collapsed.reservedSpace, (AlignableBox{60, 0, 0, 30}));
    EXPECT_EQ(collapsed.padding, (SideBearings{0, 0, -50, -50}));

    // A glyph with ink shrinks to that ink: 60 - 5 - 7 = 48 wide and 100 - 10 - 20 = 70 high. Both
    // anchors are now the middle of the ink box, 24 and 35, instead of the middle of the advance
    // and the baseline.
    const Glyph ink = cell(ignore, SideBearings{5, 7, 10, 20});
    EXPECT_EQ(ink.reservedSpace, (AlignableBox{48, 70, 35, 24}));
    EXPECT_EQ(ink.padding, (SideBearings{-5, -7, -10, -20}));
}

TEST(GlyphCell, NegativeSideBearingsAreReservedOnTheChosenSides) {
    using enum ReserveSpaceForNegativeSideBearingsOption;
    struct Case {
        ReserveSpaceForNegativeSideBearingsOption reserve;
        double width;
        SideBearings padding;
        AlignableBox box;
    };
    // All four sides overhang by different amounts, so a swapped side shows up. With everything
    // reserved the box is 60 + 4 + 6 = 70 by 100 + 3 + 2 = 105, and the anchors move by the left
    // and top padding to 4 + 30 = 34 and 80 + 3 = 83.
    const SideBearings ink{-4, -6, -3, -2};
    const Case cases[] = {
        {all, 60, {4, 6, 3, 2}, {70, 105, 83, 34}},
        {horizontal, 60, {4, 6, 0, 0}, {70, 100, 80, 34}},
        {vertical, 60, {0, 0, 3, 2}, {60, 105, 83, 30}},
        {none, 60, {0, 0, 0, 0}, {60, 100, 80, 30}},
        // A zero-width mark always gets its horizontal overhang.
        {none, 0, {4, 6, 0, 0}, {10, 100, 80, 4}},
        {vertical, 0, {4, 6, 3, 2}, {10, 105, 83, 4}},
    };
    for (const auto& c : cases) {
        auto arguments = test::gridArguments();
        arguments.reserveSpaceForNegativeSideBearings = c.reserve;
        const Glyph glyph = cell(arguments, ink, c.width);
        EXPECT_EQ(glyph.padding, c.padding) << rawValue(c.reserve) << " " << c.width;
        EXPECT_EQ(glyph.reservedSpace, c.box) << rawValue(c.reserve) << " " << c.width;
    }
}

TEST(GlyphCell, SlantRoomGoesToTheSideTheFontLeansFrom) {
    auto always = test::gridArguments();
    always.reserveSpaceForSlant = ReserveSpaceForSlantOption::always;
    // The offsets 17 and -4 become room of 17 on the right and 4 on the left, making the width 60
    // + 4 + 17 = 81. The positive side bearings of 5 are not deducted from that room. Flipping the
    // signs, as done for the left-leaning cell, swaps the two sides.
    const auto leaning = SlantOffsets::withOffsets(1000, -12, 17, 15, 10, -4);
    const Glyph right = cell(always, SideBearings{5, 5, 10, 20}, 60, leaning);
    EXPECT_EQ(right.padding, (SideBearings{4, 17, 0, 0}));
    EXPECT_EQ(right.reservedSpace.width, 81);
    EXPECT_EQ(right.reservedSpace.horizontalAlignmentOffset, 4 + 30);
    const Glyph left = cell(always, SideBearings{5, 5, 10, 20}, 60, SlantOffsets::withOffsets(1000, 12, -17, -15, -10, 4));
    EXPECT_EQ(left.padding, (SideBearings{17, 4, 0, 0}));

    // Room needed only at the layout edges is not part of the cell itself, so this option gives
    // the same width here as no room at all.
    for (auto option : {ReserveSpaceForSlantOption::never, ReserveSpaceForSlantOption::onlyAtLayoutEdges}) {
        auto arguments = test::gridArguments();
        arguments.reserveSpaceForSlant = option;
        EXPECT_EQ(cell(arguments, SideBearings{5, 5, 10, 20}, 60, leaning).reservedSpace.width, 60);
    }
    // Reserving stays on "always" here, so the width of 60 shows that switching off slanted side
    // bearings alone removes the room.
    always.slantSideBearings = false;
    EXPECT_EQ(cell(always, SideBearings{5, 5, 10, 20}, 60, leaning).reservedSpace.width, 60);
}

// The anchor follows the advance, not the padded box. The overhangs widen the cell to 70, but
// left, centre and right anchor at 4, 4 + 30 and 4 + 60, so glyphs line up by their advances
// whatever their overhang.
TEST(GlyphCell, ElementAlignmentMovesTheHorizontalAnchor) {
    const SideBearings ink{-4, -6, 0, 0};
    const std::pair<GridElementAlignmentPosition, double> cases[] = {
        {GridElementAlignmentPosition::left, 4},
        {GridElementAlignmentPosition::right, 64},
        {GridElementAlignmentPosition::center, 34},
        {GridElementAlignmentPosition::backToBack, 34},
    };
    for (const auto& [position, anchor] : cases) {
        auto arguments = test::gridArguments();
        arguments.elementAlignment.position = position;
        EXPECT_EQ(cell(arguments, ink).reservedSpace.horizontalAlignmentOffset, anchor) << rawValue(position);
    }
}

TEST(GlyphCell, LabelsAddABandAndWidenNarrowCellsByTheOverflowWeights) {
    auto arguments = test::gridArguments();
    arguments.glyphInfoLabels.glyphName = true;
    // Horizontal overhangs stay unreserved, so left and right padding can come only from the
    // label. The ink has no vertical overhang either, which leaves the label band as the only
    // bottom padding.
    arguments.reserveSpaceForNegativeSideBearings = ReserveSpaceForNegativeSideBearingsOption::vertical;
    const std::string longName = "averyveryverylongglyphname";

    // Upright, no overhang: the overflow is split in half.
    const Glyph even = cell(arguments, SideBearings{5, 5, 10, 20}, 20, SlantOffsets::zero(), true, longName);
    // An assertion rather than an expectation, because the lines after it dereference the label.
    ASSERT_TRUE(even.label);
    const double labelHeight = even.label->reservedSpace.height;
    const double infoSize = Configuration(arguments).glyphInfoFont.size();
    // The band below the em box is a gap of half the label font size plus 3, then the label's own
    // height. At a font size of 10 the gap would be 8.
    EXPECT_NEAR(even.reservedSpace.height, 100 + infoSize * 0.5 + 3 + labelHeight, 1e-9);
    EXPECT_NEAR(even.padding.bottom, infoSize * 0.5 + 3 + labelHeight, 1e-9);
    const double overflow = even.reservedSpace.width - 20;
    // Without any overflow the checks for an even split would hold trivially, as 0 = 0 / 2.
    ASSERT_GT(overflow, 0);
    const double inset = (infoSize * 0.8 + 5) * 0.5 * 0.5;  // halved: no main gutter
    // The cell grows until it holds the label with an inset on both sides; the advance of 20
    // counts towards that width. At a font size of 10 the inset would be (8 + 5) / 4 = 3.25.
    EXPECT_NEAR(overflow, 2 * inset + even.label->reservedSpace.width - 20, 1e-9);
    EXPECT_NEAR(even.padding.left, overflow / 2, 1e-9);
    EXPECT_NEAR(even.padding.right, overflow / 2, 1e-9);

    // An unreserved left overhang draws the overflow to the left.
    const Glyph leftward = cell(arguments, SideBearings{-10, 5, 10, 20}, 20, SlantOffsets::zero(), true, longName);
    EXPECT_NEAR(leftward.padding.left, leftward.reservedSpace.width - 20, 1e-9);
    EXPECT_EQ(leftward.padding.right, 0);

    // Missing glyphs show their raw name in half-transparent black, found ones the display text.
    const auto& missingAttributes = even.label->glyphName->attributes(0);
    EXPECT_EQ(even.label->glyphName->utf8(), longName);
    EXPECT_EQ(missingAttributes.coreTextForegroundColor, Color::black().withAlpha(0.5));
    EXPECT_EQ(missingAttributes.paragraphStyle->alignment, text::TextAlignment::center);
    // The name has a suffix and a code-like base, and the cell is not marked as missing, so its
    // label goes through the display name conversion that the missing glyph's label skips.
    const Glyph found = cell(arguments, SideBearings{5, 5, 10, 20}, 60, SlantOffsets::zero(), false, "uni0041.ss01");
    EXPECT_EQ(found.label->glyphName->utf8(), GlyphNameStrings::shared().displayName("uni0041.ss01"));
    EXPECT_EQ(found.label->glyphName->attributes(0).coreTextForegroundColor, Color::black());
}

// With a fixed number of columns the label's room comes from the column, not from the cell's
// advance of 60. The 52-letter name is there to press against that limit.
TEST(GlyphCell, FixedColumnLabelsFollowTheElementAlignmentAndTheColumnWidth) {
    auto arguments = test::gridArguments();
    arguments.glyphInfoLabels.glyphName = true;
    arguments.columnQuantity = 4;
    arguments.mainGutters = {20, 10};
    arguments.elementAlignment.position = GridElementAlignmentPosition::right;
    const std::string name = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    const Glyph glyph = cell(arguments, SideBearings{5, 5, 10, 20}, 60, SlantOffsets::zero(), true, name);
    const Configuration configuration(arguments);
    // Four columns share 500 less three gutters of 20, so each is 440 / 4 = 110 wide.
    const double column = (500 - 3 * 20) / 4.0;
    // Unlike in cells without a main gutter, the inset is not halved a second time.
    const double inset = (configuration.glyphInfoFont.size() * 0.8 + 5) * 0.5;
    // The label may be 10 wider than its column, less both insets. At a font size of 10 that would
    // be 120 - 2 × 6.5 = 107.
    const auto expected = attributed_string::suggestedFrameSize(*glyph.label->glyphName, 10 + column - 2 * inset);
    EXPECT_EQ(glyph.label->reservedSpace, expected);
    EXPECT_LE(glyph.label->reservedSpace.width, 10 + column - 2 * inset);
    EXPECT_EQ(glyph.label->glyphName->attributes(0).paragraphStyle->alignment, text::TextAlignment::right);
}

// The lexicon is a local, changeable copy because the later steps take data away from it. Their
// order matters: the intact result comes first, as the reference for the measured one, and the
// vertical metrics go last, since no cell can be made without them.
TEST(GlyphCell, MadeFromAFontLexicon) {
    FontLexicon lexicon = test::gridLexicon(100);
    const Configuration configuration(test::gridArguments());

    const auto a = Glyph::make(GlyphCharacter::character(U'A'), lexicon, configuration);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->isMissing);
    EXPECT_EQ(a->id.glyphName, "A");
    EXPECT_EQ(a->id.glyphIndex, 2);
    EXPECT_EQ(a->id.fontStyleID, lexicon.id());
    EXPECT_NEAR(a->reservedSpace.width, 60, 1e-9);
    EXPECT_NEAR(a->reservedSpace.height, 100, 1e-9);
    // Making a cell does not place it; the position stays empty until it is set separately.
    EXPECT_FALSE(a->position);

    // A character the font lacks still gives a cell: index 0, a name made from its code point and
    // a width of 40 with no ink.
    const auto missing = Glyph::make(GlyphCharacter::character(U'Ж'), lexicon, configuration);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isMissing);
    EXPECT_EQ(missing->id.glyphName, "uni0416");
    EXPECT_EQ(missing->id.glyphIndex, 0);
    EXPECT_EQ(missing->glyphMetrics, GlyphMetrics(40, PossibleSideBearings::emptyGlyph()));

    const auto alternate = Glyph::make(GlyphCharacter::unencodedGlyph("A.alt"), lexicon, configuration);
    ASSERT_TRUE(alternate);
    EXPECT_FALSE(alternate->isMissing);

    // Metrics the lexicon lacks are measured from its font, with a console line.
    lexicon.glyphMetrics.erase(a->id.glyphIndex);
    testing::internal::CaptureStdout();
    const auto measured = Glyph::make(GlyphCharacter::character(U'A'), lexicon, configuration);
    const std::string output = testing::internal::GetCapturedStdout();
    // A search backwards from position 0 can match only at the very start, so this checks how the
    // output begins and leaves the rest of the line open.
    EXPECT_EQ(output.rfind("Getting fallback metrics for A   60.0  \tleft: 5", 0), 0u) << output;
    // Compares whole cells, so the metrics measured from the font must equal the ones stored in
    // the lexicon.
    EXPECT_EQ(measured, a);

    lexicon.info.verticalMetrics.reset();
    EXPECT_FALSE(Glyph::make(GlyphCharacter::character(U'A'), lexicon, configuration));
    EXPECT_FALSE(Glyph::placeholder(lexicon, configuration));
}

// Code points become "uni" with four hex digits, or "u" with five beyond U+FFFF. A combo is named
// after its first character, and a glyph that has a name keeps it even when a character is
// associated with it.
TEST(GlyphCell, SuggestedGlyphNames) {
    EXPECT_EQ(glyph_character::suggestedGlyphName(GlyphCharacter::character(U'A')), "uni0041");
    EXPECT_EQ(glyph_character::suggestedGlyphName(GlyphCharacter::character(U'\U0001F600')), "u1F600");
    EXPECT_EQ(glyph_character::suggestedGlyphName(GlyphCharacter::characterCombo({U'Ж', U'A'})), "uni0416");
    EXPECT_EQ(glyph_character::suggestedGlyphName(GlyphCharacter::unencodedGlyph("a.sc")), "a.sc");
    EXPECT_EQ(glyph_character::suggestedGlyphName(GlyphCharacter::unencodedGlyphWithAssociatedCharacter("a.sc", U'a')), "a.sc");
    // An empty combo prints a console line besides returning "-", so capturing has to start before
    // the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(glyph_character::suggestedGlyphName(GlyphCharacter::characterCombo({})), "-");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("character combo with no characters"), std::string::npos);
}

TEST(GlyphCell, DebugTextAndFlattening) {
    Glyph glyph = cell(test::gridArguments(), std::nullopt);
    EXPECT_EQ(glyph.debugDescription(), boxedText({"A", "No Position", "60 × 100"}));
    glyph.position = Point{1, 2};
    EXPECT_EQ(glyph.flatten(), std::vector<Glyph>{glyph});
    // A group without glyphs does not count as hidden, though a plain "all are hidden" test would
    // hold for an empty list.
    GlyphGroup group{{GlyphCharacter::character(U'A'), {}}, {}};
    EXPECT_FALSE(group.isHidden());
    glyph.isHidden = true;
    // The glyph is marked hidden before it is put into the group twice; the count still includes
    // hidden glyphs.
    group.glyphs = {glyph, glyph};
    EXPECT_TRUE(group.isHidden());
    EXPECT_EQ(group.count(), 2u);
}

}  // namespace
}  // namespace kn::GridLayout

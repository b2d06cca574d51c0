// The grid configuration: label band, layout area, glyph-info font, slant margins, stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/glyphgrid/grid_configuration.hpp"
#include "app/typography/font_lexicon.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using GridLayout::Configuration;
using GridLayout::OverviewLabels;

// Opens the font file anew on each call and takes font 0 of it at the given size.
Font dejaVu(double size) { return FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, size).value(); }

// The shared starting point of the tests. Without a label band the layout area is 600 - 30 - 20 =
// 550 wide and 800 - 40 - 50 = 710 high. Quantities of 0 leave columns and rows unfixed. Fields
// not named here keep the defaults of Arguments, and the tests override single fields on their own
// copy.
Configuration::Arguments arguments(double labelSize = 12) {
    return {.pageSize = {600, 800},
            .layoutMarginsWithoutLabels = {30, 20, 40, 50},
            .fontSize = 40,
            .columnQuantity = 0,
            .rowQuantity = 0,
            .mainGutters = {7.2, 14.4},
            .innerGutters = {1.08, 2.88},
            .overviewLabels = OverviewLabels::none,
            .standardLabelFont = dejaVu(labelSize)};
}

TEST(GridConfiguration, TheLabelBandFollowsTheOverviewLabelsAndTheHeader) {
    struct Case {
        OverviewLabels labels;
        bool header;
        double band;
    };
    // With the 12 pt label font, labels take 12 + 15 without a header and 12 + 16 with one, while
    // a header alone takes 20. One label is enough for the full band: the last two cases give 28
    // whether one or both labels are on.
    const Case cases[] = {
        {OverviewLabels::none, false, 0},
        {OverviewLabels::none, true, 20},
        {OverviewLabels{false, true}, false, 12 + 15},
        {OverviewLabels{true, false}, true, 12 + 16},
        {OverviewLabels::all, true, 12 + 16},
    };
    for (const auto& c : cases) {
        auto a = arguments();
        a.overviewLabels = c.labels;
        a.showHeader = c.header;
        const Configuration configuration(a);
        EXPECT_DOUBLE_EQ(configuration.labelBand(), c.band);
        // The band is taken from the height alone. For a band of 27 the area is 550 × 683.
        EXPECT_EQ(configuration.layoutArea, (Size{550, 800 - 90 - c.band}));
        // The top margin grows by what the area loses, so the sum stays the page height: 67 + 683
        // + 50 = 800.
        EXPECT_EQ(configuration.layoutMargins(), (SideBearings{30, 20, 40 + c.band, 50}));
        EXPECT_EQ(configuration.pageSize(), (Size{600, 800}));
    }
}

TEST(GridConfiguration, InitialValues) {
    auto a = arguments();
    const Configuration configuration(a);
    EXPECT_EQ(configuration.fixedRowVerticalAlignmentOffset, 65);
    EXPECT_FALSE(configuration.onlyOneElementInCurrentContainer);
    EXPECT_FALSE(configuration.slantOffsetsAffectingMargins);
    EXPECT_EQ(Configuration::metricLineOpacity, 0.65);
    EXPECT_FALSE(configuration.hasFixedColumns());
    a.columnQuantity = 4;
    // A negative quantity counts as not fixed, just like 0, so hasFixedRows() has to test for a
    // value above zero and not for a value other than zero.
    a.rowQuantity = -2;
    a.fixedRowVerticalAlignmentOffset = 30;
    const Configuration fixed(a);
    EXPECT_TRUE(fixed.hasFixedColumns());
    EXPECT_FALSE(fixed.hasFixedRows());
    EXPECT_EQ(fixed.fixedRowVerticalAlignmentOffset, 30);
    // The two units hold separately rounded values: 0.4 inches would be 10.16 mm, not 10. Deriving
    // one from the other would break one of these checks.
    EXPECT_EQ(Configuration::spaceAboveIfNoHeaderOrLabels().inches().value, 0.4);
    EXPECT_EQ(Configuration::spaceAboveIfNoHeaderOrLabels().millimeters().value, 10);
}

TEST(GridConfiguration, GlyphInfoFontIsATenthOfTheGridSizeCappedByTheLabelFont) {
    struct Case {
        double label, grid, expected;
    };
    // The size is grid / 10.2 + 0.2, kept between 0.1 and the label size. A grid of 40 gives about
    // 4.12, a grid of 200 would give about 19.8 and is cut to 10, and -50 would give about -4.7
    // and is raised to 0.1.
    const Case cases[] = {
        {10, 40, 40 / 10.2 + 0.2},
        {10, 200, 10},
        {10, -1.96, 0.1},   // the formula gives 0.0078...; a font of size 0 would be 12 pt
        {10, -50, 0.1},
        {10, 0, 0.2},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Configuration::glyphInfoFontSize(c.label, c.grid), c.expected, 1e-12) << c.grid;
        // The same numbers must come out of a whole configuration, which shows that its
        // constructor derives the font from the label and grid sizes.
        auto a = arguments(c.label);
        a.fontSize = c.grid;
        EXPECT_NEAR(Configuration(a).glyphInfoFont.size(), c.expected, 1e-12) << c.grid;
    }
    EXPECT_NEAR(Configuration(arguments(10)).glyphInfoFont.size(), 4.1215686, 1e-6);
}

TEST(GridConfiguration, StoredFormKeepsThePageSizeButNotTheFonts) {
    auto a = arguments(12);
    // The fields set here differ from those of arguments(), so a field lost or mixed up in the
    // stored form shows in the text or after reading it back.
    a.overviewLabels = OverviewLabels::defaultValue;
    a.showHeader = true;
    a.ignoreEmBox = true;
    a.pageLimit = 3;
    a.columnQuantity = 5;
    a.clusterArrangement = GridClusterArrangement::rows(2);
    a.debug = GridLayout::DebugOptions{true, false};
    const Configuration configuration(a);
    const std::string text = sharedJSONEncoder().encode(configuration);
    // Comparing the whole text also fixes the key order and the number format, in which 40.0 is
    // written as 40. Neither ignoreEmBox nor a font appears in it, and debug lists just the flag
    // that is on.
    EXPECT_EQ(text,
              R"({"pageSize":[600,800],"layoutMarginsWithoutLabels":{"left":30,"right":20,"top":40,"bottom":50},)"
              R"("fontSize":40,"clusterArrangement":{"rows":{"quantity":2}},"columnQuantity":5,"rowQuantity":0,)"
              R"("fixedRowVerticalAlignmentOffset":65,"reserveSpaceForNegativeSideBearings":"all",)"
              R"("reserveSpaceForSlant":"onlyAtLayoutEdges","lineAlignment":"justified",)"
              R"("elementAlignment":{"position":"center","alignClusterColumns":true},)"
              R"("writingDirection":"horizontalLTR","gridGutters":[7.2,14.4],"innerGutters":[1.08,2.88],)"
              R"("pageLimit":3,"showHeader":true,"overviewLabels":{"fontSize":true,"glyphCount":false},)"
              R"("glyphInfoLabels":{"glyphName":false},"glyphOverlays":{"metricLines":true,"extendMetricLines":true},)"
              R"("slantSideBearings":true,"slantOrigin":"baseline","units":{"typography":"pt","layout":"pt"},)"
              R"("debug":{"showReservedSpace":true}})");

    const auto back = sharedJSONDecoder().decode<Configuration>(text);
    EXPECT_EQ(back.pageSize(), configuration.pageSize());
    // The text holds no label font, so reading puts the 10 pt system monospaced font in place of
    // the 12 pt one.
    EXPECT_EQ(back.standardLabelFont, GridLayout::systemMonospacedLabelFont(10));
    EXPECT_EQ(back.standardLabelFont.size(), 10);
    // The glyph-info font is not stored either. It is computed again from the grid size of 40 and
    // stays below the new cap of 10.
    EXPECT_NEAR(back.glyphInfoFont.size(), 40 / 10.2 + 0.2, 1e-12);
    // The band shrinks with the smaller label font, so the layout area grows by 2 pt.
    EXPECT_EQ(back.layoutArea, (Size{configuration.layoutArea.width, configuration.layoutArea.height + 2}));
    // It was true when the text was written, but the text does not carry it, so reading falls back
    // to false.
    EXPECT_FALSE(back.ignoreEmBox);
    EXPECT_NE(back, configuration);

    // With the label font of a stored configuration, everything read back agrees.
    auto same = a;
    // Label font and ignoreEmBox are the two inputs that the text does not carry. Once both match
    // what reading fills in, the derived values match too.
    same.standardLabelFont = GridLayout::systemMonospacedLabelFont(10);
    same.ignoreEmBox = false;
    EXPECT_EQ(back, Configuration(same));
    // Writing what was read gives the same text again, so repeated saving and loading does not
    // drift.
    EXPECT_EQ(sharedJSONEncoder().encode(back), text);
}

TEST(GridConfiguration, OptionalKeysTakeTheirDefaults) {
    auto json = sharedJSONEncoder().encodeToJson(Configuration(arguments()));
    // These keys may be absent from a stored configuration. Making one of them required would stop
    // such texts from loading.
    for (const char* key : {"pageLimit", "clusterArrangement", "fixedRowVerticalAlignmentOffset"}) json.erase(key);
    const auto back = sharedJSONDecoder().decodeJson<Configuration>(json);
    EXPECT_EQ(back.pageLimit, 0);
    EXPECT_EQ(back.clusterArrangement, GridClusterArrangement::columns(1));
    EXPECT_EQ(back.fixedRowVerticalAlignmentOffset, 65);
}

TEST(GridConfiguration, ReadingFailsOnMissingOrWrongValues) {
    const auto good = sharedJSONEncoder().encodeToJson(Configuration(arguments()));
    // Only a DecodingError counts as the expected failure. Another exception leaves the lambda and
    // fails the test, and a successful read returns false.
    const auto fails = [](const Json& json) {
        try {
            sharedJSONDecoder().decodeJson<Configuration>(json);
        } catch (const DecodingError&) {
            return true;
        }
        return false;
    };
    for (const char* key : {"pageSize", "fontSize", "units", "debug", "gridGutters", "showHeader"}) {
        // A fresh copy for each key, so that each failure comes from that one missing key.
        auto json = good;
        json.erase(key);
        EXPECT_TRUE(fails(json)) << key;
    }
    auto json = good;
    // A text that names no known alignment is an error and is not replaced by a default.
    json["lineAlignment"] = "middle";
    EXPECT_TRUE(fails(json));
    json = good;
    // A size needs both numbers; an array with one of them is refused.
    json["pageSize"] = Json::array({600});
    EXPECT_TRUE(fails(json));
    EXPECT_TRUE(fails(Json::array()));
}

// Builds the slanted lexicon for the tests below. It is returned by value, so each test can change
// its copy without affecting the others.
class SlantMargins : public testing::Test {
protected:
    // The lexicon of the fixture italic (−12°), without measured glyphs.
    static FontLexicon italicLexicon() {
        const auto path = test::fixturePath("kn-italic.ttf");
        const Font font = FontFile::open(path)->font(0, 100).value();
        auto lexicon = FontLexicon::build(font, Uuid::random(), path,
                                          {.characterMap = GlyphCharacterMap(), .emptyGlyphs = std::set<GlyphID>{},
                                           .glyphMetrics = GlyphMetricsTable{}});
        // The tests count on the first and last number, 80 above the baseline and -20 below it:
        // the slant offsets are computed from these.
        lexicon->info.verticalMetrics = VerticalMetrics(80, 70, 50, -20);
        return *lexicon;
    }
};

TEST_F(SlantMargins, ARightLeaningFontWidensTheMarginsAtTheEdges) {
    const FontLexicon lexicon = italicLexicon();
    // The expected numbers below hold for a slant of -12 degrees only, so the test stops here if
    // the fixture font has another.
    ASSERT_EQ(lexicon.info.slantValue(), -12);
    Configuration configuration(arguments());
    // Keeps whatever the call prints out of the test log. Each capture has to be ended by
    // GetCapturedStdout before the next one starts.
    testing::internal::CaptureStdout();
    configuration.reserveSpaceForSlantAtLayoutEdges(lexicon);
    testing::internal::GetCapturedStdout();
    // The slant is measured from the vertical, so the stem stands at 78 degrees and t is about
    // 4.705. At height 80 it has moved 80 / t, about 17.0, to the right, and at -20 about 4.25 to
    // the left.
    const double t = std::tan((90 - 12) * M_PI / 180);
    // Has to be an ASSERT, since the next lines dereference the optional.
    ASSERT_TRUE(configuration.slantOffsetsAffectingMargins);
    EXPECT_NEAR(configuration.slantOffsetsAffectingMargins->ascender, 80 / t, 1e-9);
    EXPECT_NEAR(configuration.slantOffsetsAffectingMargins->descender, -20 / t, 1e-9);
    // The descender side leans out on the left and the ascender side on the right: the margins
    // become about 34.25 and 37.0.
    EXPECT_NEAR(configuration.layoutMarginsWithoutLabels.left, 30 + 20 / t, 1e-9);
    EXPECT_NEAR(configuration.layoutMarginsWithoutLabels.right, 20 + 80 / t, 1e-9);
    EXPECT_NEAR(configuration.layoutArea.width, 550 - 100 / t, 1e-9);
    EXPECT_EQ(configuration.layoutArea.height, 710);
    // The room comes out of the layout area, about 528.74 wide now, and not out of the page.
    EXPECT_NEAR(configuration.pageSize().width, 600, 1e-9);
}

TEST_F(SlantMargins, NothingChangesWhenTheEdgesNeedNoRoom) {
    const FontLexicon italic = italicLexicon();
    FontLexicon upright = italic;
    // Slant, axis values and axes are all cleared, so that none of them can leave the copy with a
    // slant.
    upright.info.fontSlant = 0;
    upright.info.axisValues.clear();
    upright.info.variableAxes.clear();
    struct Case {
        const char* name;
        // A reference, so the lexicons must outlive the table; both are locals declared before it.
        const FontLexicon& lexicon;
        Configuration::Arguments arguments;
    };
    auto fixedColumns = arguments();
    fixedColumns.columnQuantity = 3;
    auto never = arguments();
    never.reserveSpaceForSlant = ReserveSpaceForSlantOption::never;
    auto always = arguments();
    always.reserveSpaceForSlant = ReserveSpaceForSlantOption::always;
    auto upright_ = arguments();
    upright_.slantSideBearings = false;
    // Each case changes one condition of the widening test above: free columns, the option for
    // layout edges, slanted side bearings, a slanted font. Missing any one of them must leave the
    // margins alone.
    const Case cases[] = {{"fixed columns", italic, fixedColumns},
                          {"never", italic, never},
                          {"always", italic, always},
                          {"side bearings upright", italic, upright_},
                          {"upright font", upright, arguments()}};
    for (const auto& c : cases) {
        const Configuration before(c.arguments);
        Configuration after = before;
        testing::internal::CaptureStdout();
        after.reserveSpaceForSlantAtLayoutEdges(c.lexicon);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(after, before) << c.name;
    }
}

TEST_F(SlantMargins, ALexiconWithoutVerticalMetricsIsReported) {
    FontLexicon lexicon = italicLexicon();
    // Without vertical metrics there are no heights to compute offsets from. The call then prints
    // a message and leaves the configuration as it was, without throwing.
    lexicon.info.verticalMetrics.reset();
    const Configuration before(arguments());
    Configuration after = before;
    testing::internal::CaptureStdout();
    after.reserveSpaceForSlantAtLayoutEdges(lexicon);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Font lexicon shouldn’t lack slantOffsets (and vertical metrics) at this late stage.\n");
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace kn

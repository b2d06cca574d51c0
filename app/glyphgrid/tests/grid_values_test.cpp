// The stored forms and derived facts of the glyph grid's option values.
#include <gtest/gtest.h>

#include <string>

#include "app/coding/coding.hpp"
#include "app/glyphgrid/glyph_labels.hpp"
#include "app/glyphgrid/glyph_overlays.hpp"
#include "app/glyphgrid/grid_cluster_arrangement.hpp"
#include "app/glyphgrid/grid_debug_options.hpp"
#include "app/glyphgrid/grid_element_alignment.hpp"
#include "app/glyphgrid/grid_option_types.hpp"

namespace kn {
namespace {

// Pins the JSON text of the grid's option values, what is accepted when reading them, and the
// names, flags and hashes derived from them. Values go out through stored and come back through
// read; readError wraps read and turns a DecodingError into its text, so the rejection checks
// compare that text with an empty string. Stored texts are compared character by character, which
// fixes key names, their order and the spelling of cases. Changing any of these breaks the
// expectations here along with the reading of data already stored.
template <class T>
std::string stored(const T& value) {
    return sharedJSONEncoder().encode(value);
}

// T cannot be deduced from the text, so callers name it.
template <class T>
T read(const std::string& json) {
    return sharedJSONDecoder().decode<T>(json);
}

// The decoding error of a text, or "" when it decodes.
template <class T>
std::string readError(const std::string& json) {
    // Only decoding errors are caught; any other exception leaves the helper and fails the test.
    try {
        read<T>(json);
    } catch (const DecodingError& error) {
        return error.debugDescription();
    }
    return "";
}

TEST(GridLineAlignment, NamesFollowTheWritingDirection) {
    using grid_line_alignment::name;
    // Left stays "Left" even in right-to-left text, so the value means a physical side and not the
    // start of the line. In vertical writing the same value is the top end of the line.
    EXPECT_EQ(name(GridLineAlignment::left, WritingDirection::horizontalLTR), "Left");
    EXPECT_EQ(name(GridLineAlignment::left, WritingDirection::horizontalRTL), "Left");
    EXPECT_EQ(name(GridLineAlignment::left, WritingDirection::verticalRTL), "Top");
    EXPECT_EQ(name(GridLineAlignment::left, WritingDirection::verticalLTR), "Top");
    // The name can also be asked for with just an orientation in place of a full writing
    // direction.
    EXPECT_EQ(name(GridLineAlignment::right, LayoutOrientation::vertical), "Bottom");
    EXPECT_EQ(name(GridLineAlignment::center, LayoutOrientation::vertical), "Center");
    EXPECT_EQ(name(GridLineAlignment::justified, LayoutOrientation::horizontal), "Justified");
    // The order of the cases is checked too, not just their presence. The parentheses around the
    // vector keep its commas from splitting the macro's arguments.
    EXPECT_EQ(allCases<GridLineAlignment>(),
              (std::vector{GridLineAlignment::left, GridLineAlignment::center, GridLineAlignment::right,
                           GridLineAlignment::justified}));
    EXPECT_TRUE(grid_line_alignment::isJustified(GridLineAlignment::justified));
    EXPECT_FALSE(grid_line_alignment::isJustified(GridLineAlignment::center));
}

TEST(GridLineAlignmentPair, StoredAsTextWithoutVerticalElseAsObject) {
    const GridLineAlignmentPair center(GridLineAlignment::center);
    EXPECT_EQ(stored(center), R"("center")");
    EXPECT_EQ(read<GridLineAlignmentPair>(R"("center")"), center);
    // The vertical part is free text here, while the horizontal part is one of the enum's cases.
    const GridLineAlignmentPair both(GridLineAlignment::left, "top");
    EXPECT_EQ(stored(both), R"({"horizontal":"left","vertical":"top"})");
    EXPECT_EQ(read<GridLineAlignmentPair>(stored(both)), both);
    // The vertical part counts in comparison: left with "top" is not the same as left alone.
    EXPECT_NE(both, GridLineAlignmentPair(GridLineAlignment::left));

    // A vertical part that is missing, of the wrong type or null reads as no vertical part,
    // without an error.
    for (const char* json : {R"({"horizontal": "right"})", R"({"horizontal": "right", "vertical": 5})",
                             R"({"horizontal": "right", "vertical": null})"}) {
        const auto pair = read<GridLineAlignmentPair>(json);
        EXPECT_EQ(pair.horizontal, GridLineAlignment::right) << json;
        EXPECT_FALSE(pair.vertical()) << json;
    }
    // The horizontal part gets no such leniency: an unknown name, a missing key, a bare number and
    // a number under the key are all rejected.
    for (const char* json : {R"("middle")", R"({"vertical": "top"})", "3", R"({"horizontal": 1})"}) {
        EXPECT_NE(readError<GridLineAlignmentPair>(json), "") << json;
    }
}

TEST(GridRowQuantity, BothKeysAreRequired) {
    const GridRowQuantity rows{3, 65};
    EXPECT_EQ(stored(rows), R"({"quantity":3,"verticalAlignmentOffset":65})");
    EXPECT_EQ(read<GridRowQuantity>(R"({"quantity": 3, "verticalAlignmentOffset": 65})"), rows);
    // The offset may be fractional, but the quantity must be whole: 2.5 rows are rejected below.
    EXPECT_EQ(read<GridRowQuantity>(R"({"quantity": 2, "verticalAlignmentOffset": 12.5})"), (GridRowQuantity{2, 12.5}));
    for (const char* json : {R"({"quantity": 3})", R"({"verticalAlignmentOffset": 65})",
                             R"({"quantity": 2.5, "verticalAlignmentOffset": 65})"}) {
        EXPECT_NE(readError<GridRowQuantity>(json), "") << json;
    }
    // Two separately built equal values must hash alike for use as keys.
    EXPECT_EQ(std::hash<GridRowQuantity>{}(rows), std::hash<GridRowQuantity>{}(GridRowQuantity{3, 65}));
}

TEST(ReserveSpaceForNegativeSideBearingsOption, FlagsChangeOneSideAndKeepTheOther) {
    using enum ReserveSpaceForNegativeSideBearingsOption;
    using namespace reserve_space_for_negative_side_bearings_option;
    // One starting option and the result of switching each side on or off.
    struct Row {
        ReserveSpaceForNegativeSideBearingsOption before, horizontalOn, horizontalOff, verticalOn, verticalOff;
    };
    // The four options are the combinations of two flags: all has both, none has neither.
    // Switching horizontal off in all leaves vertical, and switching vertical on in horizontal
    // gives all. Setting a flag to what it already is changes nothing.
    const Row table[] = {
        {all, all, vertical, all, horizontal},
        {horizontal, horizontal, none, all, horizontal},
        {vertical, all, vertical, vertical, none},
        {none, horizontal, none, vertical, none},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(rawValue(row.before)));
        EXPECT_EQ(withIncludesHorizontal(row.before, true), row.horizontalOn);
        EXPECT_EQ(withIncludesHorizontal(row.before, false), row.horizontalOff);
        EXPECT_EQ(withIncludesVertical(row.before, true), row.verticalOn);
        EXPECT_EQ(withIncludesVertical(row.before, false), row.verticalOff);
    }
    // Removing both sides ends at none whichever goes first.
    EXPECT_EQ(withIncludesVertical(withIncludesHorizontal(all, false), false), none);
    EXPECT_EQ(withIncludesHorizontal(withIncludesVertical(all, false), false), none);
    EXPECT_EQ(name(horizontal), "Left & Right Sides");
    EXPECT_EQ(stored(vertical), R"("vertical")");
    EXPECT_EQ(read<ReserveSpaceForNegativeSideBearingsOption>(R"("all")"), all);
    // Case names are matched with their exact capitals.
    EXPECT_NE(readError<ReserveSpaceForNegativeSideBearingsOption>(R"("All")"), "");
}

TEST(ReserveSpaceForSlantOption, TextsAndNames) {
    // The default is pinned by name, so changing it has to be done here as well.
    EXPECT_EQ(reserve_space_for_slant_option::defaultValue, ReserveSpaceForSlantOption::onlyAtLayoutEdges);
    EXPECT_EQ(stored(ReserveSpaceForSlantOption::onlyAtLayoutEdges), R"("onlyAtLayoutEdges")");
    EXPECT_EQ(reserve_space_for_slant_option::name(ReserveSpaceForSlantOption::onlyAtLayoutEdges),
              "Only at Layout Edges");
    EXPECT_EQ(read<ReserveSpaceForSlantOption>(R"("never")"), ReserveSpaceForSlantOption::never);
}

TEST(SlantedGlyphOptions, StoredFormAndNames) {
    EXPECT_EQ(stored(SlantedGlyphOptions{false}), R"({"slantSideBearings":false})");
    EXPECT_EQ(read<SlantedGlyphOptions>(R"({"slantSideBearings": true})"), SlantedGlyphOptions{true});
    // The key has no default when reading, so an empty object is an error.
    EXPECT_NE(readError<SlantedGlyphOptions>("{}"), "");
    // The name describes the state the value is in now, not the one a switch would lead to.
    EXPECT_EQ(SlantedGlyphOptions{true}.nameForCurrentSlantedSideBearings(), "Slanted Side Bearings");
    EXPECT_EQ(SlantedGlyphOptions{false}.nameForCurrentSlantedSideBearings(), "Vertical Side Bearings");
}

TEST(GlyphOverlays, StoredFormSummarisesTheSwitches) {
    struct Case {
        GlyphOverlays overlays;
        const char* json;
    };
    // When the five lines agree, two keys are enough. When they differ, every line gets its own
    // key, and metricLines is true as soon as one line is on, here the baseline. The six
    // constructor arguments follow the order of the line keys, with the extension last.
    const Case cases[] = {
        {GlyphOverlays(true, false), R"({"metricLines":true,"extendMetricLines":false})"},
        {GlyphOverlays(false, true), R"({"metricLines":false,"extendMetricLines":true})"},
        {GlyphOverlays(false, false, false, false, true, true),
         R"({"metricLines":true,"extendMetricLines":true,"leftRightSideBearings":false,"ascenderDescender":false,)"
         R"("capHeight":false,"xHeight":false,"baseline":true})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stored(c.overlays), c.json);
        EXPECT_EQ(read<GlyphOverlays>(c.json), c.overlays) << c.json;
    }
    // No key is required: what is missing comes from the default, which has all lines and the
    // extension on.
    EXPECT_EQ(read<GlyphOverlays>("{}"), GlyphOverlays::defaultValue);
    // metricLines sets the lines that have no key of their own, and a line's own key wins over it.
    // So all lines are off but the cap height, and the missing extension key reads as true.
    EXPECT_EQ(read<GlyphOverlays>(R"({"metricLines": false, "capHeight": true})"),
              GlyphOverlays(false, false, true, false, false, true));
    // Missing keys are fine, but a value of the wrong type is not, nor is anything other than an
    // object.
    for (const char* json : {"[]", R"({"baseline": 1})", R"("all")"}) EXPECT_NE(readError<GlyphOverlays>(json), "");
}

TEST(GlyphOverlays, DerivedValuesIgnoreTheExtension) {
    GlyphOverlays overlays = GlyphOverlays::defaultValue;
    EXPECT_TRUE(overlays.allMetricLines());
    overlays.setAll(false);
    EXPECT_TRUE(overlays.noMetricLines());
    EXPECT_FALSE(overlays.someMetricLines());
    // setAll touches the lines alone; the extension keeps the true it had in the default.
    EXPECT_TRUE(overlays.extendMetricLines);
    overlays.xHeight = true;
    // One line is enough for some, while all needs every line.
    EXPECT_TRUE(overlays.someMetricLines());
    EXPECT_FALSE(overlays.allMetricLines());
    // The derived flags leave the extension out, but the hash takes it in.
    EXPECT_NE(std::hash<GlyphOverlays>{}(GlyphOverlays(true, true)), std::hash<GlyphOverlays>{}(GlyphOverlays(true, false)));
}

TEST(GridClusterArrangement, OneKeyNamesTheCase) {
    const auto rows = read<GridClusterArrangement>(R"({"rows": {"quantity": 2}})");
    EXPECT_EQ(rows, GridClusterArrangement::rows(2));
    EXPECT_EQ(stored(GridClusterArrangement::columns(3)), R"({"columns":{"quantity":3}})");
    // Reading does not check the range of the quantity, so a negative one comes through as it is.
    EXPECT_EQ(read<GridClusterArrangement>(R"({"columns": {"quantity": -1}})"), GridClusterArrangement::columns(-1));
    // Two known keys and no key give the same error. An unknown key is not counted, so "diagonal"
    // alone ends up as no key at all.
    for (const char* json : {R"({"rows": {"quantity": 2}, "columns": {"quantity": 3}})", "{}",
                             R"({"diagonal": {"quantity": 2}})"}) {
        EXPECT_EQ(readError<GridClusterArrangement>(json), "Invalid number of keys found, expected one.") << json;
    }
    // The case is known here, but its quantity is missing.
    EXPECT_NE(readError<GridClusterArrangement>(R"({"rows": {}})"), "");
}

TEST(GridClusterArrangement, DerivedFacts) {
    const auto rows = GridClusterArrangement::rows(4);
    EXPECT_EQ(rows.rowQuantity(), 4);
    // The quantity is answered only for the arrangement's own direction, so rows have no column
    // quantity.
    EXPECT_FALSE(rows.columnQuantity());
    // Rows are horizontal as a whole and grow sideways, yet content first flows down across them.
    // Columns are the other way round in orientation and growth.
    EXPECT_EQ(rows.overallOrientation(), LayoutOrientation::horizontal);
    EXPECT_TRUE(rows.expandsHorizontally());
    EXPECT_TRUE(rows.initiallyFlowsVertically());
    EXPECT_EQ(rows.debugDescription(), "4 rows");
    const auto columns = GridClusterArrangement::columns(3);
    EXPECT_EQ(columns.columnQuantity(), 3);
    EXPECT_EQ(columns.overallOrientation(), LayoutOrientation::vertical);
    EXPECT_TRUE(columns.expandsVertically());
    EXPECT_EQ(columns.debugDescription(), "3 columns");
    // The quantities are both 3, so the difference has to come from the case.
    EXPECT_NE(std::hash<GridClusterArrangement>{}(GridClusterArrangement::rows(3)), std::hash<GridClusterArrangement>{}(columns));
}

TEST(GridElementAlignment, PositionsAndStoredForm) {
    using namespace grid_element_alignment_position;
    // Back to back has no counterpart in either alignment type and is treated as center in both.
    EXPECT_EQ(absolute(GridElementAlignmentPosition::backToBack), KNHorizontalAlignment::center);
    EXPECT_EQ(nsTextAlignment(GridElementAlignmentPosition::backToBack), text::TextAlignment::center);
    EXPECT_EQ(nsTextAlignment(GridElementAlignmentPosition::right), text::TextAlignment::right);
    const GridElementAlignment alignment{GridElementAlignmentPosition::backToBack, false};
    EXPECT_EQ(stored(alignment), R"({"position":"backToBack","alignClusterColumns":false})");
    EXPECT_EQ(read<GridElementAlignment>(stored(alignment)), alignment);
    // Both keys are required, and the position must be a known name.
    for (const char* json : {R"({"position": "left"})", R"({"position": "middle", "alignClusterColumns": true})"}) {
        EXPECT_NE(readError<GridElementAlignment>(json), "") << json;
    }
}

TEST(GlyphInfoAndOverviewLabels, StoredFormsAndVisibility) {
    EXPECT_EQ(stored(GlyphInfoLabels{true}), R"({"glyphName":true})");
    EXPECT_EQ(read<GlyphInfoLabels>(R"({"glyphName": false})"), GlyphInfoLabels{false});
    EXPECT_NE(readError<GlyphInfoLabels>("{}"), "");

    using GridLayout::OverviewLabels;
    EXPECT_EQ(stored(OverviewLabels::defaultValue), R"({"fontSize":true,"glyphCount":false})");
    EXPECT_EQ(read<OverviewLabels>(R"({"fontSize": false, "glyphCount": true})"), (OverviewLabels{false, true}));
    // Both keys are needed even though the type has a default value.
    EXPECT_NE(readError<OverviewLabels>(R"({"fontSize": true})"), "");
    // This is a copy, so switching the labels off below leaves the shared constant as it was.
    OverviewLabels labels = OverviewLabels::all;
    EXPECT_TRUE(labels.allAreVisible());
    labels.setAllAreVisible(false);
    EXPECT_EQ(labels, OverviewLabels::none);
    // One visible label of the two is enough.
    EXPECT_TRUE((OverviewLabels{false, true}).someAreVisible());
    EXPECT_FALSE(OverviewLabels::none.someAreVisible());
}

}  // namespace
}  // namespace kn

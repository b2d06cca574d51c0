// Resolving grid gutters and their stored forms.
#include <gtest/gtest.h>

#include <string>

#include "app/coding/coding.hpp"
#include "app/glyphgrid/grid_gutters.hpp"

namespace kn {
namespace {

// Checks how gutters left open are filled in, how sizes in different units compare, and how the
// options are written to and read from JSON. The resolving tests share expectSize, which wants an
// exact unit but allows a tiny rounding error in the numbers. The expected numbers all follow one
// ratio: an inner gutter is 0.15 of the main width and 0.2 of the main height, and the main gutter
// follows from the inner one by dividing.
constexpr auto mm = GraphicLengthUnit::millimeters;
constexpr auto in = GraphicLengthUnit::inches;
constexpr auto pt = GraphicLengthUnit::points;

void expectSize(const SizeMeasurement& size, double width, double height, GraphicLengthUnit unit) {
    EXPECT_EQ(size.width.unit, unit);
    EXPECT_EQ(size.height.unit, unit);
    EXPECT_NEAR(size.width.value, width, 1e-9);
    EXPECT_NEAR(size.height.value, height, 1e-9);
}

TEST(GridGutters, AutomaticGuttersResolveToTheDefaultsOfTheOrientation) {
    struct Case {
        // The expected sizes are in this unit too, as the defaults come back in the unit asked
        // for.
        GraphicLengthUnit unit;
        LayoutOrientation orientation;
        double mainWidth, mainHeight, innerWidth, innerHeight;
    };
    // Main defaults are set per unit rather than converted: 2.5 mm stands beside 0.1 in, which
    // would be 2.54 mm. Only the main width differs between the orientations, 2.5 against 18 mm,
    // and the inner width follows it: 18 × 0.15 = 2.7.
    const Case cases[] = {
        {mm, LayoutOrientation::horizontal, 2.5, 5, 0.375, 1},
        {mm, LayoutOrientation::vertical, 18, 5, 2.7, 1},
        {in, LayoutOrientation::horizontal, 0.1, 0.2, 0.015, 0.04},
        {pt, LayoutOrientation::horizontal, 7.2, 14.4, 1.08, 2.88},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit.symbol()));
        const auto resolved = GridGutters::automatic().resolved(c.unit, c.orientation);
        expectSize(resolved.gutters, c.mainWidth, c.mainHeight, c.unit);
        expectSize(resolved.innerGutters, c.innerWidth, c.innerHeight, c.unit);
        EXPECT_TRUE(resolved.avoidCollisions);
    }
}

TEST(GridGutters, OneGivenGutterDerivesTheOther) {
    GridGutters onlyInner;
    onlyInner.innerGutters = SizeMeasurement(3, 2, pt);
    onlyInner.avoidCollisions = false;
    const auto fromInner = onlyInner.resolved(mm, LayoutOrientation::horizontal);
    // 3 / 0.15 = 20 and 2 / 0.2 = 10, in the points of the given gutter and not the millimeters
    // asked for.
    expectSize(fromInner.gutters, 20, 10, pt);
    EXPECT_FALSE(fromInner.avoidCollisions);

    GridGutters onlyMain;
    onlyMain.gutters = SizeMeasurement(Measurement::millimeters(10), Measurement::inches(0.5));
    const auto fromMain = onlyMain.resolved(pt, LayoutOrientation::vertical);
    EXPECT_EQ(fromMain.gutters, *onlyMain.gutters);
    // The mixed units end in those of the width: 10 mm × 0.15 = 1.5 mm, and 0.5 in = 12.7 mm, ×
    // 0.2 = 2.54 mm.
    expectSize(fromMain.innerGutters, 1.5, 2.54, mm);

    GridGutters both{SizeMeasurement(1, 2, pt), SizeMeasurement(3, 4, in), true};
    const auto unchanged = both.resolved(mm, LayoutOrientation::horizontal);
    EXPECT_EQ(unchanged.gutters, *both.gutters);
    EXPECT_EQ(unchanged.innerGutters, *both.innerGutters);
}

TEST(GridGutters, SizesCompareAsLengths) {
    const GridGutters inPoints{SizeMeasurement(72, 36, pt), std::nullopt, true};
    const GridGutters inInches{SizeMeasurement(1, 0.5, in), std::nullopt, true};
    EXPECT_EQ(inPoints, inInches);
    // Equal values must hash alike, so the hash cannot depend on the unit a length was given in.
    EXPECT_EQ(std::hash<GridGutters>{}(inPoints), std::hash<GridGutters>{}(inInches));
    EXPECT_NE(inPoints, GridGutters::automatic());
}

TEST(GridGutters, StoredForm) {
    EXPECT_EQ(sharedJSONEncoder().encode(GridGutters::automatic()), "{}");
    EXPECT_EQ(sharedJSONDecoder().decode<GridGutters>("{}"), GridGutters::automatic());
    const GridGutters full{SizeMeasurement(10, 20, pt), SizeMeasurement(1.5, 4, pt), false};
    const std::string text = sharedJSONEncoder().encode(full);
    // No unit is stored; the numbers are points, and reading them back gives points again.
    EXPECT_EQ(text, R"({"avoidCollisions":false,"gutters":{"width":10,"height":20},"innerGutters":{"width":1.5,"height":4}})");
    EXPECT_EQ(sharedJSONDecoder().decode<GridGutters>(text), full);
}

TEST(GridGutters, APlainSizeReadsAsTheMainGutters) {
    const GridGutters expected{SizeMeasurement(12, 6, pt), std::nullopt, true};
    EXPECT_EQ(sharedJSONDecoder().decode<GridGutters>("[12, 6]"), expected);
    // A "gutters" entry that is no size does not fail the read here, because the object itself
    // reads as a size through its own width and height.
    EXPECT_EQ(sharedJSONDecoder().decode<GridGutters>(R"({"gutters": "wide", "width": 12, "height": 6})"), expected);
    // None of these reads either way: a boolean, a bad "gutters" with no width and height beside
    // it, and an array one number short.
    for (const char* json : {"true", R"({"gutters": 3})", "[1]"}) {
        EXPECT_THROW(sharedJSONDecoder().decode<GridGutters>(json), DecodingError) << json;
    }
}

}  // namespace
}  // namespace kn

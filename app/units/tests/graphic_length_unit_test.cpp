/*
 * Checks length units and single measurements against exact numbers. A unit carries a symbol and a
 * factor to points; a measurement pairs a value with a unit, and conversion, comparison, hashing
 * and mixed arithmetic bring different units together through points. No test leaves state for
 * another, so they can run in any order. EXPECT_EQ is used where the very double matters,
 * EXPECT_DOUBLE_EQ where a difference in the last digits is allowed.
 */
#include "app/units/graphic_length_unit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/units/measurement.hpp"

namespace kn {
namespace {

using Unit = GraphicLengthUnit;
using Width = GraphicLengthUnit::Width;
using Usage = GraphicLengthUnit::Usage;

// The symbol is an identifier matched byte for byte, without trimming or case folding. "qHa" is
// read while "Q" is a text shown to users, so the two can't be exchanged. A failed lookup gives an
// empty result.
TEST(GraphicLengthUnitTest, SymbolsReadOnlyExactly) {
    EXPECT_EQ(Unit::unitForSymbol("pt"), Unit::points);
    EXPECT_EQ(Unit::unitForSymbol("in"), Unit::inches);
    EXPECT_EQ(Unit::unitForSymbol("mm"), Unit::millimeters);
    EXPECT_EQ(Unit::unitForSymbol("qHa"), Unit::quarterMillimeters);
    for (const char* text : {"MM", " mm", "mm ", "Q", "qha", "", "cm", "points"}) {
        EXPECT_FALSE(Unit::unitForSymbol(text)) << text;
    }
}

TEST(GraphicLengthUnitTest, UnitCollections) {
    EXPECT_EQ(Unit::defaultUnit, Unit::points);
    // The order counts here, since arrays compare element by element.
    EXPECT_EQ(Unit::allUnits, (std::array{Unit::points, Unit::inches, Unit::millimeters, Unit::quarterMillimeters}));
    EXPECT_EQ(Unit::layoutUnits, (std::array{Unit::points, Unit::inches, Unit::millimeters}));
    // Typography may use all four units, while layout leaves out quarterMillimeters.
    EXPECT_EQ(Unit::typographyUnits, Unit::allUnits);
    EXPECT_EQ(Unit::metricUnits, (std::array{Unit::millimeters, Unit::quarterMillimeters}));
    EXPECT_TRUE(Unit::quarterMillimeters.isMetric());
    EXPECT_FALSE(Unit::points.isMetric());
}

TEST(GraphicLengthUnitTest, DisplayTexts) {
    // A unit made by hand has a symbol and a factor but no display text, so its rows below expect
    // an empty string and not "cm".
    const Unit other{"cm", 28.346456692913};
    const std::vector<std::tuple<Unit, Width, Usage, std::string>> cases = {
        {Unit::points, Width::wide, Usage::general, "points"},
        {Unit::points, Width::abbreviated, Usage::fontSize, "pt"},
        {Unit::points, Width::narrow, Usage::general, "pt"},
        {Unit::inches, Width::wide, Usage::general, "inches"},
        {Unit::inches, Width::narrow, Usage::general, "in"},
        {Unit::millimeters, Width::wide, Usage::fontSize, "millimeters"},
        {Unit::millimeters, Width::abbreviated, Usage::general, "mm"},
        {Unit::quarterMillimeters, Width::wide, Usage::fontSize, "Q"},
        {Unit::quarterMillimeters, Width::abbreviated, Usage::fontSize, "Q"},
        {Unit::quarterMillimeters, Width::narrow, Usage::fontSize, "Q"},
        {Unit::quarterMillimeters, Width::wide, Usage::general, "Ha"},
        {Unit::quarterMillimeters, Width::abbreviated, Usage::general, "H"},
        {Unit::quarterMillimeters, Width::narrow, Usage::general, "H"},
        {other, Width::wide, Usage::general, ""},
        {other, Width::narrow, Usage::fontSize, ""},
    };
    for (const auto& [unit, width, usage, expected] : cases) {
        EXPECT_EQ(unit.symbol(width, usage), expected) << unit.symbol() << " " << static_cast<int>(width);
    }
    EXPECT_EQ(Unit::valueSeparator(Width::abbreviated), "");
    // U+202F is a narrow no-break space and U+00A0 a full-width one, so a line break can't part
    // the number from its unit.
    EXPECT_EQ(Unit::valueSeparator(Width::narrow), "\u202F");
    EXPECT_EQ(Unit::valueSeparator(Width::wide), "\u00A0");
}

TEST(GraphicLengthUnitTest, CompanionUnitsPairTheSystems) {
    // A companion is the other unit of the same system. Multi-unit values use this pairing to
    // choose what a missing unit is derived from.
    EXPECT_EQ(Unit::points.companionUnits(), std::vector{Unit::inches});
    EXPECT_EQ(Unit::inches.companionUnits(), std::vector{Unit::points});
    EXPECT_EQ(Unit::millimeters.companionUnits(), std::vector{Unit::quarterMillimeters});
    EXPECT_EQ(Unit::quarterMillimeters.companionUnits(), std::vector{Unit::millimeters});
    EXPECT_TRUE((Unit{"cm", 28.3}).companionUnits().empty());
}

TEST(MeasurementTest, Conversions) {
    EXPECT_EQ(Measurement::inches(1).converted(Unit::points).value, 72);
    EXPECT_EQ(Measurement::millimeters(1).converted(Unit::points).value, 2.8346456692913);
    EXPECT_EQ(Measurement::millimeters(1).valueInPoints(), 2.8346456692913);
    EXPECT_EQ(Measurement::quarterMillimeters(4).valueInPoints(), 2.8346456692913);
    // The millimeter factor is cut to fourteen digits, so 25.4 mm comes to 71.99999999999902
    // points, a hair under one inch. This gap is the reason for the nudged conversion tested next.
    EXPECT_EQ(Measurement::millimeters(25.4).converted(Unit::inches).value, 0.9999999999999862);
    // Same unit: the value is kept as it is.
    EXPECT_EQ(Measurement::millimeters(0.1).converted(Unit::millimeters).value, 0.1);
}

TEST(MeasurementTest, NudgedConversionSurvivesFlooring) {
    // The nudge adds about 1.4e-14 inch here, which lifts 0.9999999999999862 just past 1.
    const Measurement inch = Measurement::millimeters(25.4).convertedWithEpsilon(Unit::inches);
    EXPECT_EQ(inch.unit, Unit::inches);
    EXPECT_EQ(inch.value, 1.0000000000000002);
    EXPECT_EQ(inch.floored(2).value, 1);
    // Without the nudge the same inch floors to 0.99, a visible hundredth too short.
    EXPECT_EQ(Measurement::millimeters(25.4).converted(Unit::inches).floored(2).value, 0.99);

    // No conversion takes place within one unit, so no nudge is added and repeated calls can't
    // make the value creep.
    const Measurement same = Measurement::inches(0.3).convertedWithEpsilon(Unit::inches);
    EXPECT_EQ(same.value, 0.3);

    Measurement m = Measurement::points(72);
    m.convertWithEpsilon(Unit::inches);
    EXPECT_EQ(m.unit, Unit::inches);
    EXPECT_GT(m.value, 1);
}

TEST(MeasurementTest, Flooring) {
    EXPECT_DOUBLE_EQ(Measurement::points(12.3456).floored(2).value, 12.34);
    // Flooring goes toward minus infinity: -1.234 becomes -1.24, not -1.23.
    EXPECT_DOUBLE_EQ(Measurement::points(-1.234).floored(2).value, -1.24);
    EXPECT_DOUBLE_EQ(Measurement::millimeters(302.59).floored(1).value, 302.5);
    EXPECT_EQ(Measurement::millimeters(302.59).floored(1).unit, Unit::millimeters);
    EXPECT_EQ(Measurement::points(7.9).floored(0).value, 7);
}

TEST(MeasurementTest, EqualityOrderAndHashAcrossUnits) {
    EXPECT_EQ(Measurement::inches(1), Measurement::points(72));
    // Equal measurements must hash alike, or unordered containers would miss a length given in
    // another unit.
    EXPECT_EQ(std::hash<Measurement>{}(Measurement::inches(1)), std::hash<Measurement>{}(Measurement::points(72)));
    EXPECT_NE(Measurement::inches(1), Measurement::points(72.5));
    EXPECT_LT(Measurement::points(71), Measurement::inches(1));
    EXPECT_GT(Measurement::millimeters(1), Measurement::points(2.8));
    EXPECT_EQ(Measurement::points(0), Measurement::points(-0.0));
    // Positive and negative zero compare equal but differ in their bits, so the hash has to treat
    // them as one value, whatever the unit.
    EXPECT_EQ(std::hash<Measurement>{}(Measurement::points(0)), std::hash<Measurement>{}(Measurement::millimeters(-0.0)));
}

TEST(MeasurementTest, Arithmetic) {
    EXPECT_EQ(Measurement::millimeters(2) + Measurement::millimeters(3), Measurement::millimeters(5));
    EXPECT_EQ((Measurement::millimeters(2) - Measurement::millimeters(3)).unit, Unit::millimeters);
    // Different units meet in points, 72 + 8 = 80. Operands that share a unit keep it, as the
    // millimeter lines above show.
    const Measurement mixed = Measurement::inches(1) + Measurement::points(8);
    EXPECT_EQ(mixed.unit, Unit::points);
    EXPECT_EQ(mixed.value, 80);
}

TEST(MeasurementTest, MeasurementsFromNumbers) {
    EXPECT_TRUE(array::measurements({}, Unit::inches).empty());
    EXPECT_EQ(array::measurements({1, 2.5}, Unit::inches),
              (std::vector{Measurement::inches(1), Measurement::inches(2.5)}));
}

}  // namespace
}  // namespace kn

/*
 * Checks values that hold one length in all four units at once, some given explicitly and the
 * others derived. Construction marks the given units, then fills each gap from the companion unit
 * if that was given, or else by way of points. Arithmetic works unit by unit and derives the
 * unmarked units again, so the marks travel with the result. A value built from nothing usable is
 * empty, which is not the same as zero. The page margins at the end are built from such values.
 */
#include "app/units/multi_unit_measurement.hpp"

#include <gtest/gtest.h>

#include "app/units/multi_unit_margins.hpp"

namespace kn {
namespace {

using Unit = GraphicLengthUnit;
using M = Measurement;

// Compares exact doubles for the four units, then makes sure that indexing by a unit returns a
// measurement in that very unit.
void expectValues(const MultiUnitMeasurement& value, double pt, double in, double mm, double qha) {
    EXPECT_EQ(value.points().value, pt);
    EXPECT_EQ(value.inches().value, in);
    EXPECT_EQ(value.millimeters().value, mm);
    EXPECT_EQ(value.quarterMillimeters().value, qha);
    for (const auto& unit : Unit::allUnits) EXPECT_EQ(value[unit].unit, unit);
}

TEST(MultiUnitMeasurementTest, DerivesMissingUnitsFromCompanionsThenPoints) {
    const MultiUnitMeasurement value{M::points(48), M::millimeters(17)};
    // Inches come from the given points, 48 / 72. Quarter millimeters come from the given
    // millimeters, 17 × 4 = 68; taken from the points they would be about 67.7.
    expectValues(value, 48, 0.6666666666666666, 17, 68);
    EXPECT_EQ(value.explicitUnits(), (std::vector{Unit::points, Unit::millimeters}));
    // Derived units can still be looked up here, but their entry tests false. That is how a given
    // value is told from a computed one.
    EXPECT_FALSE(value.explicitMeasurements.at(Unit::inches));
    EXPECT_FALSE(value.explicitMeasurements.at(Unit::quarterMillimeters));

    const MultiUnitMeasurement millimetres{M::millimeters(10)};
    // Neither points nor inches are given, so inches can't use their companion: 10 mm becomes
    // 28.346 points first, then 0.3937 inch.
    expectValues(millimetres, 28.346456692912998, 0.39370078740156944, 10, 40);
    EXPECT_EQ(millimetres.explicitUnits(), std::vector{Unit::millimeters});

    // The size is given as 3.5 mm, which is 14 quarter millimeters. The tail is rounding left by
    // the conversion and is expected as it stands.
    EXPECT_EQ(MultiUnitMeasurement::fontSize10().quarterMillimeters().value, 14.000000000000002);
}

TEST(MultiUnitMeasurementTest, LaterValueOfAUnitWinsAndForeignUnitsAreIgnored) {
    const MultiUnitMeasurement value{M::points(10), M::points(12)};
    EXPECT_EQ(value, MultiUnitMeasurement{M::points(12)});
    EXPECT_EQ(value.points().value, 12);

    const Measurement centimetres{1, Unit{"cm", 28.346456692913}};
    const MultiUnitMeasurement withForeign{centimetres, M::inches(1)};
    // The foreign unit adds no fifth entry, and the inches alone feed the other three.
    EXPECT_EQ(withForeign.allMeasurements.size(), 4u);
    EXPECT_EQ(withForeign.explicitUnits(), std::vector{Unit::inches});
}

TEST(MultiUnitMeasurementTest, NothingGivenIsEmpty) {
    // Three ways to give nothing: no argument, an empty list, and a list whose only unit is not
    // one of the four.
    for (const auto& value : {MultiUnitMeasurement{}, MultiUnitMeasurement(std::vector<Measurement>{}),
                              MultiUnitMeasurement{M{3, Unit{"cm", 28.3}}}}) {
        EXPECT_TRUE(value.empty());
        EXPECT_TRUE(value.explicitMeasurements.empty());
        EXPECT_TRUE(value.explicitUnits().empty());
    }
}

TEST(MultiUnitMeasurementTest, EmptyValueGivesZeroInTheAskedUnit) {
    const MultiUnitMeasurement empty;
    for (const auto& unit : Unit::allUnits) {
        EXPECT_EQ(empty.valueOrZero(unit).value, 0);
        EXPECT_EQ(empty.valueOrZero(unit).unit, unit);
    }
    // Asking an empty value is a programming error: debug builds stop at it, others get zero.
    EXPECT_DEBUG_DEATH(static_cast<void>(empty[Unit::inches]), "empty MultiUnitMeasurement");
    // The named accessors must stop in the same way as the index operator. Where NDEBUG is set,
    // the macro just runs the statement.
    EXPECT_DEBUG_DEATH(static_cast<void>(empty.millimeters()), "empty MultiUnitMeasurement");
#ifdef NDEBUG
    // These calls stand outside a death test, so in a debug build they would end the whole test
    // program.
    EXPECT_EQ(empty.millimeters(), M::millimeters(0));
    EXPECT_EQ(empty[Unit::quarterMillimeters].unit, Unit::quarterMillimeters);
#endif

    // Arithmetic treats an empty operand as zero and keeps the other operand's values.
    const MultiUnitMeasurement size{M::points(48), M::millimeters(17)};
    EXPECT_EQ(size + empty, size);
    EXPECT_EQ(empty + size, size);
    // Taking a value from nothing negates what was given, and the marks stay on points and
    // millimeters.
    EXPECT_EQ(empty - size, (MultiUnitMeasurement{M::points(-48), M::millimeters(-17)}));
    // The sum of two empty values stays empty and doesn't turn into zero(), which is marked in
    // points.
    EXPECT_TRUE((empty + empty).empty());
}

TEST(MultiUnitMeasurementTest, EqualityComparesMarksAndValues) {
    EXPECT_EQ((MultiUnitMeasurement{M::points(48), M::millimeters(17)}),
              (MultiUnitMeasurement{M::points(48), M::millimeters(17)}));
    const MultiUnitMeasurement pointsOnly{M::points(48)};
    // Both are 48 points, but here the millimeters are derived as 16.93, while the default font
    // size gives 17.
    EXPECT_NE(pointsOnly, MultiUnitMeasurement::defaultFontSize());
    EXPECT_EQ(pointsOnly.millimeters().value, 16.933333333333564);
}

TEST(MultiUnitMeasurementTest, Arithmetic) {
    const auto& fontSize = MultiUnitMeasurement::defaultFontSize();
    const MultiUnitMeasurement difference = fontSize - fontSize;
    expectValues(difference, 0, 0, 0, 0);
    // The marks survive even when the values cancel out to zero.
    EXPECT_EQ(difference.explicitUnits(), (std::vector{Unit::points, Unit::millimeters}));

    EXPECT_EQ(MultiUnitMeasurement::zero() + fontSize, fontSize);
    EXPECT_EQ((MultiUnitMeasurement::zero() + fontSize).explicitUnits(), (std::vector{Unit::points, Unit::millimeters}));

    // Explicit in the units of either operand; the rest derived afresh.
    MultiUnitMeasurement sum = MultiUnitMeasurement::defaultSpacing();
    // The spacing is given in inches and millimeters, the addend in points, so three units end up
    // explicit. Each adds its own figure: 0.4 + 2/72 inch, 10 + 0.7056 mm, 28.8 + 2 points.
    sum += MultiUnitMeasurement{M::points(2)};
    EXPECT_EQ(sum.explicitUnits(), (std::vector{Unit::points, Unit::inches, Unit::millimeters}));
    EXPECT_DOUBLE_EQ(sum.inches().value, 0.4 + 2.0 / 72);
    EXPECT_DOUBLE_EQ(sum.points().value, 28.8 + 2);
    EXPECT_DOUBLE_EQ(sum.millimeters().value, 10 + 2 / 2.8346456692913);
    sum -= MultiUnitMeasurement{M::points(2)};
    EXPECT_DOUBLE_EQ(sum.points().value, 28.8);
}

TEST(MultiUnitMeasurementTest, Constants) {
    const auto& spacing = MultiUnitMeasurement::defaultSpacing();
    EXPECT_EQ(spacing.inches().value, 0.4);
    EXPECT_EQ(spacing.millimeters().value, 10);
    // Points follow the inches, 0.4 × 72 = 28.8. The 10 mm would give about 28.35.
    EXPECT_DOUBLE_EQ(spacing.points().value, 28.8);
    EXPECT_EQ(spacing.explicitUnits(), (std::vector{Unit::inches, Unit::millimeters}));

    expectValues(MultiUnitMeasurement::zero(), 0, 0, 0, 0);
    EXPECT_EQ(MultiUnitMeasurement::zero().explicitUnits(), std::vector{Unit::points});

    struct Case {
        const MultiUnitMeasurement& value;
        double pt;
        double mm;
    };
    // The millimeter sizes are chosen figures, not conversions: 14 and 16 points both pair with 5
    // mm.
    for (const Case& c : {Case{MultiUnitMeasurement::fontSize10(), 10, 3.5}, Case{MultiUnitMeasurement::fontSize12(), 12, 4},
                          Case{MultiUnitMeasurement::fontSize14(), 14, 5}, Case{MultiUnitMeasurement::fontSize16(), 16, 5},
                          Case{MultiUnitMeasurement::fontSize18(), 18, 6}, Case{MultiUnitMeasurement::fontSize24(), 24, 9},
                          Case{MultiUnitMeasurement::fontSize36(), 36, 13}, Case{MultiUnitMeasurement::defaultFontSize(), 48, 17},
                          Case{MultiUnitMeasurement::fontSize72(), 72, 25}}) {
        EXPECT_EQ(c.value.points().value, c.pt);
        EXPECT_EQ(c.value.millimeters().value, c.mm);
        EXPECT_EQ(c.value.quarterMillimeters().value, c.value.millimeters().converted(Unit::quarterMillimeters).value);
    }
    // Inches are explicit here as well, since 14 / 72 would be 0.194.
    EXPECT_EQ(MultiUnitMeasurement::fontSize14().inches().value, 0.2);
    // Repeated calls return the same object, so references to a constant, like those in the table
    // above, stay usable.
    EXPECT_EQ(&MultiUnitMeasurement::zero(), &MultiUnitMeasurement::zero());
}

TEST(MultiUnitMarginsTest, ProofPage) {
    const auto& page = MultiUnitMargins::proofPage();
    // Equality includes the marks, so this also requires inches and millimeters to be the given
    // units.
    EXPECT_EQ(page.left, (MultiUnitMeasurement{M::inches(0.5), M::millimeters(12.5)}));
    EXPECT_EQ(page.right, page.left);
    EXPECT_EQ(page.top, MultiUnitMeasurement::zero());
    EXPECT_EQ(page.bottom.inches().value, 0.2);
    EXPECT_EQ(page.bottom.millimeters().value, 5);
    EXPECT_DOUBLE_EQ(page.left.points().value, 36);
}

}  // namespace
}  // namespace kn

/*
 * Checks that changing a proof's layout or typography unit converts the lengths of that kind in
 * its settings and sections, and leaves the other kind alone. Each test builds the same proof,
 * copies it, changes one unit in place and compares the two. Page and label sizes are checked
 * against numbers, section designs against the copy's design after its own conversion.
 */
#include <gtest/gtest.h>

#include "app/proof/proof.hpp"
#include "app/proof/tests/point_units.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

using test::pointUnits;

class ProofUnitChangeTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;

    // Two sections in points, the second inactive and holding a column width in inches.
    static Proof pointProof() {
        ProofSection first(LayoutType::columns, pointUnits);
        ProofSection second(LayoutType::columns, pointUnits);
        // An inactive section must be converted too, or it would hold old units when switched on
        // again.
        second.active = false;
        // Inches in a proof set in points: the conversion has to start from the length's own unit,
        // not from the proof's former one.
        second.design.set(DesignAttributeValue::columnWidths({Measurement::inches(1)}));
        ProofSettings settings;
        settings.units = pointUnits;
        settings.pageSize = SizeMeasurement(612, 792, GraphicLengthUnit::points);
        settings.labels.fontSize = Measurement::points(10);
        return Proof(ProofSectionList({first, second}), settings);
    }
};

TEST_F(ProofUnitChangeTest, LayoutUnitConvertsThePageAndEverySectionsLengths) {
    Proof proof = pointProof();
    const Proof before = proof;
    proof.changeLayoutUnit(GraphicLengthUnit::millimeters);

    EXPECT_EQ(proof.settings.units.layout, GraphicLengthUnit::millimeters);
    EXPECT_EQ(proof.settings.units.typography, GraphicLengthUnit::points);
    EXPECT_EQ(proof.settings.pageSize.width.unit, GraphicLengthUnit::millimeters);
    EXPECT_EQ(proof.settings.pageSize.height.unit, GraphicLengthUnit::millimeters);
    // 612 points / 72 * 25.4 = 215.9 mm, and 792 points give 279.4 mm.
    EXPECT_NEAR(proof.settings.pageSize.width.value, 215.9, 1e-6);
    EXPECT_NEAR(proof.settings.pageSize.height.value, 279.4, 1e-6);
    EXPECT_EQ(proof.settings.labels.fontSize, Measurement::points(10));
    EXPECT_EQ(proof.settings.labels.fontSize.unit, GraphicLengthUnit::points);

    // The loop below indexes both sections, so a wrong count has to end the test here.
    ASSERT_EQ(proof.sections.items.size(), 2u);
    for (size_t index = 0; index < 2; ++index) {
        DesignAttributeContainer expected = before.sections.items[index].design;
        expected.convertLengths(GraphicLengthUnit::millimeters);
        EXPECT_EQ(proof.sections.items[index].design, expected) << "section " << index;
        EXPECT_EQ(proof.sections.items[index].fontSizeValues(), before.sections.items[index].fontSizeValues());
    }
    const auto* widths = proof.sections.items[1].design.value(DesignAttributeType::columnWidths);
    ASSERT_TRUE(widths);
    EXPECT_EQ(widths->get<DesignAttributeType::columnWidths>()->front().unit, GraphicLengthUnit::millimeters);
}

TEST_F(ProofUnitChangeTest, TypographyUnitConvertsTheLabelSizeAndEverySectionsFontSizes) {
    Proof proof = pointProof();
    const Proof before = proof;
    proof.changeTypographyUnit(GraphicLengthUnit::quarterMillimeters);

    EXPECT_EQ(proof.settings.units.typography, GraphicLengthUnit::quarterMillimeters);
    EXPECT_EQ(proof.settings.units.layout, GraphicLengthUnit::points);
    EXPECT_EQ(proof.settings.pageSize, before.settings.pageSize);
    EXPECT_EQ(proof.settings.pageSize.width.unit, GraphicLengthUnit::points);
    // The label size carries the conversion nudge, so that flooring it later keeps 14.11 Q.
    EXPECT_EQ(proof.settings.labels.fontSize.unit, GraphicLengthUnit::quarterMillimeters);
    EXPECT_EQ(proof.settings.labels.fontSize, Measurement::points(10).convertedWithEpsilon(GraphicLengthUnit::quarterMillimeters));
    // 10 points are 3.5278 mm, and four quarter millimeters to each of them make 14.111.
    EXPECT_NEAR(proof.settings.labels.fontSize.value, 14.111, 1e-3);

    for (size_t index = 0; index < 2; ++index) {
        DesignAttributeContainer expected = before.sections.items[index].design;
        expected.convertFontSizes(GraphicLengthUnit::quarterMillimeters);
        EXPECT_EQ(proof.sections.items[index].design, expected) << "section " << index;
        // Guards the check above, which would also pass if convertFontSizes() did nothing to
        // either design.
        EXPECT_NE(proof.sections.items[index].design, before.sections.items[index].design) << "section " << index;
    }
    // The same unit again changes nothing.
    const Proof converted = proof;
    proof.changeTypographyUnit(GraphicLengthUnit::quarterMillimeters);
    // Compared exactly, since a repeated conversion could add the nudge again and let the size
    // creep up.
    EXPECT_EQ(proof.settings.labels.fontSize.value, converted.settings.labels.fontSize.value);
    EXPECT_EQ(proof.sections.items[0].design, converted.sections.items[0].design);
}

}  // namespace
}  // namespace kn

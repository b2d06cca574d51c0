/*
 * Applies OpenType features and axis values to fixture fonts and reads them back from the
 * resulting copies. It also translates in both directions between the named instances of a
 * variable font file and their axis values. A variable and a static fixture are set side by side
 * to show what happens when a font has no axes.
 */
#include <gtest/gtest.h>

#include "app/typography/font_readers.hpp"
#include "app/typography/font_variation.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

TEST(FontVariationHelpers, FeatureSettingsKeepOnTagsOn) {
    Font font = font::fromFile(test::fixturePath("kn-static.ttf"), 0, 0);
    // liga is in both lists: being switched on wins, and it appears once with value 1.
    Font copy = font::withOpenTypeFeatures(font, {OpenTypeFeatureTag::liga},
                                           {OpenTypeFeatureTag::liga, OpenTypeFeatureTag::smcp});
    EXPECT_EQ(copy.featureSettings(), (std::vector<FontFeatureSetting>{{"liga", 1}, {"smcp", 0}}));
    Font empty = font::withOpenTypeFeatures(font, {}, {});
    EXPECT_TRUE(empty.featureSettings().empty());
    // The enumerator ends in an underscore because case is a C++ keyword; the tag itself has none.
    EXPECT_EQ(font::withOpenTypeFeatures(font, {OpenTypeFeatureTag::case_}, {}).featureSettings()[0].tag, "case");
}

TEST(FontVariationHelpers, AxisValuesFillEveryAxis) {
    Font font = font::fromFile(test::fixturePath("kn-variable.ttf"), 0, 0);
    EXPECT_EQ(font::withVariationAxisValues(font, {}), font);
    Font bold = font::withVariationAxisValues(font, {{"wght", 700}});
    // Axes that are not given take their default, here width 100. An axis the font does not have
    // is dropped.
    EXPECT_EQ(font::variationAxisValues(bold), (AxisValues{{"wght", 700}, {"wdth", 100}}));
    EXPECT_EQ(font::variationAxisValues(font::withVariationAxisValues(font, {{"XXXX", 5}})),
              (AxisValues{{"wght", 400}, {"wdth", 100}}));
    Font fixed = font::fromFile(test::fixturePath("kn-static.ttf"), 0, 0);
    // With no axes to set, the font comes back equal to the original.
    EXPECT_EQ(font::withVariationAxisValues(fixed, {{"wght", 700}}), fixed);
    EXPECT_TRUE(font::variationAxisValues(fixed).empty());
    EXPECT_TRUE(font::matchesName(bold.withVariation({{"wght", 700}}), "bold"));
}

TEST(FontVariationHelpers, NamedInstancesOfAFile) {
    auto variable = test::fixturePath("kn-variable.ttf");
    EXPECT_TRUE(isVariableFontFile(variable));
    EXPECT_FALSE(isVariableFontFile(test::fixturePath("kn-static.ttf")));
    EXPECT_FALSE(isVariableFontFile(test::fixturePath("kn-not-a-font.ttf")));
    // Instances are found by style name without regard to case, and by PostScript name.
    EXPECT_EQ(variationOfNamedInstance("semibold condensed", variable), (AxisValues{{"wght", 600}, {"wdth", 75}}));
    EXPECT_EQ(variationOfNamedInstance("KernivaVariable-SemiBoldCondensed", variable),
              (AxisValues{{"wght", 600}, {"wdth", 75}}));
    EXPECT_FALSE(variationOfNamedInstance("Black", variable));
    // A missing file gives an empty result here and does not throw.
    EXPECT_FALSE(variationOfNamedInstance("Bold", test::fixturePath("missing.ttf")));

    EXPECT_EQ(namedInstanceName({{"wght", 600}, {"wdth", 75}}, variable), "SemiBold Condensed");
    // The width left out counts as its default of 100. The match has to be exact: 650 lies between
    // instances and gives no name.
    EXPECT_EQ(namedInstanceName({{"wght", 700}}, variable), "Bold");
    EXPECT_FALSE(namedInstanceName({{"wght", 650}}, variable));
    EXPECT_EQ(namedInstanceName({}, variable), "Regular");
    EXPECT_EQ(namedInstanceName({{"wght", 700}}, test::fixturePath("kn-static.ttf")), "Bold Condensed");
}

}  // namespace
}  // namespace kn

/*
 * Checks the functions that filter or limit measurements entered for columns, fonts, gutters,
 * margins, tracking and pages. Those taking a list drop bad entries or shorten it to 20, those
 * taking a single size or pair accept it unchanged or give none, and the image margin is moved
 * into its range instead. Limits are exercised at and just beyond their edge, in several units,
 * because some minimums are set per unit and not converted from points.
 */
#include "app/foundation/validation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace kn {
namespace {

using M = Measurement;

// Equal entries are enough where only the length of the result matters; they also show that
// repeats count towards the limit of 20.
std::vector<M> points(int count, double value) { return std::vector<M>(count, M::points(value)); }

TEST(ValidationTest, ColumnWidthsDropNarrowWidthsInTheirOwnUnit) {
    // The minimum of 7 pt is itself accepted. The inch entry is judged by the inch limit, which
    // 0.05 fails and 0.1 passes.
    EXPECT_EQ(validatedColumnWidths({M::points(5), M::points(7), M::inches(0.05)}), std::vector{M::points(7)});
    // 3 mm is 8.5 pt, but 2.9 mm is below the millimetre limit although it is more than 7 pt.
    EXPECT_EQ(validatedColumnWidths({M::millimeters(2.9), M::millimeters(3), M::inches(0.1), M::quarterMillimeters(12)}),
              (std::vector{M::millimeters(3), M::inches(0.1), M::quarterMillimeters(12)}));
    // Twelve quarter millimetres are 3 mm, so 11.9 falls just short. For widths an empty list is
    // the answer when nothing is left, unlike validatedFontSizes, which gives none.
    EXPECT_EQ(validatedColumnWidths({M::quarterMillimeters(11.9)}), std::vector<M>{});
    EXPECT_EQ(validatedColumnWidths({}), std::vector<M>{});

    // Widths 10 to 34 pt: the first twenty, 10 to 29, stay in their order and the rest are cut
    // off.
    std::vector<M> many;
    for (int i = 0; i < 25; ++i) many.push_back(M::points(10 + i));
    const auto kept = validatedColumnWidths(many);
    EXPECT_EQ(kept, std::vector<M>(many.begin(), many.begin() + 20));
}

TEST(ValidationTest, ColumnGuttersOnlyShortened) {
    // Gutters have no minimum, so zero, negative and tiny values pass; only the length of the list
    // is limited.
    EXPECT_EQ(validatedColumnGutters({M::points(0), M::points(-5), M::millimeters(0.01)}),
              (std::vector{M::points(0), M::points(-5), M::millimeters(0.01)}));
    EXPECT_EQ(validatedColumnGutters(points(21, 1)).size(), 20u);
}

TEST(ValidationTest, FontSizes) {
    // None is given both for an empty list and for one whose entries were all dropped, so a list
    // that does come back has at least one size.
    EXPECT_EQ(validatedFontSizes({M::points(0.05), M::points(0)}), std::nullopt);
    EXPECT_EQ(validatedFontSizes({}), std::nullopt);
    EXPECT_EQ(validatedFontSizes({M::points(0.1)}), std::vector{M::points(0.1)});
    // The minimum is the number 0.1 in whichever unit is used. 0.1 quarter millimetres is only
    // about 0.07 pt and still passes, though 0.05 pt above does not.
    EXPECT_EQ(validatedFontSizes({M::quarterMillimeters(0.1), M::quarterMillimeters(0.09), M::inches(0.1)}),
              (std::vector{M::quarterMillimeters(0.1), M::inches(0.1)}));
    EXPECT_EQ(validatedFontSizes(points(30, 12))->size(), 20u);
    // Sizes the export cannot set are dropped like the ones below the minimum: at most 1,000,000 pt
    // in any unit, and never a size that is no number.
    EXPECT_EQ(validatedFontSizes({M::points(1'000'000), M::points(1'000'000.5), M::points(99'999'999), M::points(1e308)}),
              std::vector{M::points(1'000'000)});
    // 20,000 in is 1,440,000 pt, over the limit after conversion. A NaN compares false with
    // everything, so a plain "too small or too large" test would let it through.
    EXPECT_EQ(validatedFontSizes({M::inches(20'000), M::points(std::nan(""))}), std::nullopt);
}

// A single size has higher minimums than the list: 3 pt, 0.5 in, 1 mm or 4 quarter millimetres,
// each accepted at the limit itself. The upper limit is shared: 14,000 in is 1,008,000 pt and is
// refused.
TEST(ValidationTest, SingleFontSize) {
    struct Case {
        M size;
        bool accepted;
    };
    for (const Case& c : {Case{M::points(2.9), false}, Case{M::points(3), true}, Case{M::inches(0.4), false},
                          Case{M::inches(0.5), true}, Case{M::millimeters(0.99), false}, Case{M::millimeters(1), true},
                          Case{M::quarterMillimeters(3.9), false}, Case{M::quarterMillimeters(4), true},
                          Case{M::points(1'000'000), true}, Case{M::points(1e308), false}, Case{M::inches(14'000), false}}) {
        const auto result = validatedFontSize(c.size);
        EXPECT_EQ(result.has_value(), c.accepted) << c.size.value << " " << c.size.unit.symbol();
        // An accepted size must come back with its own number and unit, not converted to points.
        if (result) {
            EXPECT_EQ(*result, c.size);
        }
    }
}

TEST(ValidationTest, GlyphGridGutters) {
    // The range is 0 to 50 in with both ends included, which is 3600 pt or 1270 mm. Width and
    // height may use different units, and one side out of range rejects the pair.
    const SizeMeasurement limit{M::points(0), M::inches(50)};
    EXPECT_EQ(validatedGlyphGridGutters(limit), limit);
    EXPECT_EQ(validatedGlyphGridGutters({M::points(3600), M::millimeters(0)}),
              (SizeMeasurement{M::points(3600), M::millimeters(0)}));
    EXPECT_EQ(validatedGlyphGridGutters({M::points(-1), M::points(0)}), std::nullopt);
    EXPECT_EQ(validatedGlyphGridGutters({M::points(0), M::inches(50.01)}), std::nullopt);
    EXPECT_EQ(validatedGlyphGridGutters({M::millimeters(1270.1), M::points(0)}), std::nullopt);
}

TEST(ValidationTest, ImageMarginHeldWithinThePage) {
    const SizeMeasurement letter{612, 792, GraphicLengthUnit::points};
    // The limits come from the page's shorter side, 612 pt. The upper one is half of it less 3.5
    // pt, 306 - 3.5 = 302.5; the lower one is minus twice the side, -1224. Values between them are
    // returned as they are.
    EXPECT_EQ(limitedImageMargin(M::points(400), letter), M::points(302.5));
    EXPECT_EQ(limitedImageMargin(M::points(-2000), letter), M::points(-1224));
    EXPECT_EQ(limitedImageMargin(M::points(-10), letter), M::points(-10));
    EXPECT_EQ(limitedImageMargin(M::points(0), letter), M::points(0));

    // In millimetres, on a landscape A4 page: 105 mm half side minus 1.5 mm, floored to 0.1 mm.
    const SizeMeasurement a4Landscape{297, 210, GraphicLengthUnit::millimeters};
    const M upper = limitedImageMargin(M::millimeters(500), a4Landscape);
    EXPECT_EQ(upper.unit, GraphicLengthUnit::millimeters);
    // Compared with a tolerance of a few units in the last place, because the limit is the result
    // of floating-point arithmetic.
    EXPECT_DOUBLE_EQ(upper.value, 103.5);
    const M lower = limitedImageMargin(M::millimeters(-500), a4Landscape);
    EXPECT_DOUBLE_EQ(lower.value, -420);

    // The page may be given in another unit than the margin.
    const M inches = limitedImageMargin(M::inches(10), SizeMeasurement{8.5, 11, GraphicLengthUnit::inches});
    // Half the short side is 4.25 in, and the limit lies just below it, in tenths of the margin's
    // unit.
    EXPECT_EQ(inches.unit, GraphicLengthUnit::inches);
    EXPECT_DOUBLE_EQ(inches.value, 4.2);

    // On a tiny page the upper limit wins over the lower one.
    const SizeMeasurement tiny{1, 1, GraphicLengthUnit::points};
    // For a 1 pt page the upper limit is 0.5 - 3.5 = -3 and the lower one is -2, so the range is
    // empty. Applying the upper limit last makes both -10 and 10 end at -3.
    EXPECT_EQ(limitedImageMargin(M::points(-10), tiny), M::points(-3));
    EXPECT_EQ(limitedImageMargin(M::points(10), tiny), M::points(-3));
}

TEST(ValidationTest, TrackingValues) {
    // An empty list becomes a single 0, so the result always has a value to work with. Negative
    // values and repeats are kept.
    EXPECT_EQ(validatedTrackingValues({}), std::vector<int64_t>{0});
    EXPECT_EQ(validatedTrackingValues({10, -5}), (std::vector<int64_t>{10, -5}));
    EXPECT_EQ(validatedTrackingValues(std::vector<int64_t>(25, 3)), std::vector<int64_t>(20, 3));
}

TEST(ValidationTest, PageSize) {
    // Each side must be more than 36 pt, so exactly 36 is refused, as is 0.5 in, which is the same
    // length. 12.8 mm is about 36.3 pt and passes.
    EXPECT_EQ(validatedPageSize({36, 100, GraphicLengthUnit::points}), std::nullopt);
    EXPECT_EQ(validatedPageSize({100, 36, GraphicLengthUnit::points}), std::nullopt);
    EXPECT_EQ(validatedPageSize({M::inches(0.5), M::inches(2)}), std::nullopt);
    const SizeMeasurement small{36.5, 36.5, GraphicLengthUnit::points};
    EXPECT_EQ(validatedPageSize(small), small);
    EXPECT_EQ(validatedPageSize({M::millimeters(12.8), M::millimeters(12.8)}),
              (SizeMeasurement{M::millimeters(12.8), M::millimeters(12.8)}));
    // The longest side a PDF page has, 14,400 pt (200 in), and nothing beyond it in any unit.
    const SizeMeasurement largest{M::inches(200), M::points(14'400)};
    EXPECT_EQ(validatedPageSize(largest), largest);
    // Each row has at least one side that breaks the rule: 200.01 in is 14,400.72 pt, 5081 mm is
    // just over the 5080 mm that make 200 in, and a NaN side must be refused although it is not
    // greater than any limit.
    for (const SizeMeasurement& beyond : {SizeMeasurement{99'999'999, 612, GraphicLengthUnit::points},
                                          SizeMeasurement{612, 1e308, GraphicLengthUnit::points},
                                          SizeMeasurement{M::inches(200.01), M::inches(2)},
                                          SizeMeasurement{M::millimeters(5081), M::millimeters(100)},
                                          SizeMeasurement{std::nan(""), 612, GraphicLengthUnit::points}}) {
        EXPECT_EQ(validatedPageSize(beyond), std::nullopt) << beyond.width.value << " x " << beyond.height.value;
    }
}

TEST(ValidationTest, Limits) {
    // Quarter millimetres are not among the explicit units of the column width, yet a limit is
    // still available for them: four times the 3 mm one. The font size states all four units
    // itself.
    EXPECT_EQ(minimumColumnWidth().explicitUnits(),
              (std::vector{GraphicLengthUnit::points, GraphicLengthUnit::inches, GraphicLengthUnit::millimeters}));
    EXPECT_EQ(minimumColumnWidth().quarterMillimeters().value, 12);
    EXPECT_EQ(minimumFontSize().explicitUnits().size(), 4u);
}

}  // namespace
}  // namespace kn

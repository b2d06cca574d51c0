/*
 * Checks advances, side bearings, empty-glyph detection and combined glyph metrics against fixture
 * fonts whose outlines give round figures. Most expectations are distances from the ink to the
 * glyph's box: advance on the sides, typographic ascender and descender above and below. Further
 * tests compare the bounds with real outlines, undo an italic slant about different origins, and
 * pin down what empty, repeated and cancelled requests return and print.
 */
#include "app/typography/glyph_measurements.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/typography/tests/fixture_glyphs.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Origin = SlantedSideBearingOrigin;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using test::cap_h;
using test::small_f;
using test::small_o;
using test::space;

// A fixture font, by default at 1000 points, where points and font units coincide.
Font measuredFont(const std::string& name, double size = 1000) {
    return *FontFile::open(test::fixturePath(name))->font(0, size);
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, so the
// calling test goes on with its next check.
void expectSideBearings(const std::optional<PossibleSideBearings>& value, SideBearings expected) {
    ASSERT_TRUE(value && value->sideBearings());
    const SideBearings actual = *value->sideBearings();
    EXPECT_NEAR(actual.left, expected.left, 1e-6);
    EXPECT_NEAR(actual.right, expected.right, 1e-6);
    EXPECT_NEAR(actual.top, expected.top, 1e-6);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
}

TEST(GlyphMeasurements, UprightSideBearings) {
    // Typographic ascender 750 and descender -250, units per em 1000.
    const Font font = measuredFont("kn-static.ttf");
    // The H has an advance of 600 and ink from 60 to 540, hence 60 on both sides. Its top at 700
    // leaves 750 - 700 = 50 above, and its foot on the baseline leaves 0 - (-250) = 250 below.
    expectSideBearings(font::sideBearingsForGlyph(font, cap_h, false, Origin::baseline), {60, 60, 50, 250});
    // Ink reaching left of the origin: a negative left side bearing.
    expectSideBearings(font::sideBearingsForGlyph(font, small_f, false, Origin::baseline), {-30, 120, 10, 250});
    // The tight box of the curve, not of its control points.
    expectSideBearings(font::sideBearingsForGlyph(font, small_o, false, Origin::baseline), {20, 20, 230, 250});
    // At 12 points everything scales; in font units it does not.
    const Font small = measuredFont("kn-static.ttf", 12);
    // The factor is 12 / 1000, so 60 becomes 0.72, 50 becomes 0.6 and 250 becomes 3; the advance
    // of 600 becomes 7.2 in the same way.
    expectSideBearings(font::sideBearingsForGlyph(small, cap_h, false, Origin::baseline), {0.72, 0.72, 0.6, 3});
    EXPECT_DOUBLE_EQ(*font::advance(small, cap_h), 7.2);
    EXPECT_DOUBLE_EQ(*font::advance(small, cap_h, true), 600);
    EXPECT_EQ(font::advancesForText(small, "HA", true), (std::vector<double>{600, 600}));
    // In font units the outline and the advance both come from the units-per-em copy.
    const auto inFontUnits = font::sideBearingsForGlyph(small, cap_h, false, Origin::baseline, true);
    ASSERT_TRUE(inFontUnits && inFontUnits->sideBearings());
    // A far tighter tolerance than the helper's 1e-6: 60 has to come straight from font units, not
    // from 0.72 scaled back up.
    EXPECT_NEAR(inFontUnits->sideBearings()->left, 60, 1e-9);
    EXPECT_NEAR(inFontUnits->sideBearings()->right, 60, 1e-9);
}

TEST(GlyphMeasurements, SideBearingsOfEveryGlyphMatchTheirOutlines) {
    // The measurement takes the bounds without keeping the outlines: the same figures, exactly,
    // for the quadratic curves of DejaVu Sans and upright or slanted.
    const Font font = *FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, 17);
    for (const bool slanted : {false, true}) {
        // With std::nullopt for the glyphs, the result holds one entry per glyph in ID order,
        // which is what lets the loop below index it by glyph ID.
        const auto measured = font::sideBearings(font, std::nullopt, slanted, Origin::xHeight);
        ASSERT_EQ(measured.size(), font.glyphCount());
        // Any shear with a shift will do here. It is applied alike to the outline and to the
        // bounds, and the measured side bearings are compared only for emptiness, which no such
        // transform changes.
        const AffineTransform deslant = slanted ? AffineTransform{1, 0, 0.25, 1, 3, 0} : AffineTransform{};
        // Steps of seven sample the whole font without building an outline for each glyph.
        for (GlyphID glyph = 0; glyph < font.glyphCount(); glyph += 7) {
            const auto outline = font.outline(glyph, deslant);
            const auto bounds = font.outlineBounds(glyph, deslant);
            // A glyph without ink must have neither outline nor bounds; if the two disagreed,
            // dereferencing the bounds below would not be valid.
            ASSERT_EQ(outline.has_value(), bounds.has_value()) << glyph;
            if (outline) {
                EXPECT_EQ(outline->bounds(), *bounds) << glyph;
            }
            EXPECT_EQ(measured[glyph].isEmptyGlyph(), !outline) << glyph;
        }
    }
}

TEST(GlyphMeasurements, EmptyGlyphs) {
    const Font font = measuredFont("kn-static.ttf");
    // Being the only ID in the set also means that .notdef has ink in this fixture.
    EXPECT_EQ(font::emptyGlyphs(font), (std::set<GlyphID>{space}));
    EXPECT_TRUE(font::emptyGlyphs(font, std::vector<GlyphID>{cap_h}).empty());
    const auto sideBearings = font::sideBearingsForGlyph(font, space, false, Origin::baseline);
    ASSERT_TRUE(sideBearings);
    EXPECT_TRUE(sideBearings->isEmptyGlyph());
}

TEST(GlyphMeasurements, SlantedSideBearings) {
    // An italic whose angle is -12 degrees but whose outlines are upright: deslanting shears them.
    const Font italic = measuredFont("kn-italic.ttf");
    // Deslanting moves a point sideways in proportion to its height. At the H's top, 700 units up,
    // that is 700 * tan(12°), about 148.8, to the left.
    const double shift = 700 * std::tan(12 * std::numbers::pi / 180);
    const double halfXHeightOffset = 250 * std::tan(12 * std::numbers::pi / 180);
    // From the baseline the foot stays put, so the right side keeps 60 and the left becomes about
    // 60 - 148.8 = -88.8. Pivoting 250 units up moves the whole result right by about 53.1, giving
    // roughly -35.6 and 6.9. The sum of both sides is the same in either case, and top and bottom
    // never change.
    const std::vector<std::tuple<Origin, SideBearings>> cases{
        {Origin::baseline, {60 - shift, 60, 50, 250}},
        {Origin::halfXHeight, {60 - shift + halfXHeightOffset, 60 - halfXHeightOffset, 50, 250}},
    };
    for (const auto& [origin, expected] : cases) {
        expectSideBearings(font::sideBearingsForGlyph(italic, cap_h, true, origin), expected);
        // Upright measurement does not depend on the origin.
        expectSideBearings(font::sideBearingsForGlyph(italic, cap_h, false, origin), {60, 60, 50, 250});
    }
    // An upright font measures alike with and without slant.
    const Font upright = measuredFont("kn-static.ttf");
    // Compares the vectors exactly, without a tolerance, so a zero slant must not introduce even a
    // rounding difference.
    EXPECT_EQ(font::sideBearings(upright, std::nullopt, true, Origin::halfEmBoxHeight),
              font::sideBearings(upright, std::nullopt, false, Origin::halfEmBoxHeight));
}

TEST(GlyphMeasurements, MetricsMaps) {
    const Font font = measuredFont("kn-static.ttf");
    CaptureStdout();
    // An empty list asks for no glyphs, while std::nullopt, used further down, asks for all of
    // them. The two must not be confused.
    EXPECT_TRUE(font::advances(font, std::vector<GlyphID>{}).empty());
    EXPECT_TRUE(font::emptyGlyphs(font, std::vector<GlyphID>{}).empty());
    EXPECT_TRUE(font::sideBearings(font, std::vector<GlyphID>{}, false, Origin::baseline).empty());
    EXPECT_TRUE(font::glyphMetrics(font, std::vector<GlyphID>{}, false, Origin::baseline).empty());
    // The result is keyed by glyph ID, so asking for 5 twice gives one entry. That is fewer than
    // requested, yet nothing may be printed, as the check below confirms.
    const auto repeated = font::glyphMetrics(font, std::vector<GlyphID>{5, 5}, false, Origin::baseline);
    EXPECT_EQ(GetCapturedStdout(), "");
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated.at(5).width, 500);

    const auto all = font::glyphMetrics(font, std::nullopt, false, Origin::baseline);
    ASSERT_EQ(all.size(), font.glyphCount());
    EXPECT_EQ(all.at(cap_h), GlyphMetrics(600, PossibleSideBearings::withSideBearings({60, 60, 50, 250})));
    EXPECT_EQ(all.at(space), GlyphMetrics(250, PossibleSideBearings::emptyGlyph()));
    EXPECT_EQ(font::glyphMetricsForGlyph(font, cap_h, false, Origin::baseline), all.at(cap_h));
    // Three advances meet a single side bearing: only the one complete pair becomes a metric.
    EXPECT_EQ(glyph_metrics::list({1, 2, 3}, {PossibleSideBearings::emptyGlyph()}).size(), 1u);
}

TEST(GlyphMeasurements, CancelledMeasurements) {
    const Font font = measuredFont("kn-static.ttf");
    std::stop_source source;
    // The stop is requested before any call, so each measurement finds it already set and the
    // outcome doesn't depend on timing.
    source.request_stop();
    EXPECT_TRUE(font::sideBearings(font, std::nullopt, false, Origin::baseline, false, source.get_token()).empty());
    EXPECT_FALSE(font::sideBearingsForGlyph(font, cap_h, false, Origin::baseline, false, source.get_token()));
    CaptureStdout();
    // A cancelled run gives back an empty table and not a partial one, and prints that the counts
    // differ. The message names the number of glyphs asked for, or "all glyphs" for std::nullopt;
    // the single-glyph call reports 1. The calls must keep this order, since their output is
    // compared as one string.
    EXPECT_TRUE(font::glyphMetrics(font, std::vector<GlyphID>{3, 4}, false, Origin::baseline, false, source.get_token())
                    .empty());
    EXPECT_TRUE(font::glyphMetrics(font, std::nullopt, false, Origin::baseline, false, source.get_token()).empty());
    EXPECT_FALSE(font::glyphMetricsForGlyph(font, 3, false, Origin::baseline, false, source.get_token()));
    EXPECT_EQ(GetCapturedStdout(), "There should be as many metrics as glyphs in the result. (2 glyphs)\n"
                                   "There should be as many metrics as glyphs in the result. (all glyphs)\n"
                                   "There should be as many metrics as glyphs in the result. (1 glyphs)\n");
}

}  // namespace
}  // namespace kn

/*
 * Builds lexicons from small fixture fonts and checks what they hold, how supplied inputs take the
 * place of measured ones, how a stop request ends a build, and what resizing does to the metrics.
 * Most checks run through one helper that gives each lexicon a fresh random identity and expects
 * the build to succeed. The cancellation test calls the builder directly, because there an empty
 * result is the right one. Expected numbers are worked out for font size 10 and doubled for size
 * 20.
 */
#include "app/typography/font_lexicon.hpp"

#include <gtest/gtest.h>

#include "app/typography/font_readers.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "app/typography/tests/fixture_glyphs.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using test::cap_a;
using test::cap_h;

// Both results are dereferenced unchecked, so the name has to be that of a fixture that opens and
// has a face 0.
Font lexiconFont(const std::string& name, double size) { return *FontFile::open(test::fixturePath(name))->font(0, size); }

// The path passed on is that of kn-static.ttf whatever the font is, so an expectation on the
// lexicon's info has to use the same path. Console output is captured and dropped; gtest allows
// one stdout capture at a time, so a caller must not have one open.
FontLexicon build(const Font& font, FontLexicon::Inputs inputs = {}) {
    CaptureStdout();
    auto lexicon = FontLexicon::build(font, Uuid::random(), test::fixturePath("kn-static.ttf"), std::move(inputs));
    GetCapturedStdout();
    // EXPECT and not ASSERT, because gtest's fatal assertions work only in functions that return
    // void.
    EXPECT_TRUE(lexicon);
    return *lexicon;
}

TEST(FontLexiconTest, BuildsEverythingOfAFont) {
    const Font font = lexiconFont("kn-italic.ttf", 10);
    const FontLexicon lexicon = build(font, {.useSlantedSideBearings = true, .slantOrigin = SlantedSideBearingOrigin::halfXHeight});
    EXPECT_EQ(lexicon.ctFont, font);
    EXPECT_EQ(lexicon.info, FontInfo(font, test::fixturePath("kn-static.ttf")));
    EXPECT_EQ(lexicon.characterMap.glyphCount(), 11);
    EXPECT_EQ(lexicon.emptyGlyphs, (std::set<GlyphID>{1}));
    // The empty glyph 1 is not left out of the metrics: 11 glyphs give 11 entries.
    ASSERT_EQ(lexicon.glyphMetrics.size(), 11u);
    EXPECT_EQ(lexicon.glyphMetrics.at(cap_h),
              *font::glyphMetricsForGlyph(font, cap_h, true, SlantedSideBearingOrigin::halfXHeight));
    EXPECT_TRUE(lexicon.useSlantedSideBearings);

    // Font and inputs are the same as before, but the helper draws a new Uuid, and that alone
    // makes the two unequal.
    const FontLexicon again = build(font, {.useSlantedSideBearings = true, .slantOrigin = SlantedSideBearingOrigin::halfXHeight});
    EXPECT_NE(again, lexicon);  // another identity
    // A copy keeps the identity, so it is equal at first; clearing one set then shows that the
    // contents count in the comparison as well.
    FontLexicon copy = lexicon;
    EXPECT_EQ(copy, lexicon);
    EXPECT_EQ(copy.hash(), lexicon.hash());
    copy.emptyGlyphs.clear();
    EXPECT_NE(copy, lexicon);
}

TEST(FontLexiconTest, AFontWhoseMaxpClaimsMoreGlyphsThanItsOutlinesHoldStaysSmall) {
    // maxp claims 28,776 glyphs; 'loca' locates 15 (and 'glyf' holds no bytes).
    for (const std::string name : {"damaged/glyf-empty.ttf", "damaged/maxp-overclaimed.ttf"}) {
        SCOPED_TRACE(name);
        const Font font = lexiconFont(name, 10);
        EXPECT_EQ(font.glyphCount(), 15u);
        const FontLexicon lexicon = build(font);
        EXPECT_EQ(lexicon.characterMap.glyphCount(), 15);
        EXPECT_EQ(lexicon.characterMap.glyphNames().size(), 15u);
        EXPECT_EQ(lexicon.glyphMetrics.size(), 15u);
        // Just an upper bound, since the number of glyphs counted as empty is not pinned down for
        // these files.
        EXPECT_LE(lexicon.emptyGlyphs.size(), 15u);
    }
}

TEST(FontLexiconTest, StoresWhatItIsGiven) {
    const Font font = lexiconFont("kn-static.ttf", 10);
    // The map has two glyphs, the metrics speak of glyph 7 and the empty set of glyph 9. These fit
    // neither each other nor the 11 glyphs of the font, so they can come out again only if the
    // builder stores them without measuring.
    const GlyphCharacterMap map(CharactersPerGlyph{{".notdef", {}}, {"A", {U'A'}}});
    const GlyphMetricsTable metrics{{7, GlyphMetrics(1, std::nullopt)}};
    const FontLexicon lexicon = build(font, {.characterMap = map, .emptyGlyphs = std::set<GlyphID>{9}, .glyphMetrics = metrics});
    EXPECT_EQ(lexicon.characterMap, map);
    EXPECT_EQ(lexicon.emptyGlyphs, (std::set<GlyphID>{9}));
    EXPECT_EQ(lexicon.glyphMetrics, metrics);
}

TEST(FontLexiconTest, MeasuresOnlyWhatTheContentNeeds) {
    const Font font = lexiconFont("kn-static.ttf", 10);
    // A character the font lacks, an unknown name and a glyph ID equal to the glyph count.
    EXPECT_TRUE(build(font, {.content = DistilledContent{false, {U'Z'}, {"nothing"}, {11}}}).glyphMetrics.empty());
    // The letter A and the name of its glyph: measured once.
    const FontLexicon lexicon = build(font, {.content = DistilledContent{false, {U'A'}, {"A", "x"}, {cap_h}}});
    // Four requests give three entries: the letter A and the name A lead to one glyph, x and cap_h
    // add one each.
    EXPECT_EQ(lexicon.glyphMetrics.size(), 3u);
    EXPECT_EQ(lexicon.glyphMetrics.at(cap_a).width, 6);
    EXPECT_EQ(build(font, {.content = DistilledContent::all()}).glyphMetrics.size(), 11u);
}

TEST(FontLexiconTest, Cancellation) {
    const Font font = lexiconFont("kn-static.ttf", 10);
    std::stop_source source;
    // Stop is requested before either build starts, so the outcome does not depend on timing.
    source.request_stop();
    CaptureStdout();
    EXPECT_FALSE(FontLexicon::build(font, Uuid::random(), "x.ttf", {}, source.get_token()));
    // Cancelled after the character map: no lexicon either.
    EXPECT_FALSE(FontLexicon::build(font, Uuid::random(), "x.ttf", {.characterMap = GlyphCharacterMap()},
                                    source.get_token()));
    GetCapturedStdout();
}

TEST(FontLexiconTest, ResizingScalesTheMetrics) {
    const FontLexicon lexicon = build(lexiconFont("kn-static.ttf", 10));
    const FontLexicon resized = lexicon.resized(20);
    EXPECT_EQ(resized.id(), lexicon.id());
    EXPECT_EQ(resized.ctFont.size(), 20);
    EXPECT_EQ(lexicon.ctFont.size(), 10);
    // The expected vertical metrics are read from the font opened at size 20, not doubled from the
    // size 10 values; units per em do not depend on the size.
    EXPECT_EQ(resized.info.verticalMetrics, font::verticalMetrics(lexiconFont("kn-static.ttf", 20)));
    EXPECT_EQ(resized.info.upm, lexicon.info.upm);
    ASSERT_EQ(resized.glyphMetrics.size(), lexicon.glyphMetrics.size());
    // The factor is 20 / 10 = 2, so the width of 12 checked below comes from 6 at size 10.
    for (const auto& [glyph, metrics] : lexicon.glyphMetrics) {
        EXPECT_EQ(resized.glyphMetrics.at(glyph), metrics.scaled(10, 20));
    }
    EXPECT_EQ(resized.glyphMetrics.at(cap_h).width, 12);
    const SideBearings h = *resized.glyphMetrics.at(cap_h).sideBearings->sideBearings();
    EXPECT_NEAR(h.left, 1.2, 1e-12);
    EXPECT_NEAR(h.right, 1.2, 1e-12);
    EXPECT_NEAR(h.top, 1, 1e-12);
    EXPECT_NEAR(h.bottom, 5, 1e-12);
}

TEST(FontLexiconTest, ResizingCanMeasureAgain) {
    const Font font = lexiconFont("kn-static.ttf", 10);
    const FontLexicon lexicon = build(font, {.content = DistilledContent{false, {U'A', U'H'}, {}, {}}});
    // The second argument asks for measuring at the new size instead of scaling. The set of glyphs
    // stays that of the first build, here A and H.
    const FontLexicon resized = lexicon.resized(20, true);
    ASSERT_EQ(resized.glyphMetrics.size(), 2u);
    EXPECT_EQ(resized.glyphMetrics.at(cap_h), *font::glyphMetricsForGlyph(font.withSize(20), cap_h, false,
                                                                           SlantedSideBearingOrigin::baseline));
    std::stop_source source;
    source.request_stop();
    // Unlike a cancelled build, a cancelled resize still returns a lexicon: its font has size 20
    // while its metrics are still those of size 10. A caller that passes a token has to look at it
    // before relying on the metrics.
    const FontLexicon cancelled = lexicon.resized(20, true, source.get_token());
    EXPECT_EQ(cancelled.glyphMetrics, lexicon.glyphMetrics);
    EXPECT_EQ(cancelled.ctFont.size(), 20);
}

}  // namespace
}  // namespace kn

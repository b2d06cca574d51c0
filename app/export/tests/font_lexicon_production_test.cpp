// Production of the lexicons of an order with DejaVu Sans on a thread pool: equal requirements,
// derived sizes, fonts without a file and a stopped export.
#include <gtest/gtest.h>

#include "app/export/font_lexicon_production.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace prod = font_lexicon_production;

class FontLexiconProductionTest : public ::testing::Test {
protected:
    // orderOf() registers the font under this object's ID, so requirements have to use the same ID
    // to find it.
    ProofFont font = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    ThreadPool pool{3};

    FontLexiconOrder orderOf(std::vector<FontLexiconRequirements> requirements, std::u32string_view text = U"Hamburg") {
        FontLexiconOrder order;
        order.initialRequirements = std::move(requirements);
        order.proofFontsByID.emplace(font.id, font);
        DistilledContent content;
        content.characters = {text.begin(), text.end()};
        // Content is stored for the slanted mode only, which fits the requirements in these tests:
        // all that are produced have `true`.
        order.distilledContentByFont[{SideBearingMode::slantedSideBearings, font.id}] = content;
        return order;
    }
};

TEST_F(FontLexiconProductionTest, EqualRequirementsGiveOneLexiconMeasuredForTheDistilledContent) {
    const FontLexiconRequirements r{font.id, 36, true};
    const auto lexicons = prod::produce(orderOf({r, r}), pool);
    // Requirements are the keys of the result, so two equal ones share a single entry.
    ASSERT_EQ(lexicons.size(), 1u);
    const auto& lexicon = lexicons.at(r);
    EXPECT_DOUBLE_EQ(lexicon.ctFont.size(), 36);
    EXPECT_TRUE(lexicon.useSlantedSideBearings);
    // The order leaves the origin unset, so this is its default.
    EXPECT_EQ(lexicon.slantOrigin, SlantedSideBearingOrigin::halfXHeight);
    EXPECT_EQ(lexicon.glyphMetrics.size(), 7u);  // H a m b u r g
}

TEST_F(FontLexiconProductionTest, DerivedSizesScaleWithoutReplacingMeasuredLexicons) {
    const FontLexiconRequirements r12{font.id, 12, true};
    const FontLexiconRequirements r24{font.id, 24, true};
    auto order = orderOf({r12, r24});
    // Size 24 is asked for twice on purpose: derived from 12 here and measured through r24.
    order.derivedSizes[r12] = {24, 48};
    const auto initial = prod::initialLexicons(order, pool);
    const auto derived = prod::derivedLexicons(order, initial, pool);
    // Derivation does not look at what was measured, so it returns both 24 and 48.
    ASSERT_EQ(derived.size(), 2u);
    const auto& scaled = derived.at({font.id, 48, true});
    EXPECT_DOUBLE_EQ(scaled.ctFont.size(), 48);
    for (const auto& [glyph, metrics] : initial.at(r12).glyphMetrics) {
        // From 12 to 48 points is a factor of 4, and each width has to grow by just that.
        EXPECT_NEAR(scaled.glyphMetrics.at(glyph).width, metrics.width * 4, 1e-9);
    }
    const auto lexicons = prod::merged(initial, derived);
    // Two measured sizes and two derived ones share 24, which leaves 12, 24 and 48.
    ASSERT_EQ(lexicons.size(), 3u);
    EXPECT_EQ(lexicons.at(r24), initial.at(r24));  // the measured one stays
}

TEST_F(FontLexiconProductionTest, FontsWithoutLexiconsAndStoppedExportsGiveNone) {
    auto order = orderOf({{font.id, 12, true}});
    const auto missing = ProofFont::file("/nonexistent/Missing.otf");
    order.proofFontsByID.emplace(missing.id, missing);
    order.initialRequirements.push_back({missing.id, 12, true});
    // A derived size whose base lexicon could not be made is dropped without an error.
    order.derivedSizes[{missing.id, 12, true}] = {14};
    order.initialRequirements.push_back({Uuid::random(), 12, true});  // no such font: skipped
    EXPECT_EQ(prod::produce(order, pool).size(), 1u);

    std::stop_source stop;
    stop.request_stop();
    // The same order gave one lexicon above, so the empty result comes from the stop alone.
    EXPECT_TRUE(prod::produce(order, pool, stop.get_token()).empty());
}

TEST(FontLexiconProductionMessageTest, MissingInitialLexiconNamesSizesPlainly) {
    const auto id = Uuid::random();
    // The listed sizes come out in ascending order and whole ones have no decimals, whereas the
    // base size reads 12.0. The `false` becomes "vertical".
    EXPECT_EQ(prod::missingInitialLexiconMessage({id, 12, false}, {10.25, 0, 12}),
              "Missing an initial font lexicon for " + id.uuidString() +
                  " vertical at 12.0pt from which to derive those for font sizes [\"0\", \"10.25\", \"12\"]");
}

}  // namespace
}  // namespace kn

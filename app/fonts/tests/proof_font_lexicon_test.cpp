/*
 * Checks how a ProofFont turns a font file into a lexicon and which of the parts it reads on the
 * way end up in the process-wide FontDataCache. Cache writes are observed through captured log
 * lines as well as by asking the cache, so an empty log after a call means that nothing new was
 * stored. Each test copies a font under its own name and empties the log between steps, since the
 * order of calls decides what is already cached. The last test covers font info, taken from the
 * cache, from the file or from a parallel load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/fonts/font_data_cache.hpp"
#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

class ProofFontLexiconTest : public ::testing::Test {
protected:
    ProofFontLexiconTest() {
        // The capture holds a pointer to this fixture, so the destructor has to take it out before
        // the log member goes.
        font_data_log::setCapture([this](const std::string& line) { log.push_back(line); });
    }
    ~ProofFontLexiconTest() override { font_data_log::setCapture({}); }

    // A font file of its own, so that no other test shares its cache entries.
    ProofFont fontCopy(const std::string& dejaVu, const std::string& name) {
        const fs::path path = folder.path() / name;
        fs::copy_file(test::dejaVuPath(dejaVu), path);
        return ProofFont::file(path);
    }
    // Hands over the lines so far and leaves the log empty, so each check sees only what was
    // written since the previous one.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    test::TemporaryFolder folder;
    std::vector<std::string> log;
};

TEST_F(ProofFontLexiconTest, FirstLexiconBackfillsTheCacheAndLaterOnesReuseIt) {
    ProofFont font = fontCopy("DejaVuSans.ttf", "Sans.ttf");
    font.refreshInfoFromBinary();  // the info is known; the cache is empty
    ASSERT_EQ(font.storedInfo->upm, 2048);
    const auto first = font.makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline, 10);
    ASSERT_TRUE(first.has_value());
    // The whole vector is compared, so the order counts too: character map, empty glyphs, then
    // metrics.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Backfilled characterMap for binaryFile(Sans.ttf)",
                                                    "Backfilled emptyGlyphs for binaryFile(Sans.ttf)",
                                                    "Backfilled glyphMetrics for Optional(binaryFile(Sans.ttf))"}));

    const auto second = font.makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline, 30);
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(second->glyphMetrics.size(), first->glyphMetrics.size());
    const GlyphID glyph = *second->characterMap.glyphFor(U'W');
    // The metrics come from the cache filled at size 10 but are asked for at size 30, so a width
    // must be 30 / 10 = 3 times the first one. Metrics kept at the size of the first request would
    // fail here.
    EXPECT_NEAR(second->glyphMetrics.at(glyph).width, first->glyphMetrics.at(glyph).width * 3, 1e-9);

    // Slanted side bearings are cached apart from upright ones.
    font.makeFontLexicon(std::nullopt, true, SlantedSideBearingOrigin::baseline, 12);
    // One line only: the character map and the empty glyphs belong to the source and are reused
    // for the slanted request.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"Backfilled glyphMetrics for Optional(binaryFile(Sans.ttf))"});
}

TEST_F(ProofFontLexiconTest, WithoutInfoOrForSomeCharactersNoMetricsAreCached) {
    ProofFont unknown = fontCopy("DejaVuSerif.ttf", "Serif.ttf");
    ASSERT_TRUE(unknown.makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline, 12).has_value());
    // The two source-wide parts are still cached. Without stored info the metrics are worked out
    // for this lexicon but not kept, as the next check confirms.
    EXPECT_EQ(takeLog().size(), 2u);
    EXPECT_FALSE(FontDataCache::shared().glyphMetrics(*unknown.variantIdentity(), false).has_value());

    ProofFont some = fontCopy("DejaVuSans.ttf", "Some.ttf");
    some.refreshInfoFromBinary();
    DistilledContent content;
    content.characters = {U'A', U'B'};
    const auto lexicon = some.makeFontLexicon(content, false, SlantedSideBearingOrigin::baseline, 12);
    ASSERT_TRUE(lexicon.has_value());
    // Far fewer than the whole font: a lexicon limited to content holds metrics for little more
    // than its two characters. Caching such a partial set would leave later full lexicons short of
    // glyphs.
    EXPECT_LT(lexicon->glyphMetrics.size(), 10u);
    // Its empty glyphs are those of the content: not the source's, which stay unknown.
    EXPECT_EQ(takeLog().size(), 1u);
    EXPECT_TRUE(FontDataCache::shared().characterMap(*some.sourceIdentity()).has_value());
    EXPECT_FALSE(FontDataCache::shared().emptyGlyphs(*some.sourceIdentity()).has_value());
    EXPECT_FALSE(FontDataCache::shared().glyphMetrics(*some.variantIdentity(), false).has_value());

    // A project style with no compiled binary has no font to read, so there is no lexicon and
    // nothing is logged.
    ProofFont style = ProofFont::projectStyle(FontProject::Style{"Bold", Uuid::random()});
    EXPECT_FALSE(style.makeFontLexicon(std::nullopt, false, SlantedSideBearingOrigin::baseline, 12).has_value());
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(ProofFontLexiconTest, InfoComesFromTheCacheOrTheFileAndLoadsInParallel) {
    ProofFont font = fontCopy("DejaVuSans.ttf", "Cached.ttf");
    FontInfo cached;
    cached.familyName = "Cached Family";
    // The name differs from the one in the file, so finding it after the refresh proves that the
    // cache was asked first.
    FontDataCache::shared().setVariantInfo(cached, *font.variantIdentity());
    font.refreshInfoFromBinary();
    EXPECT_EQ(font.storedFamilyName, "Cached Family");
    // Takes the invented info out again, so that it does not stay in the shared cache for this
    // variant.
    FontDataCache::shared().removeVariantData(*font.variantIdentity());

    EXPECT_TRUE(ProofFont::loadFontInfos({}, ThreadPool::shared()).empty());
    ProofFont serif = fontCopy("DejaVuSerif.ttf", "Serif.ttf");
    std::vector<ProofFont::InfoRequest> requests;
    for (const auto* each : {&font, &serif})
        requests.push_back({each->id, each->ctFontFromBinary(10)->atUnitsPerEmSize(), *each->binaryURL});
    const auto infos = ProofFont::loadFontInfos(requests, ThreadPool::shared());
    ASSERT_EQ(infos.size(), 2u);
    serif.applyLoadedInfo(infos);
    EXPECT_EQ(serif.storedFamilyName, "DejaVu Serif");
    EXPECT_EQ(serif.storedInfo->upm, 2048);
    ProofFont other = fontCopy("DejaVuSans.ttf", "Other.ttf");
    // This font has the same bytes as a requested one but was not itself in the requests, so the
    // results must leave it without info.
    other.applyLoadedInfo(infos);
    EXPECT_FALSE(other.storedInfo.has_value());
}

}  // namespace
}  // namespace kn

/*
 * Tests how the font cache keys, rechecks, trims and drops its entries, using fixture fonts,
 * temporary files and paths that do not exist. Lookups are judged in two ways: sameObject tells a
 * kept font from one made anew, and count() tells whether an entry was added. As lookups
 * themselves insert and refresh entries, the order of calls within a test is part of what it
 * checks.
 */
#include "app/layout/font_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using test::fileDescriptor;

// Compares the addresses of the fonts' state, so an equal font built a second time does not pass,
// and neither do two empty results.
bool sameObject(const std::optional<Font>& a, const std::optional<Font>& b) {
    return a && b && &a->state() == &b->state();
}

FontStyleDescriptor descriptorAt(const fs::path& path, double size = 10) {
    FontStyleDescriptor descriptor;
    descriptor.source = FontSource::fileAtPath(path);
    descriptor.fontSize = size;
    return descriptor;
}

TEST(FontCacheTest, IdentifiersAndNamesShareOneFont) {
    FontCache cache(16);
    auto a = fileDescriptor("KnLayoutMono.ttf");
    auto b = a;
    b.id = Uuid::random();
    b.familyName = "Other";
    auto c = a;
    // Both zeros must find one entry: the count of 2 below is one for a and b and one for c and d.
    c.fontSize = -0.0;
    auto d = a;
    d.fontSize = 0.0;
    EXPECT_TRUE(sameObject(cache.font(a), cache.font(b)));
    EXPECT_TRUE(sameObject(cache.font(c), cache.font(d)));
    EXPECT_EQ(cache.count(), 2u);
}

// One descriptor is used throughout and nothing clears the cache between lookups, so each change
// of result comes from the cache noticing the file itself.
TEST(FontCacheTest, RewrittenFilesAreReadAgainAndMissingFilesAreRememberedUntilTheyAppear) {
    test::TemporaryFolder folder;
    const fs::path path = folder / "font.ttf";
    FontCache cache(16);
    auto descriptor = descriptorAt(path);
    EXPECT_FALSE(cache.font(descriptor));
    EXPECT_EQ(cache.count(), 1u);  // none is cached for a file

    fs::copy_file(test::fixturePath("KnLayoutMono.ttf"), path);
    auto first = cache.font(descriptor);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->postScriptName(), "KnLayoutMono-Regular");
    EXPECT_TRUE(sameObject(first, cache.font(descriptor)));

    // Replaced by another font: new inode and size.
    fs::remove(path);
    fs::copy_file(test::fixturePath("KnTextSmall.ttf"), path);
    auto second = cache.font(descriptor);
    ASSERT_TRUE(second);
    EXPECT_NE(second->postScriptName(), "KnLayoutMono-Regular");
    // The new font took over the old entry instead of being added beside it.
    EXPECT_EQ(cache.count(), 1u);
}

TEST(FontCacheTest, ALookupScopeExaminesEachFontOnceAndTheCacheLooksAgainAfterIt) {
    test::TemporaryFolder folder;
    const fs::path path = folder / "font.ttf";
    fs::copy_file(test::fixturePath("KnLayoutMono.ttf"), path);
    FontCache cache(16);
    FontCache other(16);
    const auto descriptor = descriptorAt(path);
    auto replaceFont = [&] {
        fs::remove(path);
        fs::copy_file(test::fixturePath("KnTextSmall.ttf"), path);
    };
    {
        const FontCache::LookupScope page(cache);
        const auto first = cache.font(descriptor);
        ASSERT_TRUE(first);
        // The file changes only after the first lookup, since that lookup is what fixes the answer
        // for the rest of the scope.
        replaceFont();
        {
            // An inner scope of the same cache, and a scope of another cache, change nothing.
            const FontCache::LookupScope inner(cache);
            const FontCache::LookupScope elsewhere(other);
            EXPECT_TRUE(sameObject(cache.font(descriptor), first));
            auto changedSize = descriptor;
            // Another size is another key, not yet looked up in this scope, so it is read from the
            // replaced file even while size 10 still gives the old font.
            changedSize.fontSize = 11;
            EXPECT_NE(cache.font(changedSize)->postScriptName(), "KnLayoutMono-Regular");
        }
        // The end of the inner scope must not end the outer one.
        EXPECT_TRUE(sameObject(cache.font(descriptor), first));
    }
    ASSERT_TRUE(cache.font(descriptor));
    EXPECT_NE(cache.font(descriptor)->postScriptName(), "KnLayoutMono-Regular");
}

TEST(FontCacheTest, InstalledFontsThatCannotBeMadeAreNeverCached) {
    FontCache cache(16);
    FontStyleDescriptor descriptor;
    descriptor.source = FontSource::installed("NoSuchFont-Regular");
    descriptor.fontSize = 12;
    EXPECT_FALSE(cache.font(descriptor));
    // Unlike a missing file, an unknown installed name leaves no entry behind.
    EXPECT_EQ(cache.count(), 0u);
    descriptor.source = FontSource::installed("DejaVuSans");
    EXPECT_TRUE(cache.font(descriptor));
    EXPECT_EQ(cache.count(), 1u);
}

TEST(FontCacheTest, RemovesTheFontsOfFilesByTheirStandardisedPath) {
    FontCache cache(64);
    const fs::path mono = test::fixturePath("KnLayoutMono.ttf");
    for (double size : {8.0, 10.0}) cache.font(descriptorAt(mono, size));
    auto withAxes = descriptorAt(mono);
    // Differs from the size 10 entry in its features alone, which is enough for a third key.
    withAxes.openTypeFeatures = {{"liga", false}};
    cache.font(withAxes);
    // The same file through another spelling is another key.
    const fs::path detour = mono.parent_path() / ".." / mono.parent_path().filename() / "KnLayoutMono.ttf";
    cache.font(descriptorAt(detour));
    cache.font(descriptorAt(test::fixturePath("KnLayoutPair.ttc")));
    FontStyleDescriptor installed;
    installed.source = FontSource::installed("DejaVuSans");
    installed.fontSize = 12;
    cache.font(installed);
    EXPECT_EQ(cache.count(), 6u);

    cache.removeFonts({});
    EXPECT_EQ(cache.count(), 6u);
    // Spelt unlike either earlier path, yet all four entries of the mono file go, the detour
    // included: 6 - 4 = 2.
    cache.removeFonts({fileUrlOfPath(mono.parent_path() / "." / "sub" / ".." / "KnLayoutMono.ttf")});
    EXPECT_EQ(cache.count(), 2u);  // the collection and the installed font remain
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
}

TEST(FontCacheTest, RemovesTheFontsOfLargeFilesOnly) {
    FontCache cache(64);
    const fs::path mono = test::fixturePath("KnLayoutMono.ttf");
    const fs::path dejaVu = test::dejaVuPath("DejaVuSans.ttf");
    // Checks the fixtures themselves, so that the limit of 100,000 bytes is known to fall between
    // the two files.
    ASSERT_LT(fs::file_size(mono), 100'000u);
    ASSERT_GE(fs::file_size(dejaVu), 100'000u);
    const auto small = cache.font(descriptorAt(mono));
    cache.font(descriptorAt(dejaVu, 8));
    cache.font(descriptorAt(dejaVu, 12));
    FontStyleDescriptor installed;
    installed.source = FontSource::installed("DejaVuSans");
    installed.fontSize = 12;
    cache.font(installed);
    cache.font(descriptorAt("/nonexistent/kn-font.ttf"));  // remembered as none
    EXPECT_EQ(cache.count(), 5u);

    // Both sizes from the large file go, and so does the installed font: 5 - 3 = 2.
    cache.removeFontsOfLargeFiles(100'000);
    EXPECT_EQ(cache.count(), 2u);  // the small file's font and the missing file
    EXPECT_TRUE(sameObject(cache.font(descriptorAt(mono)), small));
}

TEST(FontCacheTest, AnInsertionBeyondTheCapacityKeepsTheMostRecentThreeQuarters) {
    FontCache cache(4096);
    const fs::path missing = "/nonexistent/kn-font.ttf";
    // A missing file still fills one entry per size, so the cache reaches its capacity without
    // making a font.
    for (int i = 0; i < 4096; ++i) cache.font(descriptorAt(missing, i));
    EXPECT_EQ(cache.count(), 4096u);
    cache.font(descriptorAt(missing, 0));  // refreshes the oldest
    // Entry 4097 exceeds the capacity, and the cache shrinks to 4096 * 3 / 4 = 3072, not merely
    // back to 4096.
    cache.font(descriptorAt(missing, 5000));
    EXPECT_EQ(cache.count(), 3072u);
    // The refreshed and the new entries survived: looking them up adds nothing.
    cache.font(descriptorAt(missing, 0));
    cache.font(descriptorAt(missing, 5000));
    cache.font(descriptorAt(missing, 4095));
    EXPECT_EQ(cache.count(), 3072u);
    // Size 1 became the oldest entry once 0 was refreshed. Adding it back gives 3073, still under
    // the capacity, so nothing is trimmed.
    cache.font(descriptorAt(missing, 1));  // trimmed away before
    EXPECT_EQ(cache.count(), 3073u);
}

TEST(FontCacheTest, ThreadsShareTheCache) {
    FontCache cache(8);
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Sizes run from 6 to 17, twelve keys against a capacity of 8, so entries can be
                // trimmed while other threads look fonts up. The offset t makes the threads ask
                // for different sizes at the same step, yet share them over the run.
                auto font = cache.font(fileDescriptor("KnLayoutMono.ttf", 6 + (i + t) % 12));
                if (!font || font->postScriptName() != "KnLayoutMono-Regular") ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_LE(cache.count(), 12u);
}

}  // namespace
}  // namespace kn

// The first pages of a glyph grid, built only as far as the page limit reaches, against the whole
// build cut to the limit.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 false positive on glyph character variants
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/tests/grid_test_support.hpp"

namespace kn::GridLayout {
namespace {

// Comparing these lists checks the number and the order of the pages along with each hash, since
// the vectors are equal only when they match place by place.
std::vector<size_t> pageHashes(const SingleStyleGlyphGridPageData& data) {
    std::vector<size_t> hashes;
    for (const auto& page : data.pages) hashes.push_back(page.hash());
    return hashes;
}

// Runs the whole build and the limited one on the same input and compares what they return. The
// stop check passed to the limited build always answers false, so a missing result can't come from
// cancelling. The text in `what` names the case in the failure message.
void expectSamePages(const std::optional<std::vector<ContentItem>>& content, const Configuration& configuration,
                     const FontLexicon& lexicon, const std::string& what) {
    testing::internal::CaptureStdout();
    const auto whole = createGlyphGridPages(content, configuration, lexicon);
    const auto first = createFirstGlyphGridPages(content, configuration, lexicon, [] { return false; });
    const std::string printed = testing::internal::GetCapturedStdout();
    // Counts the announcement line across both builds, so other printed text between the two does
    // not disturb the count. The name with "First" in it does not contain the searched string and
    // would not be counted. Each search resumes one character after the last hit, which ends the
    // loop.
    size_t announced = 0;
    for (size_t at = printed.find("createGlyphGridPages\n"); at != std::string::npos;
         at = printed.find("createGlyphGridPages\n", at + 1)) {
        ++announced;
    }
    EXPECT_EQ(announced, 2u) << what;  // once each
    // Both optionals are dereferenced below, so this has to be a fatal assertion. It returns from
    // this helper only, and the loops that call it go on with their next case.
    ASSERT_TRUE(whole && first) << what;
    EXPECT_EQ(first->glyphCount, whole->glyphCount) << what;
    EXPECT_EQ(first->pages.size(), whole->pages.size()) << what;
    EXPECT_EQ(pageHashes(*first), pageHashes(*whole)) << what;
    EXPECT_EQ(first->config.layoutArea, whole->config.layoutArea) << what;
}

TEST(GlyphGridFirstPages, TheSamePagesAsTheWholeBuild) {
    const FontLexicon mono = test::gridLexicon(20);
    std::u32string long_text;
    // Each round adds a line of ten letters, an empty line and a line of three letters, so the 40
    // rounds give 120 lines.
    for (int i = 0; i < 40; ++i) long_text += U"ABCDEFGHIJ\n\nKLM\n";
    struct Case {
        const char* name;
        std::optional<std::vector<ContentItem>> content;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Their `auto&` parameter resolves to the arguments type through this signature.
        void (*adjust)(Configuration::Arguments&);
    };
    const Case cases[] = {
        {"all glyphs, greedy", std::nullopt, [](auto&) {}},
        {"lines and empty lines", test::gridItems(long_text), [](auto&) {}},
        {"fixed columns", test::gridItems(long_text), [](auto& a) { a.columnQuantity = 3; }},
        {"fixed rows", test::gridItems(long_text), [](auto& a) { a.rowQuantity = 4; }},
        {"fixed columns and rows", test::gridItems(long_text), [](auto& a) { a.columnQuantity = 2, a.rowQuantity = 5; }},
        {"gutters", test::gridItems(long_text), [](auto& a) { a.mainGutters = {7, 13}; }},
        {"vertical", test::gridItems(long_text), [](auto& a) { a.writingDirection = WritingDirection::verticalRTL; }},
        {"labels", test::gridItems(long_text), [](auto& a) { a.glyphInfoLabels.glyphName = true; }},
        {"short content", test::gridItems(U"AB\nC"), [](auto&) {}},
    };
    for (const auto& c : cases) {
        for (int64_t limit : {1, 2, 3}) {
            // Arguments start afresh for each limit, so an adjustment made for one case can't leak
            // into the next. The limit is written after the adjustment and therefore holds for
            // every case.
            auto arguments = test::gridArguments();
            arguments.fontSize = 20;
            c.adjust(arguments);
            arguments.pageLimit = limit;
            expectSamePages(c.content, Configuration(arguments), mono, std::string(c.name) + ", limit " +
                                                                            std::to_string(limit));
        }
    }
}

TEST(GlyphGridFirstPages, AFullFontWithGlyphNameLabels) {
    const Font font = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, 36).value();
    const FontLexicon dejaVu =
        FontLexicon::build(font, Uuid::random(), test::dejaVuPath("DejaVuSans.ttf"), {}).value();
    // The three sizes change how many cells fit on a page of fixed size, so the same limit of 3
    // stops the build after different numbers of glyphs.
    for (double size : {12.0, 36.0, 96.0}) {
        auto arguments = test::gridArguments();
        arguments.pageSize = {612, 792};
        arguments.fontSize = size;
        arguments.glyphInfoLabels.glyphName = true;
        arguments.pageLimit = 3;
        expectSamePages(std::nullopt, Configuration(arguments), dejaVu, "size " + std::to_string(size));
    }
}

TEST(GlyphGridFirstPages, CancelledGivesNone) {
    const FontLexicon mono = test::gridLexicon(20);
    auto arguments = test::gridArguments();
    arguments.pageLimit = 1;
    // The callback lets `allowed` checks pass and then answers true: with 0 the very first check
    // stops the build, with 7 the eighth does. The values run up to 35, so the test relies on the
    // one-page build making at least 36 checks.
    for (int allowed = 0; allowed < 40; allowed += 7) {
        int checks = 0;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(createFirstGlyphGridPages(std::nullopt, Configuration(arguments), mono,
                                               [&] { return checks++ >= allowed; }))
            << allowed;
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
}  // namespace kn::GridLayout

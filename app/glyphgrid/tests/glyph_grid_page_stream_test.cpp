// The pages of a glyph grid made one at a time, against the whole build.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 false positive on glyph character variants
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/glyphgrid/glyph_grid_page_stream.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/tests/grid_test_support.hpp"

namespace kn::GridLayout {
namespace {

// Drains a stream and compares its pages with the whole build one by one. The pages are compared
// directly and not by hash, so a failure names the index of the page that differs.
void expectStreamedPages(const std::optional<std::vector<ContentItem>>& content, const Configuration& configuration,
                     const FontLexicon& lexicon, const std::string& what) {
    testing::internal::CaptureStdout();
    const auto whole = createGlyphGridPages(content, configuration, lexicon);
    // The stream is created and drained inside the same capture as the whole build, so whatever it
    // prints in its constructor or during `next()` is part of the text checked below.
    GlyphGridPageStream stream(content, configuration, lexicon, [] { return false; });
    std::vector<Page<Line<Glyph>>> streamed;
    while (auto page = stream.next()) streamed.push_back(std::move(*page));
    const std::string printed = testing::internal::GetCapturedStdout();
    // The exact match requires one announcement from each builder and nothing else on standard
    // output. Any additional line printed by either of them fails the test.
    EXPECT_EQ(printed, "createGlyphGridPages\ncreateGlyphGridPages\n") << what;
    ASSERT_TRUE(whole) << what;
    EXPECT_FALSE(stream.wasCancelled()) << what;
    // A drained stream has to stay at its end: one more call again gives no page, and the end was
    // not reported as a cancellation.
    EXPECT_FALSE(stream.next()) << what;
    // The count and the configuration are read after the last page, so this says nothing about
    // their values while pages are still being made.
    EXPECT_EQ(stream.glyphCount(), whole->glyphCount) << what;
    EXPECT_EQ(stream.config().layoutArea, whole->config.layoutArea) << what;
    // The sizes must agree before the loop below indexes both vectors with the same `i`, hence the
    // fatal assertion.
    ASSERT_EQ(streamed.size(), whole->pages.size()) << what;
    for (size_t i = 0; i < streamed.size(); ++i) EXPECT_TRUE(streamed[i] == whole->pages[i]) << what << ", page " << i;
}

TEST(GlyphGridPageStream, TheSamePagesAsTheWholeBuild) {
    const FontLexicon mono = test::gridLexicon(20);
    std::u32string longText;
    // Forty rounds of ten letters, an empty line and three letters give 120 lines, which spreads
    // the text over several pages at the fixed settings: with 4 rows a page, for example, one page
    // can't hold it.
    for (int i = 0; i < 40; ++i) longText += U"ABCDEFGHIJ\n\nKLM\n";
    struct Case {
        const char* name;
        std::optional<std::vector<ContentItem>> content;
        void (*adjust)(Configuration::Arguments&);
    };
    const Case cases[] = {
        {"all glyphs, greedy", std::nullopt, [](auto&) {}},
        {"lines and empty lines", test::gridItems(longText), [](auto&) {}},
        {"empty lines first and last", test::gridItems(U"\n\nAB\n\n\nC\n\n"), [](auto&) {}},
        {"only a line break", test::gridItems(U"\n"), [](auto&) {}},
        {"no content items", std::vector<ContentItem>{}, [](auto&) {}},
        {"fixed columns", test::gridItems(longText), [](auto& a) { a.columnQuantity = 3; }},
        {"fixed rows", test::gridItems(longText), [](auto& a) { a.rowQuantity = 4; }},
        {"fixed columns and rows", test::gridItems(longText), [](auto& a) { a.columnQuantity = 2, a.rowQuantity = 5; }},
        {"one row a page", test::gridItems(longText), [](auto& a) { a.rowQuantity = 1; }},
        {"gutters", test::gridItems(longText), [](auto& a) { a.mainGutters = {7, 13}; }},
        {"left aligned", test::gridItems(longText), [](auto& a) { a.lineAlignment = GridLineAlignment::left; }},
        {"right to left", test::gridItems(longText), [](auto& a) { a.writingDirection = WritingDirection::horizontalRTL; }},
        {"vertical", test::gridItems(longText), [](auto& a) { a.writingDirection = WritingDirection::verticalRTL; }},
        {"vertical, fixed", test::gridItems(longText),
         [](auto& a) { a.writingDirection = WritingDirection::verticalLTR, a.columnQuantity = 3; }},
        {"labels", test::gridItems(longText), [](auto& a) { a.glyphInfoLabels.glyphName = true; }},
        {"cells wider than the line", test::gridItems(U"ABC\nDE"), [](auto& a) { a.fontSize = 900; }},
        {"short content", test::gridItems(U"AB\nC"), [](auto&) {}},
    };
    for (const auto& c : cases) {
        // The limit goes to both builders through one configuration, so the two have to agree on
        // what 0 means as well as on 1 and 3.
        for (int64_t limit : {0, 1, 3}) {
            auto arguments = test::gridArguments();
            // The common font size must be set before the adjustment, because the case with cells
            // wider than the line replaces 20 with 900. In the opposite order that case would
            // silently run at 20.
            arguments.fontSize = 20;
            c.adjust(arguments);
            arguments.pageLimit = limit;
            expectStreamedPages(c.content, Configuration(arguments), mono,
                            std::string(c.name) + ", limit " + std::to_string(limit));
        }
    }
}

TEST(GlyphGridPageStream, AFullFontWithGlyphNameLabels) {
    const Font font = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, 36).value();
    const FontLexicon dejaVu = FontLexicon::build(font, Uuid::random(), test::dejaVuPath("DejaVuSans.ttf"), {}).value();
    // No page limit is set here, unlike in the table of cases, so the stream runs with whatever
    // limit the shared test arguments carry.
    for (double size : {12.0, 96.0}) {
        auto arguments = test::gridArguments();
        arguments.pageSize = {612, 792};
        arguments.fontSize = size;
        arguments.glyphInfoLabels.glyphName = true;
        expectStreamedPages(std::nullopt, Configuration(arguments), dejaVu, "size " + std::to_string(size));
    }
}

TEST(GlyphGridPageStream, CancelledEndsThePages) {
    const FontLexicon mono = test::gridLexicon(20);
    const Configuration configuration(test::gridArguments());
    // The fixture font's 65 cells take more checks than any of these allow.
    for (int allowed : {0, 1, 2, 9, 30, 60}) {
        // The callback holds this counter by reference and the stream may call it on each
        // `next()`, so the counter is declared before the stream and outlives it.
        int checks = 0;
        testing::internal::CaptureStdout();
        GlyphGridPageStream stream(std::nullopt, configuration, mono, [&] { return checks++ >= allowed; });
        // The pages are thrown away. The loop ends at the first empty result, which looks the same
        // for a finished grid and a cancelled one.
        while (stream.next()) {
        }
        testing::internal::GetCapturedStdout();
        // `wasCancelled()` is what tells a stopped stream from a completed one. With 0 allowed the
        // first check stops it, with 60 the sixty-first does.
        EXPECT_TRUE(stream.wasCancelled()) << allowed;
        // Cancelling is final: a later call must not resume with the next page.
        EXPECT_FALSE(stream.next()) << allowed;
    }
}

}  // namespace
}  // namespace kn::GridLayout

// Building the pages of a glyph grid from a font lexicon.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 false positive on glyph character variants
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/tests/grid_test_support.hpp"

namespace kn::GridLayout {
namespace {

// KnGridMono at 100 pt: every cell 60 × 100; the layout area is 500 × 700.
class GlyphGridPages : public testing::Test {
protected:
    // The lexicon is built once and shared by the tests of this suite, which only read it. A test
    // that changed it would affect those that run after it.
    static void SetUpTestSuite() { lexicon_ = new FontLexicon(test::gridLexicon(100)); }
    static void TearDownTestSuite() {
        delete lexicon_;
        lexicon_ = nullptr;
    }

    // Builds the pages and checks that the announcement is the only thing printed. `value()`
    // throws if the build gave nothing, so the tests can use the result without checking it first.
    static SingleStyleGlyphGridPageData build(const std::optional<std::vector<ContentItem>>& content,
                                              const Configuration::Arguments& arguments = test::gridArguments()) {
        testing::internal::CaptureStdout();
        auto data = createGlyphGridPages(content, Configuration(arguments), *lexicon_);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "createGlyphGridPages\n");
        // `value()` on a named optional returns an lvalue reference, so without the move the page
        // data would be copied.
        return std::move(data.value());
    }

    // Reduces a grid to its shape: one inner vector for each page, holding the number of cells in
    // each line. Hidden placeholders are counted like other cells.
    static std::vector<std::vector<size_t>> cellsPerLine(const SingleStyleGlyphGridPageData& data) {
        std::vector<std::vector<size_t>> pages;
        for (const auto& page : data.pages) {
            // The reference stays valid through the inner loop, as `pages` grows only at the start
            // of the next round.
            auto& counts = pages.emplace_back();
            for (const auto& line : page.elements) counts.push_back(line.elements.size());
        }
        return pages;
    }

    static FontLexicon* lexicon_;
};

FontLexicon* GlyphGridPages::lexicon_ = nullptr;

using Counts = std::vector<std::vector<size_t>>;

TEST_F(GlyphGridPages, WithoutContentEveryGlyphOfTheFont) {
    const auto data = build(std::nullopt);
    // The 65 glyphs split into 7 lines of 8 on the first page, which makes 56, and the 9 left over
    // go to lines of 8 and 1.
    EXPECT_EQ(data.glyphCount, 65);
    // 8 cells of 60 fill 480 of 500; 7 lines of 100 fill a page.
    EXPECT_EQ(cellsPerLine(data), (Counts{{8, 8, 8, 8, 8, 8, 8}, {8, 1}}));
    EXPECT_EQ(data.pages[1].id, IndexID{1});
    EXPECT_EQ(data.pages[1].elements[0].id, IndexID{7});  // lines count over the whole grid
}

TEST_F(GlyphGridPages, EmptyContent) {
    for (const auto& content : {test::gridItems(U""), test::gridItems(U"\n")}) {
        const auto data = build(content);
        EXPECT_TRUE(data.pages.empty());
        EXPECT_EQ(data.glyphCount, 0);
    }
}

TEST_F(GlyphGridPages, EmptyContentLinesHoldHiddenPlaceholders) {
    const auto data = build(test::gridItems(U"A\n\nB"));
    // The empty middle line shows up as a line of one cell, yet the glyph count below is 2:
    // placeholders take part in the layout but are not counted as glyphs.
    EXPECT_EQ(cellsPerLine(data), (Counts{{1, 1, 1}}));
    EXPECT_EQ(data.glyphCount, 2);
    const Glyph& placeholder = data.pages[0].elements[1].elements[0];
    EXPECT_TRUE(placeholder.isHidden);
    EXPECT_TRUE(placeholder.isMissing);
    EXPECT_EQ(placeholder.id.glyphName, ".");
    // The placeholder takes no width but keeps the full cell height of 100, so an empty line stays
    // visible as a gap between A and B.
    EXPECT_EQ(placeholder.reservedSpace.width, 0);
    EXPECT_EQ(placeholder.reservedSpace.height, 100);

    // Leading empty lines are dropped; a placeholder line that would start a page is dropped too.
    auto twoLines = test::gridArguments();
    twoLines.rowQuantity = 2;
    // With two rows a page, the two leading empty lines go, A and B fill the first page, and the
    // empty line that would open the second page is dropped, so C stands at its top.
    const auto paged = build(test::gridItems(U"\n\nA\nB\n\nC"), twoLines);
    EXPECT_EQ(cellsPerLine(paged), (Counts{{1, 1}, {1}}));
    EXPECT_EQ(paged.pages[1].elements[0].elements[0].id.glyphName, "C");
}

TEST_F(GlyphGridPages, FixedAndGreedyLines) {
    auto fixed = test::gridArguments();
    fixed.columnQuantity = 5;
    EXPECT_EQ(cellsPerLine(build(test::gridItems(U"ABCDEFGHIJKL"), fixed)), (Counts{{5, 5, 2}}));

    auto narrow = test::gridArguments();
    narrow.pageSize = {150, 800};  // a layout width of 50: every cell is a line of its own
    EXPECT_EQ(cellsPerLine(build(test::gridItems(U"ABC"), narrow)), (Counts{{1, 1, 1}}));

    auto gutters = test::gridArguments();
    gutters.mainGutters = {10, 10};  // 7 cells and 6 gutters fill 480
    // An eighth cell would need 8 × 60 + 7 × 10 = 550, more than the 500 available, so 7 cells
    // stay on the first line and 2 move on.
    EXPECT_EQ(cellsPerLine(build(test::gridItems(U"ABCDEFGHI"), gutters)), (Counts{{7, 2}}));
}

TEST_F(GlyphGridPages, PageLimits) {
    auto limited = test::gridArguments();
    limited.columnQuantity = 1;
    limited.rowQuantity = 3;
    limited.pageLimit = 2;
    const auto data = build(test::gridItems(U"ABCDEFGHIJ"), limited);
    // Ten lines of one cell at three lines a page would make four pages; the limit keeps two of
    // them, or 6 cells. The glyph count still covers the whole content and stays at 10.
    EXPECT_EQ(cellsPerLine(data), (Counts{{1, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(data.glyphCount, 10);

    // A limit whose line count does not fit 64 bits keeps everything.
    limited.pageLimit = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(build(test::gridItems(U"ABCDEFGHIJ"), limited).pages.size(), 4u);

    auto automatic = test::gridArguments();
    automatic.pageLimit = 1;
    // Here the rows are not fixed, so the limit has to work with the 7 lines that fit the page
    // height: 56 of the 65 cells remain.
    EXPECT_EQ(cellsPerLine(build(std::nullopt, automatic)), (Counts{{8, 8, 8, 8, 8, 8, 8}}));
}

TEST_F(GlyphGridPages, LinesAndPagesAreJustifiedAndPlaced) {
    const auto data = build(test::gridItems(U"ABCDEFGHIJ"));
    const auto& page = data.pages[0];
    // A line that is nearly full is stretched to the layout width, while a short one keeps its
    // natural width and is placed by its alignment: the centred second line starts at (500 − 120)
    // / 2 = 190.
    EXPECT_EQ(page.elements[0].reservedSpace.width, 500);  // 8 cells fill 96 %
    EXPECT_EQ(page.elements[1].reservedSpace.width, 120);  // 2 cells fill 24 %
    EXPECT_EQ(page.position, (Point{0, 0}));
    EXPECT_EQ(page.elements[1].position, (Point{190, 100}));
    const auto& first = page.elements[0].elements;
    // The 20 units left on the full line are shared among its 7 gaps, so neighbouring cells start
    // about 62.86 apart and not 60.
    EXPECT_NEAR(first[1].position->x - first[0].position->x, 60 + 20.0 / 7, 1e-9);

    auto left = test::gridArguments();
    left.lineAlignment = GridLineAlignment::left;
    const auto leftData = build(test::gridItems(U"AB"), left);
    EXPECT_EQ(leftData.pages[0].position, (Point{0, 0}));
    EXPECT_EQ(leftData.pages[0].elements[0].reservedSpace.width, 120);

    auto right = test::gridArguments();
    right.lineAlignment = GridLineAlignment::right;
    // The offset sits on the page and not on the line: the only line is 120 wide, so the page
    // moves to 500 − 120 = 380.
    EXPECT_EQ(build(test::gridItems(U"AB"), right).pages[0].position, (Point{380, 0}));

    // Flattened cells carry page, line and cell positions added up.
    const auto cells = build(test::gridItems(U"AB"), right).pages[0].flatten();
    // The page contributes 380 and the second cell 60, so a flattened cell can be drawn without
    // knowing its page or line.
    EXPECT_EQ(cells[1].position, (Point{380 + 60, 0}));
}

TEST_F(GlyphGridPages, VerticalWriting) {
    auto vertical = test::gridArguments();
    vertical.writingDirection = WritingDirection::verticalRTL;
    vertical.columnQuantity = 4;
    const auto data = build(test::gridItems(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ"), vertical);
    // Columns of 7 cells (700 high), 4 columns a page, pages at the right edge.
    EXPECT_EQ(cellsPerLine(data), (Counts{{7, 7, 7, 5}}));
    const auto& page = data.pages[0];
    EXPECT_EQ(page.direction, GridFlowDirection::horizontalRTL);
    EXPECT_EQ(page.position->x, 500 - page.reservedSpace.width);
    // Columns run from right to left, so the first line of the page has the larger x.
    EXPECT_GT(page.elements[0].position->x, page.elements[1].position->x);

    // Justified vertical pages: 3 lines always span the page length, 2 lines from 40 %.
    auto justified = test::gridArguments();
    justified.writingDirection = WritingDirection::verticalLTR;
    // Three columns of 60 take 180 of 500, or 36 %, and are still spread to 500 because there are
    // three. Two columns take 120, or 24 %, which is below 40 %, so they keep their width.
    EXPECT_EQ(build(test::gridItems(U"A\nB\nC"), justified).pages[0].reservedSpace.width, 500);
    EXPECT_EQ(build(test::gridItems(U"A\nB"), justified).pages[0].reservedSpace.width, 120);
    EXPECT_EQ(build(test::gridItems(U"A"), justified).pages[0].reservedSpace.width, 60);
}

TEST_F(GlyphGridPages, CancelledAtAnyCheckGivesNone) {
    const Configuration configuration(test::gridArguments());
    for (int allowed = 0; allowed < 200; allowed += 7) {
        int checks = 0;
        testing::internal::CaptureStdout();
        const auto data = createGlyphGridPages(std::nullopt, configuration, *lexicon_,
                                               [&checks, allowed] { return ++checks > allowed; });
        testing::internal::GetCapturedStdout();
        // The expected outcome follows from the counter, so the test needs no fixed number of
        // checks and covers stopped builds without one having to finish.
        if (allowed < checks) {
            EXPECT_FALSE(data) << allowed;
        } else {
            EXPECT_TRUE(data) << allowed;
        }
    }
    std::stop_source source;
    source.request_stop();
    testing::internal::CaptureStdout();
    // A stop token is accepted in place of the callback. The stop is requested before the call, so
    // the build has to notice it without any further signal.
    EXPECT_FALSE(createGlyphGridPages(std::nullopt, configuration, *lexicon_, source.get_token()));
    testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace kn::GridLayout

// Drawing glyph grid pages into a raster canvas, checked by their pixels.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 false positive on glyph character variants
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/glyphgrid/glyph_grid_page_stream.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/glyphgrid/tests/grid_test_support.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "tests/support/test_support.hpp"

namespace kn::GridLayout {
namespace {

constexpr double scale = 8;
const std::array<int, 4> white{255, 255, 255, 255};

// KnGridMono at 100 pt on a 300 × 300 page with margins of 50: the cell of "A" is 60 × 100 and,
// centred, starts 70 into the 200-wide layout area; its glyph box runs from x 120 to 180 on the
// page, the ascender line at y 50, the x-height at 80, the baseline at 130, the descender at 150.
class GridDrawing : public testing::Test {
protected:
    static void SetUpTestSuite() { lexicon_ = new FontLexicon(test::gridLexicon(100)); }
    static void TearDownTestSuite() {
        delete lexicon_;
        lexicon_ = nullptr;
    }

    static Configuration::Arguments arguments() {
        auto a = test::gridArguments();
        a.pageSize = {300, 300};
        return a;
    }

    // The first page of the content drawn as the export draws it.
    static RasterSurface draw(const std::u32string& text, const Configuration::Arguments& a) {
        testing::internal::CaptureStdout();
        const auto data = createGlyphGridPages(test::gridItems(text), Configuration(a), *lexicon_).value();
        RasterSurface surface({300, 300}, scale, Color::white());
        surface.canvas().translateBy(0, 300);
        renderGlyphCells(data.pages.at(0), data.config, *lexicon_, data.glyphCount, surface.canvas());
        testing::internal::GetCapturedStdout();
        return surface;
    }

    // Writes the first page to a PDF of one page of `size`, drawn as the export draws it.
    static void writeFirstPage(const auto& data, const std::filesystem::path& path, Size size) {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage(size);
        canvas.translateBy(0, size.height);
        renderGlyphCells(data.pages.at(0), data.config, *lexicon_, data.glyphCount, canvas);
        document.close();
    }

    // The pixel at a point of the page (from its top-left corner, in points).
    static std::array<int, 4> at(const RasterSurface& surface, double x, double y) {
        return surface.pixel8(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }

    static bool blank(const RasterSurface& surface) {
        for (int y = 0; y < surface.pixelHeight(); y += 2) {
            for (int x = 0; x < surface.pixelWidth(); x += 2) {
                if (surface.pixel8(x, y) != white) return false;
            }
        }
        return true;
    }

    static FontLexicon* lexicon_;
};

FontLexicon* GridDrawing::lexicon_ = nullptr;

TEST_F(GridDrawing, OutlinesAndMetricLines) {
    const auto surface = draw(U"A", arguments());
    EXPECT_EQ(at(surface, 150, 100), (std::array<int, 4>{0, 0, 0, 255}));  // inside the outline
    const auto grey = at(surface, 120, 100);                                // the left side-bearing line
    EXPECT_NE(grey, white);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(at(surface, 179.99, 140), grey);                              // the right one
    EXPECT_EQ(at(surface, 110, 100), white);
    // Crossing lines show the grey of a single line: one transparency layer for all lines.
    EXPECT_EQ(at(surface, 120, 80), grey);
    EXPECT_EQ(at(surface, 120, 150), grey);
    EXPECT_EQ(at(surface, 150, 150), at(surface, 150, 150.01));
    EXPECT_NE(at(surface, 150, 150), white);  // the descender line

    auto off = arguments();
    off.glyphOverlays = GlyphOverlays(false, true);
    const auto plain = draw(U"A", off);
    for (int y = 0; y < plain.pixelHeight(); y += 3) {
        for (int x = 0; x < plain.pixelWidth(); x += 3) {
            const auto pixel = plain.pixel8(x, y);
            ASSERT_TRUE(pixel == white || pixel == (std::array<int, 4>{0, 0, 0, 255})) << x << " " << y;
        }
    }
}

TEST_F(GridDrawing, APdfPageKeepsItsMetricLinesInThePageItself) {
    // The lines of every cell share the page's content: no form object (transparency group) per
    // cell, which made a chart of a few thousand glyphs several megabytes.
    const test::TemporaryFolder folder;
    const auto path = folder.path() / "grid.pdf";
    testing::internal::CaptureStdout();
    const auto data = createGlyphGridPages(test::gridItems(U"AHAH\nЖA"), Configuration(arguments()), *lexicon_).value();
    writeFirstPage(data, path, {300, 300});
    testing::internal::GetCapturedStdout();
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find("/Form"), std::string::npos);
    EXPECT_NE(bytes.find("/ca 0.65"), std::string::npos);  // the lines' opacity
}

TEST_F(GridDrawing, APageShowsWhatItsCellsDrawnOneByOneShow) {
    // The page drawing strokes the metric lines of many cells together, after them; drawn cell by
    // cell (each cell's lines in its turn) the page must look the same, also where cells touch and
    // their lines coincide (no gutters), with labels and with missing glyphs.
    struct Case {
        const char* what;
        Size gutters;
        bool labels;
    };
    const Case cases[] = {
        {"touching cells", {0, 0}, false},
        {"cells apart", {12, 20}, false},
        {"labelled cells apart", {12, 20}, true},
    };
    for (const Case& c : cases) {
        auto a = arguments();
        a.pageSize = {500, 500};
        a.fontSize = 40;
        a.mainGutters = c.gutters;
        a.glyphInfoLabels.glyphName = c.labels;
        testing::internal::CaptureStdout();
        const auto data = createGlyphGridPages(test::gridItems(U"AHЖA\nHAAЖ\nAAH"), Configuration(a), *lexicon_).value();
        testing::internal::GetCapturedStdout();
        const auto& page = data.pages.at(0);

        RasterSurface whole({500, 500}, 4, Color::white());
        whole.canvas().translateBy(0, 500);
        renderGlyphCells(page, data.config, *lexicon_, data.glyphCount, whole.canvas());

        RasterSurface oneByOne({500, 500}, 4, Color::white());
        Canvas& canvas = oneByOne.canvas();
        canvas.translateBy(0, 500);
        const SideBearings margins = data.config.layoutMargins();
        canvas.translateBy(margins.left, -margins.top);
        int cells = 0;
        for (const Glyph& glyph : page.flatten()) {
            const GlyphID index = lexicon_->characterMap.glyphNamed(glyph.id.glyphName).value_or(0);
            drawGlyph(glyph, {0, 0}, canvas, data.config,
                      [&](const SingleStyleGlyphID&) { return std::pair{lexicon_->ctFont, index}; });
            cells += glyph.isHidden ? 0 : 1;
        }
        ASSERT_GE(cells, 8) << c.what;
        int differing = 0;
        for (int y = 0; y < whole.pixelHeight(); ++y) {
            for (int x = 0; x < whole.pixelWidth(); ++x) differing += whole.pixel8(x, y) != oneByOne.pixel8(x, y);
        }
        EXPECT_EQ(differing, 0) << c.what;
    }
}

TEST_F(GridDrawing, LinesEndingFlatBeyondTheSideBearingsShowAsWhenDrawnCellByCell) {
    // DejaVu Sans's "T", "Y" and "V" reach beyond their advance: the horizontal lines, extended
    // over the negative side bearings, end flat beyond the side-bearing lines. The page strokes
    // them, flat and round ends, in one layer of its own; each cell drawn alone fills the outlines
    // of its lines. Both show the same picture up to the anti-aliasing of the edges (a stroke and
    // the outline of a stroke cover a pixel a little differently), with labels and rows apart.
    const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(font));
    const FontLexicon lexicon =
        FontLexicon::build(FontFile::open(font)->font(0, 40).value(), Uuid::random(), font, {}).value();
    auto a = arguments();
    a.pageSize = {500, 500};
    a.fontSize = 40;
    a.mainGutters = {12, 20};
    a.glyphInfoLabels.glyphName = true;
    a.glyphOverlays = GlyphOverlays(true, true);
    testing::internal::CaptureStdout();
    const auto data = createGlyphGridPages(test::gridItems(U"TYVA\nAVTY\nTA"), Configuration(a), lexicon).value();
    testing::internal::GetCapturedStdout();
    const auto& page = data.pages.at(0);

    constexpr double fine = 8;
    RasterSurface whole({500, 500}, fine, Color::white());
    whole.canvas().translateBy(0, 500);
    renderGlyphCells(page, data.config, lexicon, data.glyphCount, whole.canvas());

    RasterSurface oneByOne({500, 500}, fine, Color::white());
    Canvas& canvas = oneByOne.canvas();
    canvas.translateBy(0, 500);
    const SideBearings margins = data.config.layoutMargins();
    canvas.translateBy(margins.left, -margins.top);
    for (const Glyph& glyph : page.flatten()) {
        const GlyphID index = lexicon.characterMap.glyphNamed(glyph.id.glyphName).value_or(0);
        drawGlyph(glyph, {0, 0}, canvas, data.config,
                  [&](const SingleStyleGlyphID&) { return std::pair{lexicon.ctFont, index}; });
    }
    int grey = 0, worst = 0;
    for (int y = 0; y < whole.pixelHeight(); ++y) {
        for (int x = 0; x < whole.pixelWidth(); ++x) {
            const auto p = whole.pixel8(x, y), q = oneByOne.pixel8(x, y);
            worst = std::max({worst, std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
            grey += q != white && q[0] > 100 && q[0] < 250;
        }
    }
    ASSERT_GT(grey, 1000);
    // Edges differ by a few levels; a double grey where a flat line crosses a side-bearing line, a
    // round end where one ends flat or a line below its outline by several times as much.
    EXPECT_LE(worst, 20);
}

TEST_F(GridDrawing, PdfLabelsReadAsTheirGlyphNamesInTheLabelFontAlone) {
    // Display names hold invisible break and join markers (U+200B, U+FEFF: "seve\uFEFFn",
    // "A\u200B.al\uFEFFt" and so on). A PDF's labels leave their glyphs out: the names read as plain
    // text, and the labels need no font subset beside the one of their Latin letters.
    const test::TemporaryFolder folder;
    const auto path = folder.path() / "labels.pdf";
    auto a = arguments();
    a.pageSize = {600, 300};
    a.fontSize = 40;
    a.mainGutters = {20, 20};
    a.glyphInfoLabels.glyphName = true;
    auto items = test::gridItems(U"7H8");
    testing::internal::CaptureStdout();
    const auto data = createGlyphGridPages(items, Configuration(a), *lexicon_).value();
    writeFirstPage(data, path, {600, 300});
    testing::internal::GetCapturedStdout();
    const std::string text = test::runTool({"pdftotext", path.string(), "-"});
    for (const char* name : {"seven", "eight"}) EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_EQ(text.find("\u200B"), std::string::npos) << text;
    EXPECT_EQ(text.find("\uFEFF"), std::string::npos) << text;
    // The header line and one line for each font subset: the outlines' and the labels'.
    const std::string fonts = test::runTool({"pdffonts", path.string()});
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 4) << fonts;
}

TEST_F(GridDrawing, StreamedPagesDrawTheLabelLinesTheirCellsWereMeasuredOn) {
    // Streamed pages keep the line each one-line label was measured on and draw it; the whole
    // build lays the labels out again in their frames. Both show the same, with labels on one line,
    // a label that wraps (the missing glyph's "uni0416" in a cell without gutters) and a page of one
    // cell, whose label is measured anew.
    struct Case {
        const char* what;
        std::u32string text;
        Size gutters;
    };
    const Case cases[] = {
        {"labels apart", U"A7H8\nЖB", {12, 20}},
        {"touching cells, a wrapped label", U"A7H8\nЖB", {0, 0}},
        {"one cell", U"7", {12, 20}},
    };
    for (const Case& c : cases) {
        auto a = arguments();
        a.pageSize = {500, 500};
        a.fontSize = 40;
        a.mainGutters = c.gutters;
        a.glyphInfoLabels.glyphName = true;
        const auto items = test::gridItems(c.text);
        testing::internal::CaptureStdout();
        const auto whole = createGlyphGridPages(items, Configuration(a), *lexicon_).value();
        GlyphGridPageStream stream(items, Configuration(a), *lexicon_, [] { return false; });
        const auto streamed = stream.next();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(streamed) << c.what;
        const auto drawn = [&](const Page<Line<Glyph>>& page, const Configuration& configuration) {
            RasterSurface surface({500, 500}, 4, Color::white());
            surface.canvas().translateBy(0, 500);
            renderGlyphCells(page, configuration, *lexicon_, whole.glyphCount, surface.canvas());
            return surface;
        };
        const RasterSurface before = drawn(whole.pages.at(0), whole.config);
        const RasterSurface after = drawn(*streamed, stream.config());
        int differing = 0, ink = 0;
        for (int y = 0; y < before.pixelHeight(); ++y) {
            for (int x = 0; x < before.pixelWidth(); ++x) {
                differing += before.pixel8(x, y) != after.pixel8(x, y);
                ink += before.pixel8(x, y) != white;
            }
        }
        EXPECT_GT(ink, 0) << c.what;
        EXPECT_EQ(differing, 0) << c.what;
    }
}

TEST_F(GridDrawing, MissingGlyphsShowDashedLinesAndNoOutline) {
    // A missing glyph is 40 wide, centred at 80 in the layout area: lines at x 130 and 170.
    const auto surface = draw(U"Ж", arguments());
    int changes = 0;
    bool previous = true;
    for (double y = 51; y < 149; y += 0.125) {
        const bool white_ = at(surface, 130, y) == white;
        changes += white_ != previous;
        previous = white_;
    }
    EXPECT_GT(changes, 40);  // dashes of 2w every 8w (w = 100 ÷ 600 + 0.2) along 100 pt
    for (double x = 131; x < 169; x += 1) EXPECT_NE(at(surface, x, 100), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(GridDrawing, HiddenOrUnplacedCellsDrawNothing) {
    const Configuration configuration(arguments());
    const auto placeholder = Glyph::placeholder(*lexicon_, configuration).value();
    auto unplaced = Glyph::make(GlyphCharacter::character(U'A'), *lexicon_, configuration).value();
    auto hidden = placeholder;
    hidden.position = Point{10, 10};
    auto debug = arguments();
    debug.debug = DebugOptions::all;
    RasterSurface surface({300, 300}, scale, Color::white());
    surface.canvas().translateBy(0, 300);
    const auto provider = [this](const SingleStyleGlyphID&) { return std::pair{lexicon_->ctFont, GlyphID{2}}; };
    for (const Glyph& glyph : {hidden, unplaced}) drawGlyph(glyph, {0, 0}, surface.canvas(), Configuration(debug), provider);
    EXPECT_TRUE(blank(surface));
    EXPECT_EQ(surface.canvas().gStateDepth(), 0);
}

TEST_F(GridDrawing, OverviewLabelsSitNinePointsAboveTheLayoutArea) {
    auto a = arguments();
    a.overviewLabels = OverviewLabels::all;  // band 10 + 6 + 9: the layout area starts at y 75
    const auto surface = draw(U"A", a);
    double right = 0, bottom = 0, left = 300;
    for (double y = 40; y < 75; y += 0.125) {
        for (double x = 40; x < 260; x += 0.125) {
            if (at(surface, x, y)[0] < 128) {
                right = std::max(right, x);
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_NEAR(bottom, 75 - 9, 1);          // the lines' bottom (with the descender of "g") at y 66
    EXPECT_NEAR(right, 250, 1.5);           // "1 glyph" ends at the layout width
    EXPECT_NEAR(left, 50, 1.5);             // "100pt" starts at the layout's left edge
}

TEST_F(GridDrawing, EachPageShowsTheOverviewLabelsOfItsOwnGrid) {
    // The overview labels are laid out once for the pages that show the same texts: grids of other
    // sizes and counts drawn after them, and the first again, each read as their own.
    const test::TemporaryFolder folder;
    const auto path = folder.path() / "overview.pdf";
    struct Grid {
        double fontSize;
        std::u32string text;
        const char* size;
        const char* count;
    };
    const Grid grids[] = {{100, U"A", "100pt", "1 glyph"}, {50, U"AB", "50pt", "2 glyphs"}, {100, U"A", "100pt", "1 glyph"}};
    {
        PdfDocument document(path);
        testing::internal::CaptureStdout();
        for (const Grid& grid : grids) {
            auto a = arguments();
            a.overviewLabels = OverviewLabels::all;
            a.fontSize = grid.fontSize;
            const auto data = createGlyphGridPages(test::gridItems(grid.text), Configuration(a), *lexicon_).value();
            Canvas& canvas = document.beginPage({300, 300});
            canvas.translateBy(0, 300);
            renderGlyphCells(data.pages.at(0), data.config, *lexicon_, data.glyphCount, canvas);
            document.endPage();
        }
        testing::internal::GetCapturedStdout();
        document.close();
    }
    for (size_t page = 0; page < std::size(grids); ++page) {
        const std::string number = std::to_string(page + 1);
        const std::string text = test::runTool({"pdftotext", "-f", number, "-l", number, path.string(), "-"});
        EXPECT_NE(text.find(grids[page].size), std::string::npos) << page << ": " << text;
        EXPECT_NE(text.find(grids[page].count), std::string::npos) << page << ": " << text;
    }
}

TEST_F(GridDrawing, FixedRowsMarkTheirAnchor) {
    auto a = arguments();
    a.rowQuantity = 2;
    a.fixedRowVerticalAlignmentOffset = 50;
    a.debug.showFixedColumnsAndRows = true;
    const auto surface = draw(U"A", a);
    // Rows of 100: the marks, 10 long and centred on the layout's left edge, at y 100 and 200.
    EXPECT_NE(at(surface, 47, 100), white);
    EXPECT_NE(at(surface, 47, 200), white);
    EXPECT_EQ(at(surface, 47, 150), white);
    EXPECT_NE(at(surface, 60, 150), white);  // the rows are tinted
}

TEST_F(GridDrawing, TheLabelOfAOneGlyphPageFollowsTheLineAlignment) {
    auto a = arguments();
    a.glyphInfoLabels.glyphName = true;
    a.lineAlignment = GridLineAlignment::left;
    const auto surface = draw(U"Ж", a);  // the label "uni0416" is wider than the 40 pt cell
    double left = 300;
    for (double y = 150; y < 200; y += 0.25) {
        for (double x = 50; x < 250; x += 0.25) {
            if (at(surface, x, y)[0] < 160) left = std::min(left, x);
        }
    }
    EXPECT_NEAR(left, 50, 1.5);  // the cell sits at the layout's left edge, and so does its label
}

}  // namespace
}  // namespace kn::GridLayout

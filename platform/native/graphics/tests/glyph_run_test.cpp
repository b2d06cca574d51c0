#include <array>
#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/native/core/unicode.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/graphics/tests/simple_glyph_run.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using test::runTool;
using test::simpleRun;

Font fontAt(const std::filesystem::path& path, double size) {
    const auto file = FontFile::open(path);
    EXPECT_TRUE(file);
    const auto font = file->font(0, size);
    EXPECT_TRUE(font);
    return *font;
}

int inkCount(const RasterSurface& surface) {
    int count = 0;
    for (int y = 0; y < surface.pixelHeight(); ++y)
        for (int x = 0; x < surface.pixelWidth(); ++x) count += surface.pixel8(x, y)[3] > 128;
    return count;
}

TEST(GlyphRun, PdfEmbedsTheFontAndKeepsTheText) {
    test::TemporaryFolder folder;
    const auto path = folder / "text.pdf";
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 24);
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({400, 200});
        canvas.drawGlyphs(simpleRun(font, "Hello Kerniva", {20, 150}));

        // A ligature: one glyph for two characters keeps both in the text.
        GlyphRun ligature(font);
        ligature.text = "fish";
        ligature.glyphs = {font.glyphWithName("fi").value_or(0), font.glyphForCharacter('s'), font.glyphForCharacter('h')};
        ASSERT_NE(ligature.glyphs[0], 0);
        const double fi = font.advance(ligature.glyphs[0]), s = font.advance(ligature.glyphs[1]);
        ligature.positions = {{20, 100}, {20 + fi, 100}, {20 + fi + s, 100}};
        ligature.clusters = {0, 2, 3};
        canvas.drawGlyphs(ligature);

        // A cluster map that does not fit the text still gives the text back.
        GlyphRun mismatched = simpleRun(font, "tail", {20, 50});
        mismatched.clusters = {0, 9, 1, 2};
        canvas.drawGlyphs(mismatched);
        document.close();
    }
    const std::string text = runTool({"pdftotext", "-layout", path.string(), "-"});
    EXPECT_NE(text.find("Hello Kerniva"), std::string::npos) << text;
    EXPECT_NE(text.find("fish"), std::string::npos) << text;
    EXPECT_NE(text.find("tail"), std::string::npos) << text;
    const std::string fonts = runTool({"pdffonts", path.string()});
    // The three runs share the font's subsets: one of Latin characters and one for the ligature.
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 4) << fonts;
    EXPECT_NE(fonts.find("+DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("yes yes"), std::string::npos) << fonts;  // embedded, subset
}

// A page's text written in many pieces, under a clip and in a blend mode, stays vectors: nothing of
// the page is drawn as an image, nothing shows outside the clip (nor at the page's edges), and the
// text reads back whole.
TEST(GlyphRun, TextInManyPiecesStaysVectorsWithinItsClip) {
    test::TemporaryFolder folder;
    const auto path = folder / "pieces.pdf";
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 10);
    const std::string line = "Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs";
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({400, 200});
        canvas.clipToRect({20, 20, 300, 160});
        canvas.setBlendMode(BlendMode::multiply);
        canvas.setFillColor(Color::rgb(0.8, 0.1, 0.1, 0.7));
        for (int row = 0; row < 12; ++row) canvas.drawGlyphs(simpleRun(font, line, {30, 170.0 - row * 12}));
        document.close();
    }
    const std::string images = runTool({"pdfimages", "-list", path.string()});
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the heading only
    const std::string text = runTool({"pdftotext", path.string(), "-"});
    EXPECT_NE(text.find("Sphinx of black quartz, judge my vow"), std::string::npos) << text;
    const test::PpmImage page = test::renderPdfPage(path, 1, 72);
    ASSERT_EQ(page.width, 400);
    ASSERT_EQ(page.height, 200);
    int inkInside = 0, inkOutside = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const auto rgb = page.at(x, y);
            const bool ink = rgb[0] < 250 || rgb[1] < 250 || rgb[2] < 250;
            const bool inside = x >= 20 && x < 320 && y >= 20 && y < 180;
            (inside ? inkInside : inkOutside) += ink ? 1 : 0;
        }
    }
    EXPECT_GT(inkInside, 1000);
    EXPECT_EQ(inkOutside, 0);
}

// The words of a line at text size, written in pieces that go on through their spaces (moves that
// Cairo writes at a space and the glyph after it), lie where the same glyphs drawn one run each (a
// text matrix for every glyph) lie: every word's box within 0.0095 pt, and the same text.
TEST(GlyphRun, WordsGoingOnThroughTheirSpacesLieWhereTheirGlyphsDo) {
    test::TemporaryFolder folder;
    const std::string line = "quartz judge my vow pack my box with five dozen liquor jugs the wizards jump";
    struct Case {
        double size;
        double turn;  // radians (poppler reads words at other angles than these in pieces)
        double scale;
    };
    const Case cases[] = {{10, 0, 1}, {9, 0, 1.5}, {12, 0, 0.8}, {10, M_PI, 1}};
    // Each word of pdftotext's boxes: its text and xMin, yMin, xMax, yMax.
    const auto words = [](const std::filesystem::path& path) {
        const std::string html = runTool({"pdftotext", "-bbox", path.string(), "-"});
        const std::regex word(R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
        std::vector<std::pair<std::string, std::array<double, 4>>> found;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
            found.push_back({(*it)[5], {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])}});
        return found;
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), c.size);
        const auto whole = folder / ("whole" + std::to_string(index) + ".pdf");
        const auto apart = folder / ("apart" + std::to_string(index) + ".pdf");
        for (const bool oneByOne : {false, true}) {
            PdfDocument document(oneByOne ? apart : whole);
            Canvas& canvas = document.beginPage({900, 600});
            canvas.translateBy(450, 300);
            canvas.rotate(c.turn);
            canvas.scaleBy(c.scale, c.scale);
            for (int row = 0; row < 4; ++row) {
                const GlyphRun run = simpleRun(font, line.substr(static_cast<size_t>(row) * 3), {-280, 60.0 - row * 14});
                if (!oneByOne) {
                    canvas.drawGlyphs(run);
                    continue;
                }
                for (size_t i = 0; i < run.glyphs.size(); ++i) {
                    GlyphRun glyph(font);
                    glyph.text = run.text.substr(i, 1);
                    glyph.glyphs = {run.glyphs[i]};
                    glyph.positions = {run.positions[i]};
                    glyph.clusters = {0};
                    canvas.drawGlyphs(glyph);
                }
            }
            document.close();
        }
        const auto expected = words(apart), read = words(whole);
        ASSERT_EQ(read.size(), expected.size());
        ASSERT_GT(read.size(), 40u);
        double worst = 0;
        for (size_t w = 0; w < read.size(); ++w) {
            EXPECT_EQ(read[w].first, expected[w].first);
            for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(read[w].second[k] - expected[w].second[k]));
        }
        EXPECT_LT(worst, 0.0095);
        EXPECT_EQ(runTool({"pdftotext", whole.string(), "-"}), runTool({"pdftotext", apart.string(), "-"}));
        ++index;
    }
}

// Glyphs drawn without text, or with text that is not UTF-8, read back as their own characters;
// a glyph that no character reaches reads as nothing.
TEST(GlyphRun, GlyphsWithoutTextKeepTheirOwnCharacters) {
    test::TemporaryFolder folder;
    const auto path = folder / "own.pdf";
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 24);
    const GlyphID unreached = font.glyphWithName("uni0311.case").value_or(0);
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({400, 200});
        GlyphRun bare = simpleRun(font, "Mark", {20, 150});
        bare.text.clear();
        bare.clusters.clear();
        if (unreached != 0) {
            bare.glyphs.insert(bare.glyphs.begin() + 2, unreached);
            bare.positions.insert(bare.positions.begin() + 2, bare.positions[2]);
        }
        canvas.drawGlyphs(bare);
        GlyphRun broken = simpleRun(font, "Zebu", {20, 100});
        broken.text = "\xff\xfe\xfd\xfc";
        canvas.drawGlyphs(broken);
        document.close();
    }
    std::string text;
    for (const char c : runTool({"pdftotext", path.string(), "-"}))
        if (c != '\n' && c != ' ' && c != '\f') text += c;
    EXPECT_EQ(text, "MarkZebu");
}

// A glyph that several characters share, shown first for another character than its own: in the
// small fixture font "B" and U+1F600 map to one glyph, shown here first for U+1F600. The runs of
// letters after it keep their text, on the same page and on the next.
TEST(GlyphRun, SharedGlyphsKeepEachRunsText) {
    test::TemporaryFolder folder;
    const auto path = folder / "shared.pdf";
    const Font font = fontAt(test::fixturePath("damaged/small.ttf"), 24);
    const GlyphID b = font.glyphForCharacter('B');
    ASSERT_NE(b, 0);
    ASSERT_EQ(font.glyphForCharacter(U'\U0001F600'), b);
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({400, 300});
        GlyphRun smile(font);
        smile.text = "\U0001F600";
        smile.glyphs = {b};
        smile.positions = {{20, 250}};
        smile.clusters = {0};
        canvas.drawGlyphs(smile);
        canvas.drawGlyphs(simpleRun(font, "AB", {20, 200}));
        canvas.drawGlyphs(smile);
        canvas.drawGlyphs(simpleRun(font, "BA", {20, 150}));
        document.beginPage({400, 300}).drawGlyphs(simpleRun(font, "AB", {20, 100}));
        document.close();
    }
    std::string text;
    for (const char c : runTool({"pdftotext", path.string(), "-"}))
        if (c != '\n' && c != ' ' && c != '\f') text += c;
    // The letters keep their own text on both pages (a glyph that kept U+1F600 would read as it).
    EXPECT_EQ(text, "\U0001F600ABBAAB");
}

// A line's closing space drawn as part of its line writes the very PDF that two runs write, and the
// canvas takes it along only where each run alone would be written: a blank glyph on a whole device
// unit is left out by Cairo, and one beyond the clip too.
TEST(GlyphRun, BlankGlyphsTakenAlongWriteTheSamePdf) {
    test::TemporaryFolder folder;
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 24);
    const GlyphID space = font.glyphForCharacter(' ');
    struct Case {
        Point spaceAt;
        bool clipped;
        bool takenAlong;
    };
    const Case cases[] = {{{180.5, 100.25}, false, true}, {{180, 100.25}, false, false}, {{180.5, 100}, false, false},
                          {{180.5, 100.25}, true, false}, {{-80.5, 100.25}, false, false}};
    const auto pdf = [](const std::filesystem::path& path) {
        return std::regex_replace(test::readFile(path), std::regex("/CreationDate \\(D:[^)]*\\)"), "");
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const GlyphRun word = simpleRun(font, "Proof", {20, 100.25});
        const GlyphRun blank = simpleRun(font, " ", c.spaceAt);
        const auto apart = folder / ("apart" + std::to_string(index) + ".pdf");
        const auto together = folder / ("together" + std::to_string(index) + ".pdf");
        bool taken = false;
        for (const bool join : {false, true}) {
            PdfDocument document(join ? together : apart);
            Canvas& canvas = document.beginPage({300, 200});
            if (c.clipped) canvas.clipToRect({0, 0, 170, 200});
            if (join && canvas.takesBlankGlyphAlong(word, space, c.spaceAt)) {
                taken = true;
                GlyphRun line = word;
                line.text += " ";
                line.glyphs.push_back(space);
                line.positions.push_back(c.spaceAt);
                line.clusters.push_back(static_cast<uint32_t>(word.text.size()));
                canvas.drawGlyphs(line);
            } else {
                canvas.drawGlyphs(word);
                canvas.drawGlyphs(blank);
            }
            document.close();
        }
        EXPECT_EQ(taken, c.takenAlong);
        EXPECT_TRUE(pdf(together) == pdf(apart)) << "the PDFs differ";
        ++index;
    }
}

TEST(GlyphRun, RightToLeftClustersRunBackwards) {
    test::TemporaryFolder folder;
    const auto path = folder / "rtl.pdf";
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 24);
    const std::u32string letters = U"שלום";
    GlyphRun run(font);
    run.text = "שלום";  // two bytes a letter
    double x = 20;
    for (size_t i = letters.size(); i-- > 0;) {  // visual order: the last letter first
        run.glyphs.push_back(font.glyphForCharacter(letters[i]));
        run.positions.push_back({x, 100});
        run.clusters.push_back(static_cast<uint32_t>(2 * i));
        x += font.advance(run.glyphs.back());
    }
    PdfDocument document(path);
    document.beginPage({300, 200}).drawGlyphs(run);
    document.close();
    // The extracted text is in logical order (the extractor may add direction marks and spaces).
    std::string text;
    for (const char c : runTool({"pdftotext", path.string(), "-"}))
        if (c != ' ') text += c;
    EXPECT_NE(text.find("שלום"), std::string::npos) << text;
}

TEST(GlyphRun, RasterGlyphsUseTheFillColourAndSurviveBadInput) {
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 40);
    RasterSurface surface({100, 60});
    Canvas& canvas = surface.canvas();
    canvas.setFillColor(Color::rgb(0, 0, 1));
    GlyphRun run(font);
    run.glyphs = {font.glyphForCharacter('H'), 60000};  // the second glyph does not exist
    run.positions = {{10, 10}, {50, 10}};
    run.text = "H\xff";  // not UTF-8: only the glyphs are drawn
    run.clusters = {0, 1};
    canvas.drawGlyphs(run);
    // The stem of the H stands on the baseline, upright.
    int blue = 0;
    for (int y = 15; y < 48; ++y) blue += surface.pixel8(16, y) == std::array<int, 4>{0, 0, 255, 255};
    EXPECT_GT(blue, 20);
    EXPECT_EQ(surface.pixel8(16, 52)[3], 0);  // below the baseline
    canvas.fillRect({90, 0, 10, 10});  // the context still draws
    EXPECT_EQ(surface.pixel8(95, 55)[3], 255);
}

// A clip on a raster draws exactly the clipped part of the whole drawing, also where the ink of a
// glyph whose origin lies outside the clip reaches into it; a PDF keeps every glyph's text.
TEST(GlyphRun, ClippedRasterDrawingEqualsTheWholeDrawingInsideTheClip) {
    const Font font = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 60);
    const std::vector<GlyphRun> runs = {simpleRun(font, "WAVE", {-10, 40}), simpleRun(font, "Hamburgefonstiv quick", {5, 110})};
    const Rect strip{140, 0, 12, 160};  // "W" reaches in from the left; many glyphs lie beyond it
    struct Case {
        const char* name;
        std::function<void(Canvas&)> transform;
    };
    const std::vector<Case> cases = {
        {"plain", [](Canvas&) {}},
        {"turned and scaled", [](Canvas& canvas) {
             canvas.translateBy(40, -20);
             canvas.rotate(0.3);
             canvas.scaleBy(1.4, -0.9);
             canvas.translateBy(0, -120);
         }},
    };
    for (const Case& c : cases) {
        RasterSurface whole({200, 160}, 2);
        RasterSurface clipped({200, 160}, 2);
        for (RasterSurface* surface : {&whole, &clipped}) {
            Canvas& canvas = surface->canvas();
            if (surface == &clipped) canvas.clipToRect(strip);
            c.transform(canvas);
            for (const GlyphRun& run : runs) canvas.drawGlyphs(run);
        }
        int inked = 0;
        for (int y = 0; y < whole.pixelHeight(); ++y) {
            for (int x = 0; x < whole.pixelWidth(); ++x) {
                const bool inside = x >= strip.origin.x * 2 && x < (strip.origin.x + strip.size.width) * 2;
                const auto expected = inside ? whole.pixel8(x, y) : std::array<int, 4>{0, 0, 0, 0};
                ASSERT_EQ(clipped.pixel8(x, y), expected) << c.name << " at " << x << ", " << y;
                inked += inside && expected[3] > 0;
            }
        }
        EXPECT_GT(inked, 50) << c.name;  // the strip shows ink
    }

    test::TemporaryFolder folder;
    const auto path = folder / "clipped.pdf";
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({400, 200});
        canvas.clipToRect({0, 0, 50, 200});  // over the first letter only
        canvas.drawGlyphs(simpleRun(font, "Kept whole", {20, 100}));
        document.close();
    }
    EXPECT_NE(runTool({"pdftotext", path.string(), "-"}).find("Kept whole"), std::string::npos);
}

TEST(GlyphRun, VariableFontInstancesDrawAndEmbedTheirOwnOutlines) {
    const auto path = test::fixturePath("kn-variable.ttf");
    ASSERT_TRUE(std::filesystem::exists(path));
    const Font base = fontAt(path, 100);
    const Font light = base.withVariation({{"wght", 100}});
    const Font heavy = base.withVariation({{"wght", 900}});
    const GlyphID h = base.glyphForCharacter('H');
    ASSERT_NE(h, 0);

    const auto ink = [&](const Font& font) {
        RasterSurface surface({120, 120});
        GlyphRun run(font);
        run.glyphs = {h};
        run.positions = {{10, 20}};
        surface.canvas().drawGlyphs(run);
        return inkCount(surface);
    };
    const int lightInk = ink(light), heavyInk = ink(heavy);
    EXPECT_GT(lightInk, 100);
    EXPECT_GT(heavyInk, lightInk * 3 / 2);

    test::TemporaryFolder folder;
    const auto pdf = folder / "variable.pdf";
    {
        PdfDocument document(pdf);
        Canvas& canvas = document.beginPage({300, 150});
        for (const auto& [font, x] : {std::pair{light, 20.0}, std::pair{heavy, 160.0}}) {
            GlyphRun run(font);
            run.glyphs = {h};
            run.positions = {{x, 30}};
            run.text = "H";
            run.clusters = {0};
            canvas.drawGlyphs(run);
        }
        document.close();
    }
    const std::string fonts = runTool({"pdffonts", pdf.string()});
    int embedded = 0;  // lines of fonts that are embedded
    std::istringstream lines(fonts);
    for (std::string line; std::getline(lines, line);) embedded += line.find(" yes ") != std::string::npos;
    EXPECT_EQ(embedded, 2) << fonts;
    // Each instance is embedded as a TrueType font under its own PostScript name.
    EXPECT_NE(fonts.find("+KernivaVariable_100wght "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("+KernivaVariable_900wght "), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("CairoFont"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Type 3"), std::string::npos) << fonts;
    // Rendered from the PDF, the heavy H has far more ink than the light one.
    const auto page = test::renderPdfPage(pdf, 1, 72);
    int left = 0, right = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) (x < 150 ? left : right) += page.at(x, y)[0] < 128;
    EXPECT_GT(left, 100);
    EXPECT_GT(right, left * 3 / 2);
    EXPECT_NE(runTool({"pdftotext", pdf.string(), "-"}).find("H"), std::string::npos);
}

// A CJK face of 65,535 glyphs: those from 32,768 on go into a font subset of their own, and every
// glyph drawn shows ink in the PDF, on either side of that id and at either page orientation.
TEST(GlyphRun, GlyphsOfABigCidFontAreWrittenInTwoSubsetsAndShowInk) {
    const std::filesystem::path path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const Font font = fontAt(path, 40);
    ASSERT_EQ(font.glyphCount(), 65535u);
    const std::vector<GlyphID> glyphs{font.glyphForCharacter(U'\u6F22'), font.glyphForCharacter('H'), 32767, 32768,
                                      40000, 60000};
    for (const Size page : {Size{792, 612}, Size{612, 792}}) {
        test::TemporaryFolder folder;
        const auto pdf = folder / "cjk.pdf";
        {
#if defined(__SANITIZE_ADDRESS__)
            // Cairo 1.16 loses a few of its own buffers when it embeds a CID-keyed CFF font.
            __lsan::ScopedDisabler cairoKeepsItsCidBuffers;
#endif
            PdfDocument document(pdf);
            Canvas& canvas = document.beginPage(page);
            GlyphRun run(font);
            for (size_t i = 0; i < glyphs.size(); ++i) {
                run.glyphs.push_back(glyphs[i]);
                run.positions.push_back({20 + 60.0 * static_cast<double>(i), 300});
            }
            canvas.drawGlyphs(run);
            document.close();
        }
        const std::string fonts = runTool({"pdffonts", pdf.string()});
        size_t subsets = 0;
        for (size_t at = fonts.find("NotoSansCJK"); at != std::string::npos; at = fonts.find("NotoSansCJK", at + 1))
            ++subsets;
        EXPECT_EQ(subsets, 2u) << fonts;
        const test::PpmImage image = test::renderPdfPage(pdf, 1, 72);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            int ink = 0;
            const int left = 20 + 60 * static_cast<int>(i);
            const int baseline = static_cast<int>(page.height) - 300;
            for (int y = baseline - 40; y < baseline + 10; ++y)
                for (int x = left; x < left + 40; ++x) ink += image.at(x, y)[0] < 128;
            EXPECT_GT(ink, 20) << "glyph " << glyphs[i] << " on a page of " << page.width << " x " << page.height;
        }
    }
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// The text readers of the PDF's map of characters (ToUnicode) read, with pdfminer and mupdf.
std::string mapText(const std::filesystem::path& pdf) {
    return runTool({"/usr/bin/python3", "-c", "import sys; from pdfminer.high_level import extract_text; "
                                              "sys.stdout.write(extract_text(sys.argv[1]))",
                    pdf.string()}) +
           "\n" + runTool({"mutool", "draw", "-F", "txt", "-o", "-", pdf.string()});
}

// Invisible characters add no text to the glyphs that other characters use, and the space glyph
// keeps reading as a space wherever another character is drawn with it first. Cantarell has no
// U+FEFF: the shaper draws it, and U+00A0, with the space glyph. Drawn first, either would have
// been the space glyph's text for every word space of the font.
TEST(GlyphRun, InvisibleCharactersAddNoTextAndTheSpaceGlyphReadsAsASpace) {
    const std::filesystem::path cantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
    if (!std::filesystem::exists(cantarell)) GTEST_SKIP() << "fonts-cantarell is not installed";
    const Font font = fontAt(cantarell, 24);
    const GlyphID space = font.glyphForCharacter(' ');
    ASSERT_NE(space, 0);
    ASSERT_EQ(font.glyphForCharacter(U'\u00A0'), space);
    test::TemporaryFolder folder;
    const auto path = folder / "invisible.pdf";
    // A run of characters, each with a glyph of its own (the space glyph, at no advance, for an
    // invisible one), as the shaper gives them.
    const auto shaped = [&](const std::u32string& characters, Point origin) {
        GlyphRun run(font);
        double x = origin.x;
        for (const char32_t c : characters) {
            const bool invisible = c == U'\uFEFF' || c == U'\u200D';
            const GlyphID glyph = invisible ? space : font.glyphForCharacter(c);
            run.clusters.push_back(static_cast<uint32_t>(run.text.size()));
            run.text += unicode::utf8(c);
            run.glyphs.push_back(glyph);
            run.positions.push_back({x, origin.y});
            if (!invisible) x += font.advance(glyph);
        }
        return run;
    };
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({500, 200});
        canvas.drawGlyphs(shaped(U"+\uFEFF20\u00A0units\uFEFF/\uFEFFSB", {20, 150}));
        // A joiner in the cluster of the letter before it: one glyph for both.
        GlyphRun joined = shaped(U"ab", {20, 100});
        joined.text = "a\u200Db";
        joined.clusters = {0, 4};
        canvas.drawGlyphs(joined);
        canvas.drawGlyphs(shaped(U"Search for these words", {20, 50}));
        document.close();
    }
    const std::string text = mapText(path);
    EXPECT_EQ(text.find("\uFEFF"), std::string::npos) << text;
    EXPECT_EQ(text.find("\u200D"), std::string::npos) << text;
    EXPECT_EQ(text.find("\u00A0"), std::string::npos) << text;
    EXPECT_NE(text.find("+20 units/SB"), std::string::npos) << text;
    EXPECT_NE(text.find("ab"), std::string::npos) << text;
    EXPECT_NE(text.find("Search for these words"), std::string::npos) << text;
    // A reader of ActualText reads the no-break space as it was drawn.
    EXPECT_NE(runTool({"pdftotext", path.string(), "-"}).find("20\u00A0units"), std::string::npos);
}

// Whether every object the cross-reference table lists starts where it says.
bool crossReferencesHold(const std::filesystem::path& pdf) {
    const std::string script =
        "import re,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "x=int(re.findall(rb'startxref\\s+(\\d+)',d)[-1])\n"
        "m=re.match(rb'xref\\s+(\\d+) (\\d+)\\s+',d[x:])\n"
        "first,n=int(m.group(1)),int(m.group(2)); at=x+m.end(); bad=0\n"
        "for i in range(n):\n"
        "  e=d[at+20*i:at+20*i+20]\n"
        "  if e[17:18]==b'n' and not re.match(rb'%d 0 obj' % (first+i), d[int(e[:10]):]): bad+=1\n"
        "print(bad)\n";
    return runTool({"/usr/bin/python3", "-c", script, pdf.string()}) == "0\n";
}

// Each embedded font carries its style: the roman and italic files of Inter both call themselves
// "Inter", and are embedded as Inter-Regular and Inter-Italic, the italic with its angle and flag.
// Two fonts of one name drawing the same glyphs (two copies of one file) get tags of their own.
TEST(GlyphRun, EmbeddedFontsCarryTheirStylesNamesAndTagsOfTheirOwn) {
    const std::filesystem::path roman = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
    const std::filesystem::path italic = "/usr/share/fonts/truetype/inter-vf/Inter-italic.var.ttf";
    if (!std::filesystem::exists(roman) || !std::filesystem::exists(italic)) GTEST_SKIP() << "fonts-inter-variable is not installed";
    test::TemporaryFolder folder;
    const auto copy = folder / "DejaVuSansCopy.ttf";
    std::filesystem::copy_file(test::dejaVuPath("DejaVuSans.ttf"), copy);
    const auto path = folder / "styles.pdf";
    {
        PdfDocument document(path);
        Canvas& canvas = document.beginPage({400, 300});
        // At their default outlines (a file opens at its first named instance).
        canvas.drawGlyphs(simpleRun(fontAt(roman, 24).withVariation({{"wght", 400}}), "Hamburg", {20, 250}));
        canvas.drawGlyphs(simpleRun(fontAt(italic, 24).withVariation({{"wght", 400}}), "Hamburg", {20, 200}));
        canvas.drawGlyphs(simpleRun(fontAt(test::dejaVuPath("DejaVuSans.ttf"), 24), "Hamburg", {20, 150}));
        canvas.drawGlyphs(simpleRun(fontAt(copy, 24), "Hamburg", {20, 100}));
        document.close();
    }
    const std::string fonts = runTool({"pdffonts", path.string()});
    const std::regex line(R"(([A-Z]{6})\+(\S+) .* (\d+) +0\n)");
    std::set<std::string> tags;
    std::vector<std::string> names;
    std::string descriptors;  // as mupdf reads them
    for (auto it = std::sregex_iterator(fonts.begin(), fonts.end(), line); it != std::sregex_iterator(); ++it) {
        tags.insert((*it)[1]);
        names.push_back((*it)[2]);
        const std::string font = runTool({"mutool", "show", path.string(), (*it)[3].str()});
        std::smatch descriptor;
        if (std::regex_search(font, descriptor, std::regex(R"(/FontDescriptor (\d+) 0 R)")))
            descriptors += runTool({"mutool", "show", path.string(), descriptor[1].str()});
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Inter-Regular", "Inter-Italic", "DejaVuSans", "DejaVuSans"})) << fonts;
    EXPECT_EQ(tags.size(), 4u) << fonts;
    EXPECT_TRUE(crossReferencesHold(path));
    // Only the italic's descriptor says italic, with the angle of its 'post' table.
    const auto style = [&descriptors](const std::string& name) {
        std::smatch m;
        const bool found = std::regex_search(
            descriptors, m, std::regex("/FontName /[A-Z]{6}\\+" + name + R"(\b[\s\S]*?/Flags (\d+)[\s\S]*?/ItalicAngle (-?[\d.]+))"));
        return found ? std::pair{std::stoi(m[1]), m[2].str()} : std::pair{-1, std::string()};
    };
    const auto [italicFlags, italicAngle] = style("Inter-Italic");
    EXPECT_TRUE(italicFlags & 64) << descriptors;
    EXPECT_EQ(italicAngle, "-9.4") << descriptors;
    const auto [romanFlags, romanAngle] = style("Inter-Regular");
    EXPECT_FALSE(romanFlags & 64) << descriptors;
    EXPECT_EQ(romanAngle, "0") << descriptors;
    // Every font reads back.
    const std::string text = mapText(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'H'), 8) << text;
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// A glyph that stands for different texts in one PDF (a ligature "fi" and a typed U+FB01, the
// same glyph in DejaVu Sans; the letter B of a font that also draws U+1F600 with it) reads as
// each occurrence's own text with every reader, in either order of drawing, also on a later page.
TEST(GlyphRun, AGlyphDrawnForDifferentTextsReadsAsEachOfThem) {
    test::TemporaryFolder folder;
    const Font dejaVu = fontAt(test::dejaVuPath("DejaVuSans.ttf"), 24);
    const GlyphID ligature = dejaVu.glyphForCharacter(U'\uFB01');
    ASSERT_NE(ligature, 0);
    const Font small = fontAt(test::fixturePath("damaged/small.ttf"), 24);
    const GlyphID b = small.glyphForCharacter('B');
    ASSERT_EQ(small.glyphForCharacter(U'\U0001F600'), b);
    const auto one = [](const Font& font, GlyphID glyph, const std::string& text, Point at) {
        GlyphRun run(font);
        run.text = text;
        run.glyphs = {glyph};
        run.positions = {at};
        run.clusters = {0};
        return run;
    };
    struct Case {
        const Font* font;
        GlyphID glyph;
        std::string first, second;
    };
    const Case cases[] = {{&dejaVu, ligature, "fi", "\uFB01"},
                          {&dejaVu, ligature, "\uFB01", "fi"},
                          {&small, b, "B", "\U0001F600"},
                          {&small, b, "\U0001F600", "B"}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const auto path = folder / ("texts" + std::to_string(index++) + ".pdf");
        {
            PdfDocument document(path);
            Canvas& canvas = document.beginPage({300, 300});
            canvas.drawGlyphs(one(*c.font, c.glyph, c.first, {20, 250}));
            canvas.drawGlyphs(one(*c.font, c.glyph, c.second, {20, 150}));
            canvas.drawGlyphs(one(*c.font, c.glyph, c.first, {20, 50}));
            document.beginPage({300, 300}).drawGlyphs(one(*c.font, c.glyph, c.second, {20, 150}));
            document.close();
        }
        const std::string expected = c.first + c.second + c.first + c.second;
        const auto squeezed = [](const std::string& text) {
            std::string kept;
            for (const char ch : text)
                if (ch != '\n' && ch != ' ' && ch != '\f') kept += ch;
            return kept;
        };
        EXPECT_EQ(squeezed(runTool({"pdftotext", path.string(), "-"})), expected);
        // mupdf reads the ligature U+FB01 as the letters it joins.
        EXPECT_EQ(squeezed(runTool({"mutool", "draw", "-F", "txt", "-o", "-", path.string()})),
                  std::regex_replace(expected, std::regex("\uFB01"), "fi"));
        EXPECT_EQ(squeezed(runTool({"/usr/bin/python3", "-c",
                                    "import sys; from pdfminer.high_level import extract_text; "
                                    "sys.stdout.write(extract_text(sys.argv[1]))",
                                    path.string()})),
                  expected);
        // The glyph shows its ink wherever it is drawn.
        const test::PpmImage second = test::renderPdfPage(path, 2, 72);
        int dark = 0;
        for (const unsigned char v : second.rgb) dark += v < 128;
        EXPECT_GT(dark, 20);
    }
}

}  // namespace
}  // namespace kn

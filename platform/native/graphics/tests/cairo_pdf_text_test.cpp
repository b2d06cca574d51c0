// The model of Cairo's PDF writer that places glyphs and gives them their text
// (cairo_pdf_text.hpp), held line by line against a PDF that the Cairo in use writes.
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/graphics/cairo_pdf_text.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using cairo_pdf_text::writer;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// All matches of the first group of a pattern.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

size_t countOf(const std::string& text, const std::string& pattern) { return matches(text, "(" + pattern + ")").size(); }

// The numbers of a TJ array: what lies between its strings.
std::vector<long> movesOf(const std::string& array) {
    const std::string bare = std::regex_replace(array, std::regex(R"(<[0-9a-fA-F]*>|\((\\.|[^\\)])*\))"), " ");
    std::vector<long> moves;
    std::istringstream in(bare);
    for (std::string token; in >> token;) moves.push_back(std::stol(token));
    return moves;
}

TEST(CairoPdfText, TheModelIsOfTheCairoInUse) {
    EXPECT_TRUE(cairo_pdf_text::modelsRunningCairo())
        << "the canvas places glyphs by a model of Cairo " << writer.major << "." << writer.minor
        << "'s PDF writer, and this is Cairo " << cairo_version_string()
        << ": check every line of cairo_pdf_text::writer against its writer, then the tests below";
}

// Each line of the model, against a page that the running Cairo writes with the face the canvas
// draws a PDF with (the face's drawing copy).
TEST(CairoPdfText, TheWriterPlacesAndNamesGlyphsAsModelled) {
    const test::TemporaryFolder folder;
    const auto file = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    const auto font = file->font(0, 100);
    ASSERT_TRUE(font);
    // The face itself for the places and widths (its drawing copy's widths are whole thousandths
    // already), the drawing copy for the texts.
    const std::shared_ptr<const FreeTypeFace> face = font->freeTypeFace();
    ASSERT_TRUE(face);
    std::shared_ptr<const FreeTypeFace> copy = face->pdfCopy();
    if (!copy) copy = face;
    // A letter whose width rounds up where the writer cuts it, and another.
    const auto& stored = face->storedAdvances();
    const auto widthOf = [&](GlyphID g) {
        return static_cast<long>(std::floor(stored[g] * writer.widthUnits / face->unitsPerEm()));
    };
    GlyphID a = 0;
    for (char c = 'a'; c <= 'z' && a == 0; ++c) {
        const GlyphID g = font->glyphForCharacter(static_cast<char32_t>(c));
        if (std::lround(stored[g] * writer.widthUnits / face->unitsPerEm()) != widthOf(g)) a = g;
    }
    const GlyphID b = font->glyphForCharacter('o');
    const GlyphID ligature = font->glyphForCharacter(U'\uFB01');
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_NE(ligature, 0);

    const auto path = folder / "writer.pdf";
    constexpr double size = 100;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 3000, 3000);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* fontFace = cairo_pdf_text::cairoFontFace(face);
    ASSERT_TRUE(fontFace);
    cairo_set_font_face(cr, fontFace);
    cairo_font_face_destroy(fontFace);
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_set_font_options(cr, cairo_pdf_text::unhintedFontOptions());
    // The writer's own advance of 'a' (em).
    cairo_glyph_t one{a, 0, 0};
    cairo_text_extents_t extents;
    cairo_glyph_extents(cr, &one, 1, &extents);
    const double advance = extents.x_advance / size;
    const double thousandth = 1.0 / writer.moveUnits;
    // The moves: a glyph just short of a move, one just past it, one beyond farMove and two
    // across the baseline, one beyond sameBaseline and one within it.
    const double below = writer.smallestMove - 0.6, above = writer.smallestMove - 0.4;
    std::vector<cairo_glyph_t> glyphs;
    double x = 100, y = 100;
    glyphs.push_back({a, x, y});
    x += (advance + below * thousandth) * size;
    glyphs.push_back({a, x, y});
    // From the writer's place (which took no move) by `above`.
    x = 100 + (2 * advance + above * thousandth) * size;
    glyphs.push_back({a, x, y});
    x += (advance + (writer.farMove + 0.5)) * size;
    glyphs.push_back({a, x, y});
    x += advance * size;
    y += writer.sameBaseline * 1.1 * size;
    glyphs.push_back({a, x, y});
    x += advance * size;
    y += writer.sameBaseline * 0.9 * size;
    glyphs.push_back({a, x, y});
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    // A call with the font matrix of the one before goes on; one nudged by a unit in the last place
    // takes a text matrix of its own.
    x += advance * size;
    cairo_glyph_t next{b, x, y};
    cairo_show_glyphs(cr, &next, 1);
    cairo_matrix_t nudged = fontMatrix;
    nudged.xx = std::nextafter(nudged.xx, INFINITY);
    cairo_set_font_matrix(cr, &nudged);
    next.x += 3 * size;
    cairo_show_glyphs(cr, &next, 1);
    cairo_set_font_matrix(cr, &fontMatrix);
    cairo_show_page(cr);
    cairo_font_face_t* copyFace = cairo_pdf_text::cairoFontFace(copy);
    ASSERT_TRUE(copyFace);
    cairo_set_font_face(cr, copyFace);
    cairo_font_face_destroy(copyFace);
    // Texts: the ligature glyph (no character of its own in the drawing copy's format 4 map) first
    // as "fi", then as U+FB01; 'a' without text.
    cairo_glyph_t lig{ligature, 100, 600};
    const cairo_text_cluster_t cluster{2, 1};
    cairo_show_text_glyphs(cr, "fi", 2, &lig, 1, &cluster, 1, cairo_text_cluster_flags_t(0));
    lig.y += 200;
    const cairo_text_cluster_t wide{3, 1};
    cairo_show_text_glyphs(cr, "\uFB01", 3, &lig, 1, &wide, 1, cairo_text_cluster_flags_t(0));
    // The second Cairo font face of the face: a subset of its own, which gives the glyph U+FB01.
    cairo_show_page(cr);
    cairo_font_face_t* secondFace = cairo_pdf_text::cairoFontFace(copy, true);
    ASSERT_TRUE(secondFace);
    cairo_set_font_face(cr, secondFace);
    cairo_font_face_destroy(secondFace);
    cairo_show_text_glyphs(cr, "\uFB01", 3, &lig, 1, &wide, 1, cairo_text_cluster_flags_t(0));
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);

    const auto clean = folder / "clean.pdf";
    test::runTool({"mutool", "clean", "-d", path.string(), clean.string()});
    const std::string pdf = fileText(clean);
    const std::vector<std::string> objects = matches(pdf, R"(BT([\s\S]*?)ET)");
    ASSERT_FALSE(objects.empty());
    const std::string& text = objects.front();
    SCOPED_TRACE(text);

    // Moves: none short of smallestMove, exactly smallestMove past it (to the right: negative),
    // farMove and sameBaseline give text positions of their own.
    const std::vector<std::string> arrays = matches(text, R"(\[([^\]]*)\]\s*TJ)");
    ASSERT_FALSE(arrays.empty());
    EXPECT_EQ(movesOf(arrays.front()), std::vector<long>{-writer.smallestMove});
    EXPECT_EQ(countOf(text, R"(\bTd\b)"), 2u);
    // The call that goes on writes no text matrix; the nudged one does.
    EXPECT_EQ(countOf(text, R"(\bTm\b)"), 2u);

    // Widths: the advance in em times widthUnits, cut.
    std::vector<long> widths;
    for (const std::string& list : matches(pdf, R"(/Widths\s*\[([^\]]*)\])")) {
        std::istringstream in(list);
        for (double w; in >> w;) widths.push_back(std::lround(w));
    }
    for (const std::string& list : matches(pdf, R"(/W\s*\[([\s\S]*?\])\s*\])")) {
        std::istringstream in(std::regex_replace(list, std::regex(R"([\[\]])"), " "));
        for (double w; in >> w;) widths.push_back(std::lround(w));
    }
    EXPECT_NE(std::find(widths.begin(), widths.end(), widthOf(a)), widths.end());
    EXPECT_NE(std::find(widths.begin(), widths.end(), widthOf(b)), widths.end());
    EXPECT_EQ(std::find(widths.begin(), widths.end(), widthOf(a) + 1), widths.end());
    EXPECT_NEAR(cairo_pdf_text::pdfWidth(stored[a], face->unitsPerEm()) * writer.widthUnits, widthOf(a), 1e-9);

    // Texts: the first text of the ligature glyph is its map entry, the later one an ActualText
    // span; 'a', drawn without text, takes its character from the map of the face.
    std::vector<std::string> maps = matches(pdf, R"(beginbfchar([\s\S]*?)endbfchar)");
    for (const std::string& m : matches(pdf, R"(beginbfrange([\s\S]*?)endbfrange)")) maps.push_back(m);
    const auto hasEntry = [](const std::string& map, const std::string& entry) {
        return std::regex_search(map, std::regex(entry, std::regex::icase));
    };
    const auto ligatureMap = std::find_if(maps.begin(), maps.end(), [&](const std::string& m) { return hasEntry(m, "<00660069>"); });
    ASSERT_NE(ligatureMap, maps.end());
    EXPECT_FALSE(hasEntry(*ligatureMap, "<fb01>"));
    EXPECT_EQ(std::count_if(maps.begin(), maps.end(), [&](const std::string& m) { return hasEntry(m, "<fb01>"); }), 1);
    EXPECT_NE(pdf.find("/ActualText"), std::string::npos);
    const std::string read = test::runTool({"pdftotext", path.string(), "-"});
    EXPECT_NE(read.find("\uFB01"), std::string::npos) << read;
    EXPECT_NE(read.find("fi"), std::string::npos) << read;
}

}  // namespace
}  // namespace kn

// Writing laid-out pages to PDF against Cairo: a continuous text of 92,000 characters (about 1,000
// lines of 90 characters, 15 pages of 65 lines at 10 pt) drawn through the canvas into a PDF file, compared with Cairo drawing the same
// glyphs, given at the same places, with cairo_show_glyphs into a PDF surface. Target: at most 1.7
// times the reference. The reference does less than ours: it writes no text for its glyphs, and
// Cairo's writer leaves out every move under three thousandths of an em, so its glyphs drift from
// their places (up to 0.57 pt over a line), where ours stay within 0.0095 pt of them. Also pages
// per second into a raster at preview scale (no reference).
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <random>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/text/text_font.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn::text;

const kn::Size pageSize{595, 842};
constexpr double kMargin = 40;
constexpr double kFontSize = 10;
constexpr size_t kPages = 20;  // at most: the text fills 15

// Random prose of words of 1 to 10 letters.
std::u16string prose(size_t length) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> wordLength(1, 10);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    while (text.size() < length) {
        for (int i = wordLength(random); i > 0; --i) text.push_back(static_cast<char16_t>(u'a' + letter(random)));
        text.push_back(u' ');
    }
    return text;
}

// The lines of a long text laid out at the page's width, page by page.
struct Pages {
    std::unique_ptr<TextLayout> layout;
    std::vector<std::vector<std::pair<const TextLineFragment*, double>>> pages;  // lines and their tops
};

Pages layOutPages() {
    Pages pages;
    TextAttributes attributes;
    attributes.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), kFontSize);
    pages.layout = std::make_unique<TextLayout>(AttributedString(prose(kPages * 50 * 92), attributes),
                                                TextContainer{{pageSize.width - 2 * kMargin, 1e9}});
    const double height = pageSize.height - 2 * kMargin;
    pages.layout->enumerateLayoutFragments([&](TextLayoutFragment& fragment) {
        double top = 0;
        pages.pages.emplace_back();
        for (const auto& line : fragment.textLineFragments()) {
            const double lineTop = fragment.layoutFragmentFrame().origin.y + line.typographicBounds().origin.y;
            if (lineTop + line.typographicBounds().size.height - top > height) {
                if (pages.pages.size() == kPages) break;
                pages.pages.emplace_back();
                top = lineTop;
            }
            pages.pages.back().push_back({&line, lineTop - top});
        }
        return true;
    });
    return pages;
}

// Ours: the canvas of a PDF document, its origin at the bottom left, turned so that y runs down.
void writeWithCanvas(const Pages& pages, const std::filesystem::path& path) {
    kn::PdfDocument document(path);
    for (const auto& page : pages.pages) {
        kn::Canvas& canvas = document.beginPage(pageSize);
        canvas.saveGState();
        canvas.translateBy(kMargin, pageSize.height - kMargin);
        canvas.scaleBy(1, -1);
        for (const auto& [line, top] : page) line->draw(canvas, {line->typographicOrigin().x, top});
        canvas.restoreGState();
    }
    document.close();
}

// The reference: the same glyphs with cairo_show_glyphs, one call per run, in a Cairo PDF surface
// (no text; the glyphs lie where Cairo's rounding of their moves puts them).
void writeWithCairo(const Pages& pages, const std::filesystem::path& path, cairo_font_face_t* face) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pageSize.width, pageSize.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, kFontSize);
    std::vector<cairo_glyph_t> glyphs;
    for (const auto& page : pages.pages) {
        for (const auto& [line, top] : page) {
            const double x = kMargin + line->typographicOrigin().x;
            const double baseline = kMargin + top + line->baselineOffset();
            for (const auto& run : line->runs()) {
                glyphs.clear();
                for (size_t g = 0; g < run.glyphs.size(); ++g) {
                    glyphs.push_back({run.glyphs[g], x + run.positions[g].x, baseline - run.positions[g].y});
                }
                cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            }
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
}

void pdfOfLaidOutPages(benchmark::State& state) {
    const Pages pages = layOutPages();
    const kn::test::TemporaryFolder folder;
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    FT_Init_FreeType(&library);
    FT_New_Face(library, kn::test::dejaVuPath("DejaVuSans.ttf").c_str(), 0, &ftFace);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    kn::bench::compare(
        state, 1.7, [&] { writeWithCanvas(pages, folder / "ours.pdf"); },
        [&] { writeWithCairo(pages, folder / "cairo.pdf", face); });
    cairo_font_face_destroy(face);
    FT_Done_Face(ftFace);
    FT_Done_FreeType(library);
    state.counters["pages"] = static_cast<double>(pages.pages.size());
    state.counters["oursKiB"] = static_cast<double>(std::filesystem::file_size(folder / "ours.pdf")) / 1024;
    state.counters["cairoKiB"] = static_cast<double>(std::filesystem::file_size(folder / "cairo.pdf")) / 1024;
}
BENCHMARK(pdfOfLaidOutPages)->Unit(benchmark::kMillisecond)->Iterations(21);

// A page of 2,000 glyphs (50 lines of 40) into a raster at preview scale.
void rasterPages(benchmark::State& state) {
    const auto file = kn::FontFile::open(kn::test::dejaVuPath("DejaVuSans.ttf"));
    const kn::Font font = *file->font(0, 10);
    const std::string line = "Sphinx of black quartz, judge my vow 012";  // 40 characters
    std::vector<kn::GlyphRun> runs;
    for (int row = 0; row < 50; ++row) {
        kn::GlyphRun run(font);
        run.text = line;
        double x = 40;
        for (size_t i = 0; i < line.size(); ++i) {
            const kn::GlyphID glyph = font.glyphForCharacter(static_cast<unsigned char>(line[i]));
            run.glyphs.push_back(glyph);
            run.positions.push_back({x, 800.0 - row * 15});
            run.clusters.push_back(static_cast<uint32_t>(i));
            x += font.advance(glyph);
        }
        runs.push_back(std::move(run));
    }
    for (auto _ : state) {
        kn::RasterSurface surface(pageSize, 2, kn::Color::white());
        for (const auto& run : runs) surface.canvas().drawGlyphs(run);
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(rasterPages)->Unit(benchmark::kMillisecond);

}  // namespace

// Pages per second for a page of 2,000 glyphs (50 lines of 40) drawn through the canvas, to a PDF
// file and to a raster at preview scale.
#include <benchmark/benchmark.h>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "tests/support/test_support.hpp"

namespace {

const kn::Size pageSize{595, 842};

std::vector<kn::GlyphRun> pageOfGlyphs() {
    const auto file = kn::FontFile::open(kn::test::dejaVuPath("DejaVuSans.ttf"));
    const kn::Font font = *file->font(0, 10);
    const std::string line = "Sphinx of black quartz, judge my vow 012";  // 40 characters
    std::vector<kn::GlyphRun> runs;
    for (int row = 0; row < 50; ++row) {
        kn::GlyphRun run(font);
        run.text = line.substr(0, 40);
        double x = 40;
        for (size_t i = 0; i < 40; ++i) {
            const kn::GlyphID glyph = font.glyphForCharacter(static_cast<unsigned char>(line[i]));
            run.glyphs.push_back(glyph);
            run.positions.push_back({x, 800.0 - row * 15});
            run.clusters.push_back(static_cast<uint32_t>(i));
            x += font.advance(glyph);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

void drawPage(kn::Canvas& canvas, const std::vector<kn::GlyphRun>& runs) {
    for (const auto& run : runs) canvas.drawGlyphs(run);
}

void pdfPages(benchmark::State& state) {
    const auto runs = pageOfGlyphs();
    const kn::test::TemporaryFolder folder;
    for (auto _ : state) {
        kn::PdfDocument document(folder / "page.pdf");
        drawPage(document.beginPage(pageSize), runs);
        document.close();
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void rasterPages(benchmark::State& state) {
    const auto runs = pageOfGlyphs();
    for (auto _ : state) {
        kn::RasterSurface surface(pageSize, 2, kn::Color::white());
        drawPage(surface.canvas(), runs);
        benchmark::DoNotOptimize(surface.data());
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(pdfPages)->Unit(benchmark::kMillisecond);
BENCHMARK(rasterPages)->Unit(benchmark::kMillisecond);

}  // namespace

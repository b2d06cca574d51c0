// The PDF export with the application's own layout engine: a mixed proof of 50 pages (each text
// layout, a glyph grid and an image) exported to a temporary folder; reports pages per second and
// the time of the 50 pages (target: under 2 s).
//
// Reference, in the same run: the exported pages drawn once as vectors into Cairo recording
// surfaces, then replayed into a Cairo PDF surface, a plain writer of the same glyphs, images and
// paths. It does less than the export: it lays nothing out (no text, headers or grid cells), and
// Cairo's writer moves its glyphs by its own rounding, where the export keeps them at their
// places. Target: at most 2.2 times the plain writer's time. Both are timed by the processor time
// of the whole process, since the export lays text out on the layout coordinator's own thread; the
// 50 pages' time is also given by the wall clock.
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/export/layout_engine_export.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/proof/proof.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kMaximumRatio = 2.2;

std::string longText(int sentences) {
    std::string text;
    for (int i = 0; i < sentences; ++i) text += "Sphinx of black quartz, judge my vow. The five boxing wizards jump quickly. ";
    return text;
}

// A photograph-like picture for the image section: a colour gradient.
fs::path writeImage(const fs::path& folder) {
    const auto path = folder / "bench-image.png";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 640, 480);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.3, 0.1);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.4, 0.9);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

fs::path writeProof(const fs::path& folder) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::string text = longText(165);
    const std::string sections =
        R"({"active": true, "name": "Simple", "layout": "simple", "design": {}, "content": {"recipe": {"textInput": ")" +
        text + R"("}}},
        {"active": true, "name": "Waterfall", "layout": "waterfall", "design": {}, "content": {"recipe": {"textInput": "Hamburgefonstiv"}}},
        {"active": true, "name": "Columns", "layout": "columns", "design": {}, "content": {"recipe": {"textInput": ")" +
        text + R"("}}},
        {"active": true, "name": "Styles", "layout": "styleComparison", "design": {}, "content": {"recipe": {"textInput": "Handgloves 0123456789"}}},
        {"active": true, "name": "Image", "layout": "image", "design": {"opacity": 60}, "content": {"image": {"file": ")" +
        writeImage(folder).string() + R"(", "pages": "all"}}},
        {"active": true, "name": "Grid", "layout": "glyphGrid", "design": {}, "content": "allGlyphs"})";
    const std::string proof = R"({"info": {"version": "5.3.1"}, "sections": [)" + sections +
                              R"(], "settings": {"units": {"layout": "in", "typography": "pt"},
        "pageSize": {"width": 792, "height": 612}, "labels": {"fontSize": 9, "font": "AvenirNext-Regular", "currentFont": true}},
        "fonts": {"default": 0, "styles": [{"active": true, "filePath": ")" +
                              dejavu + R"(DejaVuSans.ttf"}, {"active": true, "filePath": ")" + dejavu +
                              R"(DejaVuSans-Bold.ttf"}]}})";
    const auto path = folder / "bench.knproof";
    std::ofstream(path) << proof;
    return path;
}

// The processor time of the whole process, all threads, in milliseconds: the load of a shared
// machine does not count, the layout coordinator's thread does.
double processMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing {
    double processor = 0;  // milliseconds
    double wall = 0;       // milliseconds
};

template <class Work>
Timing timingOf(Work&& work) {
    const double processor = processMilliseconds();
    const auto wall = std::chrono::steady_clock::now();
    work();
    return {processMilliseconds() - processor,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count()};
}

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct RecordedPage {
    Surface surface;
    kn::Size size;
};

// Every page of the PDF drawn as vectors into a recording surface of its own.
std::vector<RecordedPage> recordPages(const fs::path& pdf) {
    const auto file = kn::PdfFile::open(pdf);
    std::vector<RecordedPage> pages;
    for (int index = 0; index < file->pageCount(); ++index) {
        const kn::Size size = file->mediaBox(index)->size;
        const cairo_rectangle_t extents{0, 0, size.width, size.height};
        Surface surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
        cairo_t* cr = cairo_create(surface.get());
        {
            kn::Canvas canvas(cr, kn::AffineTransform{1, 0, 0, -1, 0, size.height});
            file->drawPage(index, canvas);
        }
        cairo_destroy(cr);
        pages.push_back({std::move(surface), size});
    }
    return pages;
}

// The plain writer: the recorded pages replayed into a Cairo PDF file.
void replayIntoPdf(const std::vector<RecordedPage>& pages, const fs::path& path) {
    Surface pdf(cairo_pdf_surface_create(path.c_str(), pages.front().size.width, pages.front().size.height));
    cairo_t* cr = cairo_create(pdf.get());
    for (const auto& page : pages) {
        cairo_pdf_surface_set_size(pdf.get(), page.size.width, page.size.height);
        cairo_set_source_surface(cr, page.surface.get(), 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf.get());
}

void BM_LayoutEngineExport(benchmark::State& state) {
    const auto folder = fs::temp_directory_path() / "kn-layout-export-bench";
    fs::create_directories(folder);
    // The copy an export run hands the engine: active sections, fonts with their information reloaded.
    kn::Proof document = kn::proof_document::read(writeProof(folder));
    const kn::Proof proof = kn::proof_export_run::makeExportCopy(document, kn::ExportEngine::app);
    kn::LayoutEngineExportOptions options;
    options.exportFolder = folder;

    // The reference's pages come from a first export, which also warms the caches.
    const auto first = kn::exportWithLayoutEngine(proof, options);
    if (first.exportedFiles.empty()) {
        state.SkipWithError("the export wrote no PDF");
        return;
    }
    const auto recorded = recordPages(first.exportedFiles.front());
    const fs::path plainPdf = folder / "plain.pdf";

    std::vector<double> ours;
    std::vector<double> oursWall;
    std::vector<double> reference;
    int64_t pages = 0;
    for (auto _ : state) {
        const Timing export_ = timingOf([&] {
            const auto result = kn::exportWithLayoutEngine(proof, options);
            pages += result.pageCounts.empty() ? 0 : result.pageCounts.front();
        });
        ours.push_back(export_.processor);
        oursWall.push_back(export_.wall);
        reference.push_back(timingOf([&] { replayIntoPdf(recorded, plainPdf); }).processor);
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), kMaximumRatio);
    const double pagesPerExport = static_cast<double>(pages) / static_cast<double>(state.iterations());
    state.counters["pages"] = pagesPerExport;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    // The time of 50 pages by the wall clock, in milliseconds.
    state.counters["wallMsPer50Pages"] = pagesPerExport > 0 ? kn::bench::median(oursWall) * 50 / pagesPerExport : 0;
    state.counters["wallMsPer50PagesTarget"] = 2000;
    fs::remove_all(folder);
}
BENCHMARK(BM_LayoutEngineExport)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace

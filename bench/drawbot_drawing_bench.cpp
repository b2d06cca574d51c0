// Pages per second for a drawing of 50 pages of 400 shapes and one image each, saved as a PDF: once
// through the drawBot stand-in in an embedded interpreter, once through Canvas and PdfDocument from
// C++. Prints the stand-in's time over the C++ time (target: at most 1.5).
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/images/raster_image.hpp"
#include "tests/support/test_support.hpp"

namespace py = pybind11;

namespace {

constexpr int kPages = 50;
constexpr int kShapes = 400;

struct Timing {
    double seconds = 0;
    long runs = 0;
    double perRun() const { return runs ? seconds / static_cast<double>(runs) : 0; }
};
Timing canvasTiming, drawBotTiming;

// A 200 × 150 pixel image in the portable pixmap format, which every image reader knows.
void writeImage(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n200 150\n255\n";
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) out << static_cast<char>(x) << static_cast<char>(y) << static_cast<char>(128);
}

// Shape i of a page: a rectangle, an oval, a line or a closed path, in changing colours.
void canvasPage(kn::Canvas& canvas, const kn::RasterImage& image) {
    for (int i = 0; i < kShapes; ++i) {
        const double x = (i % 20) * 29.0, y = (i / 20) * 40.0;
        canvas.setFillColor(kn::Color::rgb((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 1));
        switch (i % 4) {
        case 0: canvas.fillRect({x, y, 20, 30}); break;
        case 1: canvas.fillEllipse({x, y, 20, 30}); break;
        case 2:
            canvas.setStrokeColor(kn::Color::black());
            canvas.setLineWidth(1);
            canvas.moveTo({x, y});
            canvas.addLineTo({x + 20, y + 30});
            canvas.strokePath();
            break;
        default:
            canvas.moveTo({x, y});
            canvas.addLineTo({x + 20, y});
            canvas.addLineTo({x + 10, y + 30});
            canvas.closePath();
            canvas.fillPath();
        }
    }
    canvas.drawImage(image, {100, 100, 200, 150});
}

void canvasDrawing(benchmark::State& state) {
    const kn::test::TemporaryFolder folder;
    writeImage(folder / "image.ppm");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto image = kn::RasterImage::load(folder / "image.ppm");
        kn::PdfDocument document(folder / "canvas.pdf");
        for (int page = 0; page < kPages; ++page) canvasPage(document.beginPage({595, 842}), image);
        document.close();
        canvasTiming.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++canvasTiming.runs;
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages),
                                                   benchmark::Counter::kIsRate);
}

const char* const kDrawBotDrawing = R"(
def drawing(imagePath, pdfPath, pages, shapes):
    newDrawing()
    for page in range(pages):
        newPage(595, 842)
        for i in range(shapes):
            x, y = (i % 20) * 29.0, (i // 20) * 40.0
            fill((i % 7) / 7, (i % 5) / 5, (i % 3) / 3)
            kind = i % 4
            if kind == 0:
                rect(x, y, 20, 30)
            elif kind == 1:
                oval(x, y, 20, 30)
            elif kind == 2:
                stroke(0)
                line((x, y), (x + 20, y + 30))
                stroke(None)
            else:
                path = BezierPath()
                path.moveTo((x, y))
                path.lineTo((x + 20, y))
                path.lineTo((x + 10, y + 30))
                path.closePath()
                drawPath(path)
        image(imagePath, (100, 100))
    saveImage(pdfPath)
    endDrawing()
)";

void drawBotDrawing(benchmark::State& state) {
    const kn::test::TemporaryFolder folder;
    writeImage(folder / "image.ppm");
    py::module_::import("sys").attr("path").attr("insert")(0, KN_STANDINS_DIR);
    py::dict scope;
    py::exec("from drawBot import *", scope);
    py::exec(kDrawBotDrawing, scope);
    const py::object drawing = scope["drawing"];
    const std::string image = (folder / "image.ppm").string(), pdf = (folder / "drawbot.pdf").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawing(image, pdf, kPages, kShapes);
        drawBotTiming.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++drawBotTiming.runs;
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPages),
                                                   benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(canvasDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(drawBotDrawing)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    py::scoped_interpreter interpreter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (canvasTiming.runs && drawBotTiming.runs) {
        std::printf("drawBot: %.1f pages/s, Canvas and PdfDocument: %.1f pages/s, drawBot time / C++ time: %.2f\n",
                    kPages / drawBotTiming.perRun(), kPages / canvasTiming.perRun(),
                    drawBotTiming.perRun() / canvasTiming.perRun());
    }
    return 0;
}

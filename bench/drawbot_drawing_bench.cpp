// A drawing of 50 pages of 400 shapes and one image each, saved as a PDF: through the drawBot
// stand-in in an embedded interpreter (ours) and through Canvas and PdfDocument from C++ (the
// reference), timed in the same run; target: the stand-in within 1.5 times the C++ time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/bench_reference.hpp"
#include "bench/embedded_drawbot.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/images/raster_image.hpp"
#include "tests/support/test_support.hpp"

namespace py = pybind11;

namespace {

constexpr int kPages = 50;
constexpr int kShapes = 400;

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

void canvasDrawing(const std::filesystem::path& imagePath, const std::filesystem::path& pdfPath) {
    const auto image = kn::RasterImage::load(imagePath);
    kn::PdfDocument document(pdfPath);
    for (int page = 0; page < kPages; ++page) canvasPage(document.beginPage({595, 842}), image);
    document.close();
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

void drawingOfShapes(benchmark::State& state) {
    const kn::test::TemporaryFolder folder;
    writeImage(folder / "image.ppm");
    const py::object drawing = kn::bench::drawBotScope(kDrawBotDrawing)["drawing"];
    const std::string image = (folder / "image.ppm").string(), pdf = (folder / "drawbot.pdf").string();
    kn::bench::compare(
        state, 1.5, [&] { drawing(image, pdf, kPages, kShapes); },
        [&] { canvasDrawing(folder / "image.ppm", folder / "canvas.pdf"); });
    state.counters["pages"] = kPages;
}

}  // namespace

BENCHMARK(drawingOfShapes)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) { return kn::bench::runWithInterpreter(argc, argv); }

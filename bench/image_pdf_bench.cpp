// A photograph in a PDF: a 1200 x 800 JPEG file (about 150 KB) read and drawn on a page through
// the canvas, against plain Cairo handing the same file to its PDF writer as the image's JPEG data
// (without decoding it; ours decodes it for the rasters and previews that draw its pixels). Target:
// the PDF within the JPEG file's size plus 20 KB ("pdfOverJpegKB"); the times are shown for what
// they add.
#include <benchmark/benchmark.h>

#include <cairo-pdf.h>

#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_reference.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/images/raster_image.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Gradients and circles at quality 90, so that it compresses as pictures do.
fs::path photograph(const fs::path& folder) {
    const fs::path path = folder / "photograph.jpg";
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 800);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(240, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 120; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
        painter.drawEllipse(QPoint((i * 997) % 1200, (i * 613) % 800), 10 + i % 60, 10 + i % 45);
    }
    painter.end();
    QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return path;
}

void pdfOfAJpegPhotograph(benchmark::State& state) {
    const kn::test::TemporaryFolder folder;
    const fs::path jpeg = photograph(folder.path());
    const fs::path ours = folder / "ours.pdf", reference = folder / "cairo.pdf";
    kn::bench::compare(
        state, 0,
        [&] {
            const kn::RasterImage image = kn::RasterImage::load(jpeg);
            kn::PdfDocument document(ours);
            document.beginPage({image.pointWidth(), image.pointHeight()})
                .drawImage(image, {0, 0, image.pointWidth(), image.pointHeight()});
            document.close();
        },
        [&] {
            std::ifstream in(jpeg, std::ios::binary);
            const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1200, 800);
            cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(data.data()),
                                        data.size(), nullptr, nullptr);
            cairo_surface_t* pdf = cairo_pdf_surface_create(reference.c_str(), 1200, 800);
            cairo_t* cr = cairo_create(pdf);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_finish(pdf);
            cairo_surface_destroy(pdf);
            cairo_surface_destroy(image);
        });
    const double jpegBytes = double(fs::file_size(jpeg));
    state.counters["jpegKB"] = jpegBytes / 1024;
    state.counters["pdfKB"] = double(fs::file_size(ours)) / 1024;
    state.counters["pdfOverJpegKB"] = (double(fs::file_size(ours)) - jpegBytes) / 1024;
    state.counters["pdfOverJpegKBTarget"] = 20;
}
BENCHMARK(pdfOfAJpegPhotograph)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

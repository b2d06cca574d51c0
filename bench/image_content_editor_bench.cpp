// The image content editor's first reading and display of its file: a 6000 x 4000 JPEG (target
// under 250 ms; the reference reads the JPEG whole with QImageReader) and a PDF of 200 pages with
// all pages selected (target under 80 ms, and at most 2.5 times the reference, which opens the PDF
// with poppler and counts its pages: it shows no editor and draws no page, as the row's name says).
// Each iteration makes a new editor, shows it, lets it read the file and paints it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/content/ui/image_content_editor.hpp"
#include "app/runtime/state.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& benchFolder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("kn-image-editor-bench-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// A photograph-like JPEG of 6000 x 4000 pixels: gradients and circles, so that it compresses as
// pictures do.
const fs::path& largeJpeg() {
    static const fs::path file = [] {
        const fs::path path = benchFolder() / "large.jpg";
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(30, 80, 160));
        gradient.setColorAt(1, QColor(240, 200, 90));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 300; ++i) {
            painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
            painter.drawEllipse(QPoint((i * 997) % 6000, (i * 613) % 4000), 40 + i % 200, 40 + i % 150);
        }
        painter.end();
        QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
        writer.setQuality(90);
        writer.write(image);
        return path;
    }();
    return file;
}

// 200 A4 pages, each with a black bar.
const fs::path& longPdf() {
    static const fs::path file = [] {
        const fs::path path = benchFolder() / "long.pdf";
        kn::PdfDocument pdf(path);
        for (int page = 0; page < 200; ++page) {
            kn::Canvas& canvas = pdf.beginPage(kn::Size{595, 842});
            canvas.setFillColor(kn::Color::black());
            canvas.fillRect(kn::Rect(50, 50, 495, 20 + page % 40));
        }
        pdf.close();
        return path;
    }();
    return file;
}

// Makes the editor over the file, shows it, runs the event loop until the file has been read and
// paints the window.
void showEditor(const fs::path& file) {
    QWidget host;
    kn::ui::State<kn::SingleImageContent> image(kn::SingleImageContent{.file = kn::LinkedFile{file}});
    auto* editor = new kn::content::ImageContentEditor(image.binding(), &host);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(editor);
    host.resize(320, 420);
    host.show();
    while (!editor->facts().imageNativeDimensions) QApplication::processEvents();
    benchmark::DoNotOptimize(host.grab());
}

void largeJpegFirstReading(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const fs::path& file = largeJpeg();
    kn::bench::compare(
        state, 1.5, [&] { showEditor(file); },
        [&] {
            QImageReader reader(QString::fromStdString(file.string()));
            benchmark::DoNotOptimize(reader.read());
        });
    state.counters["target_ms"] = 250;
}
BENCHMARK(largeJpegFirstReading)->Unit(benchmark::kMillisecond)->Iterations(8);

void longPdfFirstReadingAgainstOpeningWithoutShowingOrDrawing(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const fs::path& file = longPdf();
    kn::bench::compare(
        state, 2.5, [&] { showEditor(file); }, [&] { benchmark::DoNotOptimize(kn::PdfFile::open(file)->pageCount()); });
    state.counters["target_ms"] = 80;
}
BENCHMARK(longPdfFirstReadingAgainstOpeningWithoutShowingOrDrawing)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

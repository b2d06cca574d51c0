// 10,000 characters set into a 500 × 700 point box, 200 times: through the drawBot stand-in's
// textBox in an embedded interpreter, and through kn::text::TextFrame from C++, each into a new page
// of a PDF. Prints the stand-in's time over the text layer's (target: at most 1.5).
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/text/text_frame.hpp"
#include "tests/support/test_support.hpp"

namespace py = pybind11;

namespace {

constexpr int kSettings = 200;
constexpr kn::Size kPage{595, 842};

struct Timing {
    double seconds = 0;
    long runs = 0;
    double perRun() const { return runs ? seconds / static_cast<double>(runs) : 0; }
};
Timing frameTiming, drawBotTiming;

std::string sampleText() {
    const std::string words[] = {"proof ", "of ", "type ", "hamburgefonstiv ", "the ", "quick ", "brown ",
                                 "fox ", "jumps ", "over ", "lazy ", "dogs. ", "Sphinx ", "quartz\n"};
    std::string text;
    for (size_t i = 0; text.size() < 10'000; ++i) text += words[(i * 7 + i / 3) % 14];
    return text.substr(0, 10'000);
}

void textFrame(benchmark::State& state) {
    const auto attributes = [] {
        kn::text::TextAttributes a;
        a.font = kn::text::font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 10);
        return a;
    }();
    const std::string text = sampleText();
    const kn::test::TemporaryFolder folder;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kn::PdfDocument document(folder / "frames.pdf");
        for (int i = 0; i < kSettings; ++i) {
            const kn::text::TextFrame frame(kn::text::AttributedString::fromUtf8(text, attributes),
                                            kn::Rect(50, 50, 500, 700));
            frame.draw(document.beginPage(kPage));
            benchmark::DoNotOptimize(frame.visibleStringRange());
        }
        document.close();
        frameTiming.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frameTiming.runs;
    }
}

void drawBotTextBox(benchmark::State& state) {
    py::module_::import("sys").attr("path").attr("insert")(0, KN_STANDINS_DIR);
    py::dict scope;
    py::exec("from drawBot import *", scope);
    py::exec(R"(
def setting(txt, times, path):
    newDrawing()
    for _ in range(times):
        newPage(595, 842)
        font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10)
        textBox(txt, (50, 50, 500, 700))
    saveImage(path)
    endDrawing()
)", scope);
    const py::object setting = scope["setting"];
    const py::str text(sampleText());
    const kn::test::TemporaryFolder folder;
    const std::string pdf = (folder / "drawbot.pdf").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        setting(text, kSettings, pdf);
        drawBotTiming.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++drawBotTiming.runs;
    }
}

}  // namespace

BENCHMARK(textFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(drawBotTextBox)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    py::scoped_interpreter interpreter;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (frameTiming.runs && drawBotTiming.runs) {
        std::printf("drawBot textBox: %.1f ms, TextFrame: %.1f ms for %d settings, drawBot time / C++ time: %.2f\n",
                    drawBotTiming.perRun() * 1000, frameTiming.perRun() * 1000, kSettings,
                    drawBotTiming.perRun() / frameTiming.perRun());
    }
    return 0;
}

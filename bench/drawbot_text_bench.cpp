// 10,000 characters set into a 500 × 700 point box, 200 times, each into a new page of a PDF:
// through the drawBot stand-in's textBox in an embedded interpreter (ours) and through
// kn::text::TextFrame from C++ (the reference); target: the stand-in within 1.5 times the text layer.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_reference.hpp"
#include "bench/embedded_drawbot.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/text/text_frame.hpp"
#include "tests/support/test_support.hpp"

namespace py = pybind11;

namespace {

constexpr int kSettings = 200;
constexpr kn::Size kPage{595, 842};

std::string sampleText() {
    const std::string words[] = {"proof ", "of ", "type ", "hamburgefonstiv ", "the ", "quick ", "brown ",
                                 "fox ", "jumps ", "over ", "lazy ", "dogs. ", "Sphinx ", "quartz\n"};
    std::string text;
    for (size_t i = 0; text.size() < 10'000; ++i) text += words[(i * 7 + i / 3) % 14];
    return text.substr(0, 10'000);
}

void textFrames(const std::string& text, const std::filesystem::path& path) {
    kn::text::TextAttributes attributes;
    attributes.font = kn::text::font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 10);
    kn::PdfDocument document(path);
    for (int i = 0; i < kSettings; ++i) {
        const kn::text::TextFrame frame(kn::text::AttributedString::fromUtf8(text, attributes),
                                        kn::Rect(50, 50, 500, 700));
        frame.draw(document.beginPage(kPage));
        benchmark::DoNotOptimize(frame.visibleStringRange());
    }
    document.close();
}

void settingsOfTenThousandCharacters(benchmark::State& state) {
    const py::object setting = kn::bench::drawBotScope(R"(
def setting(txt, times, path):
    newDrawing()
    for _ in range(times):
        newPage(595, 842)
        font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10)
        textBox(txt, (50, 50, 500, 700))
    saveImage(path)
    endDrawing()
)")["setting"];
    const std::string text = sampleText();
    const py::str pythonText(text);
    const kn::test::TemporaryFolder folder;
    const std::string pdf = (folder / "drawbot.pdf").string();
    kn::bench::compare(
        state, 1.5, [&] { setting(pythonText, kSettings, pdf); }, [&] { textFrames(text, folder / "frames.pdf"); });
    state.counters["settings"] = kSettings;
}

}  // namespace

BENCHMARK(settingsOfTenThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return kn::bench::runWithInterpreter(argc, argv); }

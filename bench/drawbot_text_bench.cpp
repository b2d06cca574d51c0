// 200 different texts of 10,000 characters, each set into a 500 × 700 point box on a new page of a
// PDF (different texts, so that no setting can reuse the layout of the one before): through the drawBot stand-in's textBox in an embedded interpreter (ours) and through
// kn::text::TextFrame from C++ (the reference); target: the stand-in within 1.5 times the text layer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "bench/embedded_drawbot.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/text/text_frame.hpp"
#include "tests/support/test_support.hpp"

namespace py = pybind11;

namespace {

constexpr size_t kSettings = 200;
constexpr kn::Size kPage{595, 842};

// The texts: the same words in another order for each.
std::vector<std::string> sampleTexts() {
    const std::string words[] = {"proof ", "of ", "type ", "hamburgefonstiv ", "the ", "quick ", "brown ",
                                 "fox ", "jumps ", "over ", "lazy ", "dogs. ", "Sphinx ", "quartz\n"};
    std::vector<std::string> texts;
    for (size_t setting = 0; setting < kSettings; ++setting) {
        std::string text;
        for (size_t i = 0; text.size() < 10'000; ++i) text += words[(i * 7 + i / 3 + setting * (i % 5 + 1)) % 14];
        texts.push_back(text.substr(0, 10'000));
    }
    return texts;
}

void textFrames(const std::vector<std::string>& texts, const std::filesystem::path& path) {
    kn::text::TextAttributes attributes;
    attributes.font = kn::text::font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 10);
    kn::PdfDocument document(path);
    for (const auto& text : texts) {
        const kn::text::TextFrame frame(kn::text::AttributedString::fromUtf8(text, attributes),
                                        kn::Rect(50, 50, 500, 700));
        frame.draw(document.beginPage(kPage));
        benchmark::DoNotOptimize(frame.visibleStringRange());
    }
    document.close();
}

void settingsOfTenThousandCharacters(benchmark::State& state) {
    const py::object setting = kn::bench::drawBotScope(R"(
def setting(texts, path):
    newDrawing()
    for txt in texts:
        newPage(595, 842)
        font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10)
        textBox(txt, (50, 50, 500, 700))
    saveImage(path)
    endDrawing()
)")["setting"];
    const std::vector<std::string> texts = sampleTexts();
    py::list pythonTexts;
    for (const auto& text : texts) pythonTexts.append(py::str(text));
    const kn::test::TemporaryFolder folder;
    const std::string pdf = (folder / "drawbot.pdf").string();
    kn::bench::compare(
        state, 1.5, [&] { setting(pythonTexts, pdf); }, [&] { textFrames(texts, folder / "frames.pdf"); });
    state.counters["settings"] = static_cast<double>(kSettings);
}

}  // namespace

BENCHMARK(settingsOfTenThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return kn::bench::runWithInterpreter(argc, argv); }

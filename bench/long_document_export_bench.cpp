// The PDF export of a long linked document with the application's own layout engine: a simple
// section showing a plain text document of 250 KB, 500 KB, 1 MB, 2 MB and 4 MB, one row per size.
// Every continuation page takes only the text it can need, so the export's time grows in
// proportion to the document's length.
//
// Reference, in the same run: reading the same document's text (the document text extraction
// that the export's text cache calls). Both grow linearly, so the ratio stays the same from row
// to row; the target is the highest ratio expected of the 250 KB row with some room, which a
// quadratic export exceeds from 1 MB on. Both are timed by the processor time of the whole
// process, since the export lays text out on the layout coordinator's own thread.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/content/document_content.hpp"
#include "app/export/layout_engine_export.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/proof/proof.hpp"
#include "bench/bench_reference.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kMaximumRatio = 2500;

double processMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <class Work>
double processMillisecondsOf(Work&& work) {
    const double start = processMilliseconds();
    work();
    return processMilliseconds() - start;
}

// Lines of twelve words drawn from a few, to the byte count.
std::string documentText(size_t bytes) {
    static const char* const words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "Hamburgefonstiv", "quartz", "judge"};
    std::mt19937 random(5);
    std::string text;
    while (text.size() < bytes) {
        for (int i = 0; i < 12; ++i) text += std::string(i ? " " : "") + words[random() % 8];
        text += '\n';
    }
    text.resize(bytes);
    return text;
}

void BM_LongDocumentExportGrowingAsReadingItsText(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0)) * 1000;
    const auto folder = fs::temp_directory_path() / ("kn-long-document-bench-" + std::to_string(bytes));
    fs::create_directories(folder);
    const auto document = folder / "document.txt";
    std::ofstream(document, std::ios::binary) << documentText(bytes);
    const auto proofPath = folder / "long.knproof";
    std::ofstream(proofPath) << R"({"info": {"version": "5.3.1"}, "sections": [{"active": true, "name": "S",
        "layout": "simple", "design": {}, "content": {"recipe": {"document": {"file": ")" + document.string() +
                                    R"(", "interpretation": "text"}}}}],
        "settings": {"units": {"layout": "pt", "typography": "pt"}, "pageSize": {"width": 792, "height": 612}},
        "fonts": {"default": 0, "styles": [{"active": true, "filePath": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}]}})";
    kn::Proof read = kn::proof_document::read(proofPath);
    const kn::Proof proof = kn::proof_export_run::makeExportCopy(read, kn::ExportEngine::app);
    kn::LayoutEngineExportOptions options;
    options.exportFolder = folder;

    std::vector<double> ours;
    std::vector<double> reference;
    int64_t pages = 0;
    for (auto _ : state) {
        ours.push_back(processMillisecondsOf([&] {
            const auto result = kn::exportWithLayoutEngine(proof, options);
            pages = result.pageCounts.empty() ? 0 : result.pageCounts.front();
        }));
        reference.push_back(processMillisecondsOf([&] { benchmark::DoNotOptimize(kn::content::extractDocumentText(document)); }));
    }
    if (pages == 0) state.SkipWithError("the export wrote no pages");
    // The first iteration only warms the caches.
    ours.erase(ours.begin());
    reference.erase(reference.begin());
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), kMaximumRatio);
    state.counters["pages"] = static_cast<double>(pages);
    fs::remove_all(folder);
}
BENCHMARK(BM_LongDocumentExportGrowingAsReadingItsText)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

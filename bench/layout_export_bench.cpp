// The PDF export with the application's own layout engine: a mixed proof of some 60 pages (each
// text layout, a glyph grid and an image) exported to a temporary folder; reports pages per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/export/layout_engine_export.hpp"
#include "app/proof/proof.hpp"

namespace {

namespace fs = std::filesystem;

std::string longText() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Sphinx of black quartz, judge my vow. The five boxing wizards jump quickly. ";
    return text;
}

fs::path writeProof(const fs::path& folder) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const std::string text = longText();
    const std::string sections =
        R"({"active": true, "name": "Simple", "layout": "simple", "design": {}, "content": {"recipe": {"textInput": ")" +
        text + R"("}}},
        {"active": true, "name": "Waterfall", "layout": "waterfall", "design": {}, "content": {"recipe": {"textInput": "Hamburgefonstiv"}}},
        {"active": true, "name": "Columns", "layout": "columns", "design": {}, "content": {"recipe": {"textInput": ")" +
        text + R"("}}},
        {"active": true, "name": "Styles", "layout": "styleComparison", "design": {}, "content": {"recipe": {"textInput": "Handgloves 0123456789"}}},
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

void BM_LayoutEngineExport(benchmark::State& state) {
    const auto folder = fs::temp_directory_path() / "kn-layout-export-bench";
    fs::create_directories(folder);
    const kn::Proof proof = kn::proof_document::read(writeProof(folder));
    kn::LayoutEngineExportOptions options;
    options.exportFolder = folder;
    int64_t pages = 0;
    for (auto _ : state) {
        const auto result = kn::exportWithLayoutEngine(proof, options);
        pages += result.pageCounts.empty() ? 0 : result.pageCounts.front();
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
    state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
    fs::remove_all(folder);
}
BENCHMARK(BM_LayoutEngineExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

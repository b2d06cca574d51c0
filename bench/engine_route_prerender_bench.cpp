// Pre-rendering of glyph grid sections for the proof engine: three glyph grid sections of DejaVu
// Sans showing all glyphs, their first three pages each, drawn into temporary PDFs. Target: under
// 1 s with the lexicons built and the grids drawn in parallel. The one-thread row shows what the
// parallel work gains.
#include <benchmark/benchmark.h>

#include "app/export/grid_section_prerender.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Kind = DesignAttributeType;

Proof gridProof() {
    std::vector<ProofSection> sections;
    for (double size : {24.0, 36.0, 48.0}) {
        ProofSection section(LayoutType::glyphGrid);
        section.content.recipe = content::ContentStep(content::TextInputContent{});
        section.design.set(DesignAttributeValue::make<Kind::gridFontSize>(Measurement(size, GraphicLengthUnit::points)));
        section.design.set(DesignAttributeValue::make<Kind::pageLimit>(int64_t{3}));
        sections.push_back(std::move(section));
    }
    ProofFontCollection fonts;
    const auto font = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    fonts.setStyles({font});
    fonts.defaultID = font.id;
    return Proof(ProofSectionList(std::move(sections)), std::nullopt, std::nullopt, fonts);
}

void prerender(benchmark::State& state) {
    const auto proof = gridProof();
    ThreadPool pool(static_cast<size_t>(state.range(0)));
    const auto folder = std::filesystem::temp_directory_path() / ("kn-prerender-bench-" + Uuid::random().uuidString());
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        const auto result = grid_section_prerender::prerenderGlyphGridSections({proof}, false, pool, folder);
        if (result.files.size() != 3) state.SkipWithError("a grid PDF is missing");
        for (const auto& file : result.files) std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
    if (state.range(0) == 0) state.counters["target_ms"] = 1000;
}
BENCHMARK(prerender)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kn

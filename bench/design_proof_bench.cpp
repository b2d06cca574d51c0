// A proof document as the application reads and saves it: 200 sections and 20 fonts, read from
// its file with the normalisation and written back. Target: under 200 ms for both.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/proof/proof.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Builds one proof in memory and writes it to a new folder before timing starts, so the timed loop
// has a file to read. Each pass reads that file and writes the result to a second one beside it.
// The input therefore stays as first written, and no pass depends on the output of an earlier one.
void readAndSave200SectionProof(benchmark::State& state) {
    kn::ScopedStandardUserDefaults defaults;
    const kn::UnitSettings units{kn::GraphicLengthUnit::millimeters, kn::GraphicLengthUnit::points};
    kn::ProofSectionList sections;
    const kn::LayoutType layouts[] = {kn::LayoutType::simple, kn::LayoutType::waterfall, kn::LayoutType::columns,
                                      kn::LayoutType::glyphGrid, kn::LayoutType::styleComparison};
    // The layouts repeat every five sections and kerning every two, so the pairs repeat every ten:
    // section 7 gets the columns layout with kerning off.
    for (int i = 0; i < 200; ++i) {
        kn::ProofSection section(layouts[i % 5], units);
        section.name = "Section " + std::to_string(i);
        section.design.set(kn::DesignAttributeValue::kerning(i % 2 == 0));
        section.design.set(kn::DesignAttributeValue::lineHeight(1.25));
        sections.items.push_back(std::move(section));
    }
    kn::ProofSettings settings;
    settings.units = units;
    std::vector<kn::ProofFont> fonts;
    // Even entries take the serif file and odd ones the sans, ten of each.
    for (int i = 0; i < 20; ++i) fonts.push_back(kn::ProofFont::file(kn::test::dejaVuPath(i % 2 ? "DejaVuSans.ttf" : "DejaVuSerif.ttf")));
    kn::ProofFontCollection collection;
    collection.setStyles(std::move(fonts));
    const kn::Proof proof(std::move(sections), std::move(settings), std::nullopt, std::move(collection));
    // The random part of the name keeps runs that share the temporary directory apart.
    const fs::path folder = fs::temp_directory_path() / ("kn-proof-bench-" + kn::Uuid::random().uuidString());
    fs::create_directories(folder);
    const auto file = folder / "bench.knproof";
    kn::proof_document::write(proof, file);
    for (auto _ : state) {
        const auto read = kn::proof_document::read(file);
        kn::proof_document::write(read, folder / "saved.knproof");
        benchmark::DoNotOptimize(read.sections.items.size());
    }
    fs::remove_all(folder);
    state.counters["target_ms"] = 200;
}
BENCHMARK(readAndSave200SectionProof)->Unit(benchmark::kMillisecond);

}  // namespace

// The header and label data of a proof with 50 sections and 20 fonts, one PDF per font and labels
// set in each proof font, so the header arrangement is measured in every font. Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "app/proof/proof.hpp"
#include "app/proof/proof_header_data.hpp"
#include "app/proof/section_label_contents.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace {

// Builds one proof outside the timed loop, then in each iteration derives the labels by section
// and passes them on to the header builder, so the measured time covers both steps and none of the
// setup. The proof is const, so every iteration starts from the same input. The target is only
// reported as a counter; no time is compared with it here.
void headerDataOf50SectionsAnd20Fonts(benchmark::State& state) {
    kn::ScopedStandardUserDefaults defaults;
    const kn::UnitSettings units{kn::GraphicLengthUnit::points, kn::GraphicLengthUnit::points};
    kn::ProofSectionList sections;
    const kn::LayoutType layouts[] = {kn::LayoutType::simple, kn::LayoutType::waterfall, kn::LayoutType::columns,
                                      kn::LayoutType::glyphGrid, kn::LayoutType::styleComparison};
    for (int i = 0; i < 50; ++i) {
        // The remainder walks the five layouts in turn, ten sections of each: section 7 takes
        // layouts[2], columns.
        kn::ProofSection section(layouts[i % 5], units);
        section.name = "Section " + std::to_string(i);
        sections.items.push_back(std::move(section));
    }
    kn::ProofSettings settings;
    settings.units = units;
    settings.exportedFiles.multiplePDFs = true;
    settings.labels.currentFont = true;
    const char* names[] = {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"};
    std::vector<kn::ProofFont> fonts;
    for (int i = 0; i < 20; ++i) {
        // Twenty fonts come from four files, five entries per file: font 6 takes names[2], the
        // bold one. Its info is read before the font moves into the list.
        auto font = kn::ProofFont::file(kn::test::dejaVuPath(names[i % 4]));
        font.refreshInfoFromBinary();
        fonts.push_back(std::move(font));
    }
    kn::ProofFontCollection collection;
    collection.setStyles(std::move(fonts));
    const kn::Proof proof(std::move(sections), std::move(settings), std::nullopt, std::move(collection));
    for (auto _ : state) {
        const auto labels = kn::section_label_contents::labelContentsBySection(proof);
        auto data = kn::proof_header_data::headerAndLabelContentsInSectionOrder(proof, "Bench", labels);
        benchmark::DoNotOptimize(data);
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(headerDataOf50SectionsAnd20Fonts)->Unit(benchmark::kMillisecond);

}  // namespace

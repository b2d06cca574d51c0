// A proof's font collection: sorting many fonts, and reading and writing its fonts value.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/fonts/proof_font_collection.hpp"

namespace {

// 2,000 fonts of 50 families with stored facts, as a proof file holds them.
std::vector<kn::ProofFont> twoThousandFonts() {
    std::vector<kn::ProofFont> fonts;
    for (int i = 0; i < 2000; ++i) {
        kn::ProofFont font = kn::ProofFont::file("/Fonts/F" + std::to_string(i) + ".otf");
        kn::FontInfo info;
        info.familyName = "Family " + std::to_string(i % 50);
        info.styleName = "Style " + std::to_string(i % 13);
        info.fontWeight = 100 * (i % 9 + 1);
        info.axisValues["wdth"] = 50 + i % 7 * 12.5;
        font.storedInfo = info;
        font.storedFamilyName = info.familyName;
        font.storedStyleName = info.styleName;
        fonts.push_back(font);
    }
    return fonts;
}

std::vector<kn::SortCriterion> threeCriteria() {
    std::vector<kn::SortCriterion> criteria(3);
    criteria[0].attribute = kn::SortAttribute::Kind::familyName;
    criteria[1].attribute = kn::SortAttribute::Kind::weight;
    criteria[1].order = kn::SortOrder::reverse;
    criteria[2].attribute = kn::SortAttribute::Kind::wdthAxis;
    return criteria;
}

// Sorts 2,000 fonts by family, weight (descending) and width axis. Target: under 50 ms.
void sortTwoThousandFonts(benchmark::State& state) {
    const auto fonts = twoThousandFonts();
    kn::ProofFontCollection collection;
    collection.setSortCriteria(threeCriteria());
    for (auto _ : state) {
        auto copy = fonts;
        collection.sortStyles(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(sortTwoThousandFonts)->Unit(benchmark::kMillisecond);

// Writes and reads back the fonts value of 2,000 fonts. Target: under 50 ms.
void writeAndReadTwoThousandFonts(benchmark::State& state) {
    kn::ProofFontCollection collection;
    collection.setStyles(twoThousandFonts());
    for (auto _ : state) {
        const std::string text = kn::sharedJSONEncoder().encode(collection);
        auto read = kn::sharedJSONDecoder().decode<kn::ProofFontCollection>(text);
        benchmark::DoNotOptimize(read);
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(writeAndReadTwoThousandFonts)->Unit(benchmark::kMillisecond);

}  // namespace

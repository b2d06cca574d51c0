// Proof sections as a proof file holds them: decoding and encoding a list of 500 sections of about
// 12 attributes each (target under 100 ms), and 1,000 layout changes (target under 50 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "app/coding/coding.hpp"
#include "app/proof/proof_section_list.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace {

using kn::DesignAttributeValue;
using kn::LayoutType;
using kn::Measurement;

// Two benchmarks share one recipe for a section, which derives layout, name, kerning and page
// limit from an index and keeps the other attributes fixed. The first turns a list of such
// sections into text before timing, then decodes and encodes it again in each pass. The second
// takes one section through a repeating tour of layouts.
const kn::UnitSettings pointUnits{kn::GraphicLengthUnit::points, kn::GraphicLengthUnit::points};

// Equal indexes give the same choices. Index 13 gets the waterfall layout (13 % 4 = 1), kerning
// off and a page limit of 4 (13 % 9).
kn::ProofSection sampleSection(int index) {
    const LayoutType layouts[] = {LayoutType::simple, LayoutType::waterfall, LayoutType::columns,
                                  LayoutType::styleComparison};
    kn::ProofSection section(layouts[index % 4], pointUnits);
    section.name = "Section " + std::to_string(index);
    auto& design = section.design;
    design.set(DesignAttributeValue::fontSize({{Measurement::points(48), Measurement::points(36), Measurement::points(24)}, std::nullopt}));
    design.set(DesignAttributeValue::tracking({{0, 10}, std::nullopt}));
    design.set(DesignAttributeValue::kerning(index % 2 == 0));
    design.set(DesignAttributeValue::hyphenation(true));
    design.set(DesignAttributeValue::lineHeight(1.2));
    design.set(DesignAttributeValue::yPosition(kn::AutoValue<Measurement>::value(Measurement::inches(1))));
    design.set(DesignAttributeValue::rowSpacing(kn::RowSpacingPreset::large));
    design.set(DesignAttributeValue::openType({{kn::OpenTypeFeatureTag::smcp}, true}));
    design.set(DesignAttributeValue::lineLimit(kn::LineLimitOptions{3, kn::ContentLimit::Mode::atATime, true}));
    design.set(DesignAttributeValue::pageLimit(index % 9));
    design.set(DesignAttributeValue::language(std::nullopt));
    return section;
}

void decodeAndEncode500Sections(benchmark::State& state) {
    kn::ScopedStandardUserDefaults defaults;
    kn::ProofSectionList list;
    for (int i = 0; i < 500; ++i) list.items.push_back(sampleSection(i));
    const std::string text = kn::sharedJSONEncoder().encode(list);
    for (auto _ : state) {
        // Every pass decodes the same text, and encoding starts from the fresh result, so both
        // directions are timed together.
        const auto decoded = kn::sharedJSONDecoder().decode<kn::ProofSectionList>(text);
        benchmark::DoNotOptimize(kn::sharedJSONEncoder().encode(decoded).size());
    }
    state.counters["target_ms"] = 100;
}
BENCHMARK(decodeAndEncode500Sections)->Unit(benchmark::kMillisecond);

void thousandLayoutChanges(benchmark::State& state) {
    kn::ScopedStandardUserDefaults defaults;
    // The sample section starts as simple and the tour ends with simple, so neither the first call
    // nor a wrap asks for the layout just set.
    const LayoutType tour[] = {LayoutType::waterfall, LayoutType::styleComparison, LayoutType::glyphGrid,
                               LayoutType::columns,   LayoutType::image,           LayoutType::simple};
    for (auto _ : state) {
        // A new section per pass keeps changes from carrying over; building it is part of the
        // measured time.
        auto section = sampleSection(0);
        // Each change works on what the previous one left. The last, i = 999, picks entry 3,
        // columns.
        for (int i = 0; i < 1000; ++i) section.setLayout(tour[i % 6]);
        benchmark::DoNotOptimize(section.design.designAttributes.size());
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(thousandLayoutChanges)->Unit(benchmark::kMillisecond);

}  // namespace

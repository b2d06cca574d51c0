// Encoding and decoding the design objects of proof sections: 10,000 objects of 15 attributes each,
// as a proof file of many sections reads and writes them. Target: under 150 ms for both, and at
// most 3 times the JSON library alone parsing and writing the same texts, timed in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/attributes/design_attribute_container.hpp"
#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "bench/bench_reference.hpp"

namespace {

using kn::DesignAttributeValue;

kn::DesignAttributeContainer sampleDesign(int index) {
    using kn::Measurement;
    kn::DesignAttributeContainer design;
    design.set(DesignAttributeValue::fontSize({{Measurement::points(48 + index % 7), Measurement::points(36), Measurement::points(24)}, std::nullopt}));
    design.set(DesignAttributeValue::tracking({{0, 10, index % 50}, std::nullopt}));
    design.set(DesignAttributeValue::kerning(index % 2 == 0));
    design.set(DesignAttributeValue::hyphenation(true));
    design.set(DesignAttributeValue::lineHeight(1.2));
    design.set(DesignAttributeValue::textAlign(kn::KNTextAlignment::center));
    design.set(DesignAttributeValue::yPosition(kn::AutoValue<Measurement>::value(Measurement::inches(1))));
    design.set(DesignAttributeValue::columnQuantity(index % 4));
    design.set(DesignAttributeValue::columnWidths({Measurement::inches(2.5), Measurement::millimeters(100)}));
    design.set(DesignAttributeValue::rowSpacing(kn::RowSpacingPreset::large));
    design.set(DesignAttributeValue::openType({{kn::OpenTypeFeatureTag::smcp, kn::OpenTypeFeatureTag::ss01}, true}));
    design.set(DesignAttributeValue::changeCase(kn::CaseTransformationOptions{}));
    design.set(DesignAttributeValue::lineLimit(kn::LineLimitOptions{3, kn::ContentLimit::Mode::atATime, true}));
    design.set(DesignAttributeValue::gridGutters(kn::grid_gutters::defaultGutters(kn::GraphicLengthUnit::points, false)));
    design.set(DesignAttributeValue::pageLimit(index % 9));
    return design;
}

constexpr double kMaximumRatio = 3;
constexpr double kTargetMilliseconds = 150;

// Ours: each object written and read back. Reference: the JSON library alone parsing and writing
// the texts of the same objects. Counters: "ours" and "reference" in milliseconds, "ratio" and its
// "target", and "target_ms" for ours alone.
void encodeAndDecode10000DesignObjects(benchmark::State& state) {
    std::vector<kn::DesignAttributeContainer> designs;
    for (int i = 0; i < 10000; ++i) designs.push_back(sampleDesign(i));
    const kn::JSONEncoder encoder;
    const kn::JSONDecoder decoder;
    std::vector<std::string> texts;
    for (const auto& design : designs) texts.push_back(encoder.encode(design));
    kn::bench::compare(
        state, kMaximumRatio,
        [&] {
            size_t attributes = 0;
            for (const auto& design : designs) {
                const auto text = encoder.encode(design);
                attributes += decoder.decode<kn::DesignAttributeContainer>(text).designAttributes.size();
            }
            benchmark::DoNotOptimize(attributes);
        },
        [&] {
            size_t length = 0;
            for (const auto& text : texts) length += kn::Json::parse(text).dump().size();
            benchmark::DoNotOptimize(length);
        });
    state.counters["target_ms"] = kTargetMilliseconds;
}
BENCHMARK(encodeAndDecode10000DesignObjects)->Unit(benchmark::kMillisecond)->Iterations(8);

// The two halves apart: writing the texts, and reading them back.
void encode10000DesignObjects(benchmark::State& state) {
    std::vector<kn::DesignAttributeContainer> designs;
    for (int i = 0; i < 10000; ++i) designs.push_back(sampleDesign(i));
    const kn::JSONEncoder encoder;
    for (auto _ : state) {
        size_t length = 0;
        for (const auto& design : designs) length += encoder.encode(design).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(encode10000DesignObjects)->Unit(benchmark::kMillisecond);

void decode10000DesignObjects(benchmark::State& state) {
    std::vector<std::string> texts;
    const kn::JSONEncoder encoder;
    for (int i = 0; i < 10000; ++i) texts.push_back(encoder.encode(sampleDesign(i)));
    const kn::JSONDecoder decoder;
    for (auto _ : state) {
        size_t attributes = 0;
        for (const auto& text : texts) attributes += decoder.decode<kn::DesignAttributeContainer>(text).designAttributes.size();
        benchmark::DoNotOptimize(attributes);
    }
}
BENCHMARK(decode10000DesignObjects)->Unit(benchmark::kMillisecond);

// The floor under both: the JSON library alone parsing and writing the same texts.
void parseAndWrite10000DesignTexts(benchmark::State& state) {
    std::vector<std::string> texts;
    const kn::JSONEncoder encoder;
    for (int i = 0; i < 10000; ++i) texts.push_back(encoder.encode(sampleDesign(i)));
    for (auto _ : state) {
        size_t length = 0;
        for (const auto& text : texts) length += kn::Json::parse(text).dump().size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(parseAndWrite10000DesignTexts)->Unit(benchmark::kMillisecond);

}  // namespace

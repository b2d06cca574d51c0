// Section layout builder speed: the live preview runs the builder on every render. Target on this
// machine (release build): a 20-row waterfall of a 10,000-character text in DejaVu Sans, its
// configuration and its repeated content (the text processed for the font, 20 styled strings),
// under 5 ms; the same section with continuous content under 5 ms.
#include <benchmark/benchmark.h>

#include <random>

#include "app/content/content_step.hpp"
#include "app/rendering/layout_configuration.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn;

std::string prose(size_t length) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    std::string text;
    while (text.size() < length) {
        const int n = wordLength(random);
        for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + letter(random)));
        text.push_back(' ');
    }
    text.resize(length);
    return text;
}

ProofSection waterfall(bool continuous) {
    ProofSection section(LayoutType::waterfall, UnitSettings{GraphicLengthUnit::inches, GraphicLengthUnit::points});
    content::TextInputContent input;
    input.text = prose(10'000);
    section.content.recipe = content::ContentStep(input);
    MultipleValues<Measurement> sizes;
    for (int i = 0; i < 20; ++i) sizes.values.push_back(Measurement::points(8 + 2 * i));
    section.design.set(DesignAttributeValue::fontSize(sizes));
    section.design.set(DesignAttributeValue::continuousContent(continuous));
    return section;
}

void run(benchmark::State& state, bool continuous) {
    const ProofSection section = waterfall(continuous);
    ProofSettings settings;
    // A font of a proof's collection carries its info (and so its units per em).
    ProofFont font = ProofFont::file(test::dejaVuPath("DejaVuSans.ttf"));
    font.refreshInfoFromBinary();
    // The first build fills the font data cache, as the preview's first render does.
    benchmark::DoNotOptimize(image_layout_rendering::waterfallLayoutConfiguration(section, font, settings, false, true));
    for (auto _ : state) {
        auto request = image_layout_rendering::waterfallLayoutConfiguration(section, font, settings, false, true);
        benchmark::DoNotOptimize(request);
    }
    state.counters["target_ms"] = 5;
}

void BM_WaterfallOf20RowsRepeated(benchmark::State& state) { run(state, false); }
void BM_WaterfallOf20RowsContinuous(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_WaterfallOf20RowsRepeated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaterfallOf20RowsContinuous)->Unit(benchmark::kMillisecond);

}  // namespace

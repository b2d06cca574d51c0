// Proof fonts: reading a proof's fonts and asking each for what the font list shows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/fonts/proof_font.hpp"

namespace {

// 1,000 binary-file fonts (a quarter of them variable instances) as a proof file holds them.
std::string thousandFonts() {
    kn::Json fonts = kn::Json::array();
    for (int i = 0; i < 1000; ++i) {
        kn::Json font{{"active", true},
                      {"filePath", "~/Fonts/Family " + std::to_string(i / 10) + "/Style" + std::to_string(i) + ".otf"},
                      {"familyName", "Family " + std::to_string(i / 10)},
                      {"styleName", "Style " + std::to_string(i)}};
        if (i % 4 == 0) font["axisValues"] = "wght " + std::to_string(100 + i % 9 * 100) + " wdth 87.5";
        fonts.push_back(font);
    }
    return fonts.dump();
}

// Reads 1,000 proof fonts and asks each for its display name and variant identity. Target: under
// 50 ms.
void readThousandProofFonts(benchmark::State& state) {
    const std::string text = thousandFonts();
    for (auto _ : state) {
        const auto fonts = kn::sharedJSONDecoder().decode<std::vector<kn::ProofFont>>(text);
        size_t total = 0;
        for (const auto& font : fonts) {
            total += font.displayName().size();
            total += font.variantIdentity()->hash() & 1;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["target_ms"] = 50;
}
BENCHMARK(readThousandProofFonts)->Unit(benchmark::kMillisecond);

}  // namespace

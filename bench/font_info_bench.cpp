// Opening a font and building its FontInfo, and the memory of many font objects of one file.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "app/typography/font_info.hpp"
#include "app/typography/font_readers.hpp"
#include "tests/support/test_support.hpp"

namespace {

// Opens DejaVu Sans from disk each time (no shared file alive between iterations) and builds the
// record from its units-per-em copy. Target: under 5 ms.
void openFontAndBuildFontInfo(benchmark::State& state) {
    const auto path = kn::test::dejaVuPath("DejaVuSans.ttf");
    for (auto _ : state) {
        kn::Font font = kn::font::fromFile(path, 0, 0).atUnitsPerEmSize();
        kn::FontInfo info(font, path);
        benchmark::DoNotOptimize(info);
    }
    state.counters["target_ms"] = 5;
}
BENCHMARK(openFontAndBuildFontInfo)->Unit(benchmark::kMillisecond);

// Builds the record of a font that is already open.
void buildFontInfo(benchmark::State& state) {
    const auto path = kn::test::dejaVuPath("DejaVuSans.ttf");
    kn::Font font = kn::font::fromFile(path, 0, 0).atUnitsPerEmSize();
    for (auto _ : state) {
        kn::FontInfo info(font, path);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(buildFontInfo)->Unit(benchmark::kMicrosecond);

// 1,000 fonts of one file at different sizes and variations; reports the heap bytes they hold.
void memoryOfThousandFonts(benchmark::State& state) {
    const auto path = kn::test::fixturePath("kn-variable.ttf");
    kn::Font base = kn::font::fromFile(path, 0, 0);
    for (auto _ : state) {
        size_t before = mallinfo2().uordblks;
        std::vector<kn::Font> fonts;
        fonts.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            fonts.push_back(base.withSize(8 + i % 40).withVariation({{"wght", 100.0 + (i % 9) * 100}}));
        }
        size_t after = mallinfo2().uordblks;
        state.counters["bytes"] = static_cast<double>(after - before);
        state.counters["bytesPerFont"] = static_cast<double>(after - before) / 1000;
        benchmark::DoNotOptimize(fonts);
    }
}
BENCHMARK(memoryOfThousandFonts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

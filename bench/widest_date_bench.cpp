// The widest header date of every set of date parts in DejaVu Sans 9 pt: the header layout
// decision runs it for every preview. Target: all 31 sets under 30 ms.
#include <benchmark/benchmark.h>

#include "app/headers/date_format_settings.hpp"
#include "platform/native/text/text_font.hpp"
#include "tests/support/test_support.hpp"

namespace {

void widestDateOfAllPartSets(benchmark::State& state) {
    const auto font = kn::text::font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 9);
    const kn::Date now = kn::Date::fromUnixTime(1667500020);
    const kn::Locale locale("en_US");
    for (auto _ : state) {
        double total = 0;
        for (int bits = 1; bits < 32; ++bits) {
            const kn::DateFormatSettings parts{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                                               (bits & 16) != 0};
            total += parts.widestDate(now, locale, *font).second;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["target_ms"] = 30;
}
BENCHMARK(widestDateOfAllPartSets)->Unit(benchmark::kMillisecond);

}  // namespace

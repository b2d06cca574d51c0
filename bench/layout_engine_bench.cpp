// Layout engine speed. Targets on this machine (release build): a font-cache hit, file status
// included, under 5 µs; typesetting a 2,000-character box of 300 × 500 pt under 2 ms; typesetting the
// rest of a 250,000-character text box after box (about 100 pages) under 2 s in total. The text
// layer's own layout of the same text is the reference.
#include <benchmark/benchmark.h>

#include <random>

#include "app/layout/font_cache.hpp"
#include "app/layout/typesetting_engine.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn;

std::u16string prose(size_t length, unsigned seed, size_t paragraphLength) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    size_t sinceBreak = 0;
    while (text.size() < length) {
        const int n = wordLength(random);
        for (int i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(u'a' + letter(random)));
        sinceBreak += static_cast<size_t>(n) + 1;
        if (sinceBreak >= paragraphLength) {
            text.push_back(u'\n');
            sinceBreak = 0;
        } else {
            text.push_back(u' ');
        }
    }
    text.resize(length);
    return text;
}

TextBoxStyle dejaVuStyle() {
    TextBoxStyle style;
    style.fontDescriptor.id = Uuid::random();
    style.fontDescriptor.source = FontSource::fileAtPath(test::dejaVuPath("DejaVuSans.ttf"));
    style.fontDescriptor.fontSize = 11;
    style.lineHeightMultiple = 1.2;
    style.alignment = CTTextAlignment::left;
    return style;
}

void BM_FontCacheHit(benchmark::State& state) {
    const auto descriptor = dejaVuStyle().fontDescriptor;
    FontCache::shared().font(descriptor);
    for (auto _ : state) benchmark::DoNotOptimize(FontCache::shared().font(descriptor));
}
BENCHMARK(BM_FontCacheHit)->Unit(benchmark::kMicrosecond);

void BM_TypesetBox2000(benchmark::State& state) {
    const auto string = dejaVuStyle().attributedString(prose(2000, 1, 600));
    TextKit2Engine engine;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.typeset(string, {300, 500}, 0, WritingDirection::horizontalLTR));
    }
}
BENCHMARK(BM_TypesetBox2000)->Unit(benchmark::kMillisecond);

// Reference: the text layer lays the same box out whole.
void BM_TextLayerBox2000(benchmark::State& state) {
    const auto string = std::make_shared<const text::AttributedString>(dejaVuStyle().attributedString(prose(2000, 1, 600)));
    for (auto _ : state) {
        text::TextLayout layout(string, {{300, 500}});
        benchmark::DoNotOptimize(layout.usedRect());
    }
}
BENCHMARK(BM_TextLayerBox2000)->Unit(benchmark::kMillisecond);

void BM_TypesetLongTextBoxAfterBox(benchmark::State& state) {
    const auto whole = dejaVuStyle().attributedString(prose(250000, 2, 1500));
    int64_t boxes = 0;
    for (auto _ : state) {
        TextKit2Engine engine;
        size_t start = 0;
        boxes = 0;
        while (start < whole.length()) {
            const auto rest = whole.substring({start, whole.length() - start});
            const auto result = engine.typeset(rest, {450, 700}, 0, WritingDirection::horizontalLTR);
            if (result.layoutEndIndex == 0) break;
            start += static_cast<size_t>(result.layoutEndIndex);
            ++boxes;
        }
    }
    state.counters["boxes"] = static_cast<double>(boxes);
}
BENCHMARK(BM_TypesetLongTextBoxAfterBox)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

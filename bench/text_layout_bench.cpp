// Text layout speed. Targets on this machine (release build): a 10,000-character paragraph at 300 pt
// laid out in under 20 ms; the rest of a 250,000-character text laid out box after box (about 100
// pages of continuous text) in under 2 s in total.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/native/text/text_font.hpp"
#include "platform/native/text/text_frame.hpp"
#include "platform/native/text/text_layout.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn::text;

// Words of 1 to 12 letters with a few commas and full stops; paragraphs of the given lengths.
std::u16string prose(size_t length, unsigned seed, size_t paragraphLength) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> punctuation(0, 15);
    std::u16string text;
    size_t sinceBreak = 0;
    while (text.size() < length) {
        const int n = wordLength(random);
        for (int i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(u'a' + letter(random)));
        const int p = punctuation(random);
        if (p == 0) text.push_back(u',');
        if (p == 1) text.push_back(u'.');
        sinceBreak += static_cast<size_t>(n) + 1;
        if (paragraphLength > 0 && sinceBreak >= paragraphLength) {
            text.push_back(u'\n');
            sinceBreak = 0;
        } else {
            text.push_back(u' ');
        }
    }
    text.resize(length);
    return text;
}

TextAttributes attributes() {
    TextAttributes a;
    a.font = font_access::fontFromFile(kn::test::dejaVuPath("DejaVuSans.ttf").string(), 11);
    return a;
}

void BM_LongParagraphAt300pt(benchmark::State& state) {
    const auto text = std::make_shared<const AttributedString>(prose(10000, 1, 0), attributes());
    size_t lines = 0;
    for (auto _ : state) {
        TextLayout layout(text, {{300, 1e9}});
        lines = layout.fragment(0)->lineFragmentCount();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_LongParagraphAt300pt)->Unit(benchmark::kMillisecond);

// What the paginator does: lay the rest of the text out in a box, keep the lines that fit (the
// frame setter's fitting range), and go on with the rest in the next box.
void BM_ContinuousTextBoxAfterBox(benchmark::State& state) {
    // Paragraphs of about 1,500 characters and one of 30,000 in the middle.
    std::u16string text = prose(110000, 2, 1500);
    text += prose(30000, 3, 0) + u"\n";
    text += prose(250000 - text.size(), 4, 1500);
    const AttributedString whole(text, attributes());
    const kn::Size box{300, 680};
    size_t boxes = 0;
    for (auto _ : state) {
        boxes = 0;
        size_t start = 0;
        while (start < whole.length()) {
            TextRange fit;
            frame_setter::suggestFrameSize(whole.substring({start, whole.length() - start}), box, &fit);
            if (fit.length == 0) break;
            start += fit.end();
            ++boxes;
        }
        benchmark::DoNotOptimize(boxes);
    }
    state.counters["boxes"] = static_cast<double>(boxes);
}
BENCHMARK(BM_ContinuousTextBoxAfterBox)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Paginator speed. Targets on this machine (release build): the pages of a 50-page repeated job with
// 4 slots (a 2 × 2 fixed grid, atATime, DejaVu Sans 11 pt) under 1 s; a fitted-row job of 20 sizes
// over 2 pages under 200 ms.
#include <benchmark/benchmark.h>

#include <random>

#include "app/layout/paginator/text_layout_paginator.hpp"
#include "tests/support/test_support.hpp"

namespace {

using namespace kn;

std::u16string prose(size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> wordLength(1, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    while (text.size() < length) {
        const int n = wordLength(random);
        for (int i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(u'a' + letter(random)));
        text.push_back(text.size() % 900 < 12 ? u'\n' : u' ');
    }
    text.resize(length);
    return text;
}

void BM_FiftyPagesOfAFixedGrid(benchmark::State& state) {
    TextLayoutConfig config;
    config.pageSize = {595, 842};
    config.pageMargins = PageMargins::uniform(36);
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({2, {}, {12}}), {}, false},
                           {LayoutArrangement::columns, SlotSizing::fixed({2, {}, {12}}), {}, false}};
    config.contentLimit = {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false};
    std::vector<TextBoxSlot> slots;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            TextBoxStyle style;
            style.fontDescriptor.id = Uuid::random();
            style.fontDescriptor.source = FontSource::fileAtPath(test::dejaVuPath("DejaVuSans.ttf"));
            style.fontDescriptor.fontSize = 11;
            style.lineHeightMultiple = 1.2;
            style.alignment = CTTextAlignment::left;
            TextBoxSlot slot{{{"rows", row}, {"columns", column}}, style.fontDescriptor.id};
            config.textBoxStyles.set(slot, style);
            slots.push_back(slot);
        }
    }
    // About 1,050 characters fill a box of 267 × 379 pt: 50 pages take some 53,000.
    const auto content = LayoutContent::fromPlainText(prose(53000, 4), config);
    size_t pages = 0;
    for (auto _ : state) {
        TextKit2Engine engine;
        pages = TextLayoutPaginator::layoutPages(slots, config, content, engine, 0).size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FiftyPagesOfAFixedGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

// A waterfall: one fitted row a size, 8 to 46 pt, each showing the same paragraph.
void BM_FittedRowsOfTwentySizes(benchmark::State& state) {
    TextLayoutConfig config;
    config.pageSize = {595, 842};
    config.pageMargins = PageMargins::uniform(36);
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fitted({0, {8}, false}), {}, false}};
    config.contentLimit = {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false};
    std::vector<TextBoxSlot> slots;
    for (int row = 0; row < 20; ++row) {
        TextBoxStyle style;
        style.fontDescriptor.id = Uuid::random();
        style.fontDescriptor.source = FontSource::fileAtPath(test::dejaVuPath("DejaVuSans.ttf"));
        style.fontDescriptor.fontSize = 8 + 2 * row;
        style.lineHeightMultiple = 1.2;
        style.alignment = CTTextAlignment::left;
        TextBoxSlot slot{{{"rows", row}}, style.fontDescriptor.id};
        config.textBoxStyles.set(slot, style);
        slots.push_back(slot);
    }
    const auto content = LayoutContent::fromPlainText(prose(24, 7), config);
    size_t pages = 0;
    for (auto _ : state) {
        TextKit2Engine engine;
        pages = TextLayoutPaginator::layoutPages(slots, config, content, engine, 0).size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FittedRowsOfTwentySizes)->Unit(benchmark::kMillisecond);

}  // namespace

// Paginator speed. Targets on this machine (release build): the pages of a 50-page repeated job with
// 4 slots (a 2 × 2 fixed grid, atATime, DejaVu Sans 11 pt) under 1 s; a fitted-row job of 20 sizes
// over 2 pages under 200 ms; a continuous text of 250,000 characters in one fitted row (about 100
// pages) under 2 s; the ongoing join of 12 slots of 20,000 characters, a word a chunk, under 300 ms.
// Through the layout coordinator: the synchronous layout of a 100-page continuous section (250,000
// characters, DejaVu Sans 11 pt) under 2.5 s with its first page streamed within 100 ms; the
// 50-page repeated job under 1 s end to end; replaying 100 cached pages under 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "app/layout/coordinator/text_layout_coordinator.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/core/unicode.hpp"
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

TextBoxStyle dejaVuStyle(double size) {
    TextBoxStyle style;
    style.fontDescriptor.id = Uuid::random();
    style.fontDescriptor.source = FontSource::fileAtPath(test::dejaVuPath("DejaVuSans.ttf"));
    style.fontDescriptor.fontSize = size;
    style.lineHeightMultiple = 1.2;
    style.alignment = CTTextAlignment::left;
    return style;
}

// A 2 × 2 fixed grid of DejaVu Sans 11 pt, atATime, over some 53,000 characters: about 1,050
// characters fill a box of 267 × 379 pt, so 50 pages.
struct FixedGridJob {
    TextLayoutConfig config;
    std::vector<TextBoxSlot> slots;
    LayoutContent content = LayoutContent::repeated({}, {});

    FixedGridJob() {
        config.pageSize = {595, 842};
        config.pageMargins = PageMargins::uniform(36);
        config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({2, {}, {12}}), {}, false},
                               {LayoutArrangement::columns, SlotSizing::fixed({2, {}, {12}}), {}, false}};
        config.contentLimit = {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                const auto style = dejaVuStyle(11);
                TextBoxSlot slot{{{"rows", row}, {"columns", column}}, style.fontDescriptor.id};
                config.textBoxStyles.set(slot, style);
                slots.push_back(slot);
            }
        }
        content = LayoutContent::fromPlainText(prose(53000, 4), config);
    }
};

void BM_FiftyPagesOfAFixedGrid(benchmark::State& state) {
    const FixedGridJob job;
    size_t pages = 0;
    for (auto _ : state) {
        TextKit2Engine engine;
        pages = TextLayoutPaginator::layoutPages(job.slots, job.config, job.content, engine, 0).size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["target_ms"] = 1000;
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
        const auto style = dejaVuStyle(8 + 2 * row);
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
    state.counters["target_ms"] = 200;
}
BENCHMARK(BM_FittedRowsOfTwentySizes)->Unit(benchmark::kMillisecond);

// A continuous text through one fitted row, page after page. The reference typesets the same text
// page by page with the engine alone, which is the least any layout of it costs.
void BM_ContinuousRowFlow(benchmark::State& state) {
    TextLayoutConfig config;
    config.pageSize = {460, 640};
    config.pageMargins = PageMargins::uniform(36);
    config.contentMode = ContentMode::continuous;
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fitted({0, {}, false}), {}, false}};
    config.contentLimit = {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false};
    const auto style = dejaVuStyle(11);
    const TextBoxSlot slot{{{"rows", 0}}, style.fontDescriptor.id};
    config.textBoxStyles.set(slot, style);
    const auto text = prose(250000, 11);
    const auto content = LayoutContent::fromPlainText(text, config);
    size_t pages = 0;
    bench::compare(
        state, 3,
        [&] {
            TextKit2Engine engine;
            pages = TextLayoutPaginator::layoutPage({slot}, config, content, engine, 0).pages.size();
        },
        [&] {
            TextKit2Engine engine;
            const auto whole = style.attributedString(text);
            for (size_t position = 0; position < whole.length();) {
                const auto rest = whole.substring({position, whole.length() - position});
                const auto r = engine.typeset(rest, config.layoutArea(), 0, style.writingDirection);
                if (r.layoutEndIndex <= 0) break;
                position += static_cast<size_t>(r.layoutEndIndex);
            }
        });
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["target_ms"] = 2000;
}
BENCHMARK(BM_ContinuousRowFlow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ongoing text of 12 slots chunked a word at a time. The reference cuts the same words out of the
// twelve attributed texts and concatenates them, without separators or trimming.
void BM_OngoingJoinByWords(benchmark::State& state) {
    TextLayoutConfig config;
    config.pageSize = {595, 842};
    config.pageMargins = PageMargins::uniform(36);
    config.arrangements = {{LayoutArrangement::ongoingText, SlotSizing::fixed({}), {}, false}};
    config.contentLimit = {1, ContentGranularity::word, ContentLimit::Mode::atATime, false};
    config.ongoingTextOptions = {OngoingTextSeparator::space, OngoingTextSeparator::lineBreak};
    const auto text = prose(20000, 12);
    std::vector<TextBoxSlot> slots;
    ProcessedTable table;
    for (int i = 0; i < 12; ++i) {
        const auto style = dejaVuStyle(8 + i);
        TextBoxSlot slot{{{"ongoingText", i}}, style.fontDescriptor.id};
        config.textBoxStyles.set(slot, style);
        slots.push_back(slot);
        table.emplace_back(style.fontDescriptor.id, processedPlainText(text, &style, style.fontDescriptor.id));
    }
    const auto content = LayoutContent::repeated(text, table);
    size_t length = 0;
    bench::compare(
        state, 2,
        [&] {
            TextKit2Engine engine;
            length = TextLayoutPaginator::joinOngoingText(slots, config, content, engine, config.layoutArea()).length();
        },
        [&] {
            const auto starts = unicode::wordStarts(text);
            std::vector<text::AttributedString> pieces;
            for (size_t w = 0; w < starts.size(); ++w) {
                const size_t from = w == 0 ? 0 : starts[w];
                const size_t to = w + 1 < starts.size() ? starts[w + 1] : text.size();
                for (const auto& [id, processed] : table) {
                    pieces.push_back(processed.attributedString->substring({from, to - from}));
                }
            }
            benchmark::DoNotOptimize(text::AttributedString::concatenated(pieces));
        });
    state.counters["length"] = static_cast<double>(length);
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_OngoingJoinByWords)->Unit(benchmark::kMillisecond)->Iterations(5);

// As bench::compare, in wall-clock time: the coordinator's work runs on the thread pool, not on the
// timing thread.
template <class Ours, class Reference>
void compareWallClock(benchmark::State& state, double target, Ours&& ours, Reference&& reference) {
    auto time = [](auto& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> a;
    std::vector<double> b;
    for (auto _ : state) {
        a.push_back(time(ours));
        b.push_back(time(reference));
    }
    if (a.size() > 1) {
        a.erase(a.begin());
        b.erase(b.begin());
    }
    bench::reportComparison(state, bench::median(a), bench::median(b), target);
}

TextLayoutConfig continuousSection() {
    TextLayoutConfig config;
    config.pageSize = {460, 640};
    config.pageMargins = PageMargins::uniform(36);
    config.contentMode = ContentMode::continuous;
    config.arrangements = {{LayoutArrangement::rows, SlotSizing::fitted({0, {}, false}), {}, false}};
    config.contentLimit = {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false};
    const auto style = dejaVuStyle(11);
    config.textBoxStyles.set({{{"rows", 0}}, style.fontDescriptor.id}, style);
    return config;
}

// The coordinator's synchronous layout of a continuous section against the paginator called
// directly; the first page of a streamed layout is timed in wall-clock milliseconds.
void BM_CoordinatorContinuousSection(benchmark::State& state) {
    const auto config = continuousSection();
    const auto content = LayoutContent::fromPlainText(prose(250000, 11), config);
    size_t pages = 0;
    compareWallClock(
        state, 2.5,
        [&] {
            TextLayoutCoordinator coordinator;
            pages = coordinator.perform([&](TextLayoutCoordinator& c) { return c.layoutSynchronously(config, content); })
                        .pages.size();
        },
        [&] {
            TextKit2Engine engine;
            benchmark::DoNotOptimize(TextLayoutPaginator::paginate(config, content, engine));
        });
    TextLayoutCoordinator coordinator;
    const auto start = std::chrono::steady_clock::now();
    auto stream = coordinator.perform([&](TextLayoutCoordinator& c) { return c.startLayout(config, content); });
    stream.receive();
    state.counters["firstPageMs"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["firstPageMsTarget"] = 100;
    while (stream.receive()) {
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["target_ms"] = 2500;
}
BENCHMARK(BM_CoordinatorContinuousSection)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 50-page repeated job of four slots through the coordinator, against its page typesetting alone.
void BM_CoordinatorRepeatedJob(benchmark::State& state) {
    const FixedGridJob job;
    size_t pages = 0;
    compareWallClock(
        state, 1.5,
        [&] {
            TextLayoutCoordinator coordinator;
            pages = coordinator
                        .perform([&](TextLayoutCoordinator& c) { return c.layoutSynchronously(job.config, job.content); })
                        .pages.size();
        },
        [&] {
            TextKit2Engine engine;
            benchmark::DoNotOptimize(TextLayoutPaginator::layoutPages(job.slots, job.config, job.content, engine, 0));
        });
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["target_ms"] = 1000;
}
BENCHMARK(BM_CoordinatorRepeatedJob)->Unit(benchmark::kMillisecond)->Iterations(3);

// Replaying 100 cached pages as a stream, against copying the pages.
void BM_ReplayCachedPages(benchmark::State& state) {
    const auto config = continuousSection();
    const auto content = LayoutContent::fromPlainText(prose(250000, 11), config);
    TextLayoutCoordinator coordinator;
    auto stream = coordinator.perform([&](TextLayoutCoordinator& c) { return c.startLayout(config, content); });
    std::vector<LayoutPage> pages;
    while (auto page = stream.receive()) pages.push_back(std::move(*page));
    coordinator.perform([](TextLayoutCoordinator& c) { return c.currentTask(); }).wait();
    coordinator.perform([](TextLayoutCoordinator& c) { return c.cachedResult().has_value(); });
    size_t replayed = 0;
    compareWallClock(
        state, 6,
        [&] {
            auto replay = coordinator.perform([&](TextLayoutCoordinator& c) { return c.startLayout(config, content); });
            replayed = 0;
            while (replay.receive()) ++replayed;
        },
        [&] {
            auto copy = pages;
            benchmark::DoNotOptimize(copy);
        });
    state.counters["pages"] = static_cast<double>(replayed);
    state.counters["target_ms"] = 1;
}
BENCHMARK(BM_ReplayCachedPages)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

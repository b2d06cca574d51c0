// The proof font manager's main-queue costs: registering a proof's font files (the loads run later,
// off the main queue) and a second lexicon of a font whose data the cache already holds.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fonts/font_data_log.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Background work that is only collected: registration is measured without the loads.
class CollectingExecutor final : public kn::Executor {
public:
    void post(kn::Job job) override { jobs.push_back(std::move(job)); }
    void postAfter(kn::Duration, kn::Job job) override { jobs.push_back(std::move(job)); }
    kn::Clock& clock() override { return clock_; }
    std::deque<kn::Job> jobs;

private:
    kn::FakeClock clock_;
};

// Registers 200 font files for one proof with a new manager. Reference: reading one of those files
// on the calling thread, which registration never does. Target: under 20 ms ("target_ms"), and a
// ratio of at most 10 (registering 200 files costs less than reading ten).
void registerTwoHundredFontFiles(benchmark::State& state) {
    kn::test::TemporaryFolder folder;
    kn::BinaryVariantList variants;
    for (int i = 0; i < 200; ++i) {
        const fs::path file = folder.path() / ("Font" + std::to_string(i) + ".ttf");
        fs::copy_file(kn::test::dejaVuPath("DejaVuSans.ttf"), file);
        variants.emplace_back(kn::FontVariantIdentity{kn::FontSourceIdentity::binaryFile(file), 0, {}}, file);
    }
    kn::FakeClock clock;
    kn::FakeClockLoop loop(clock);
    kn::ScopedMainQueue scope(loop);
    CollectingExecutor background;
    const kn::Uuid proof = kn::Uuid::random();
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        auto manager = kn::ProofFontManager::make(background);
        ours.push_back(kn::bench::millisecondsOf([&] { manager->registerBinaryVariants(variants, proof); }));
        reference.push_back(kn::bench::millisecondsOf([&] {
            std::string problem;
            auto file = kn::FontFile::open(variants.front().second, problem);
            benchmark::DoNotOptimize(file->descriptors());
        }));
        if (background.jobs.size() != 400) state.SkipWithError("registration did not start one load per key");
        background.jobs.clear();
        manager.reset();
        loop.runUntilIdle();
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 10);
    state.counters["target_ms"] = 20;
}
BENCHMARK(registerTwoHundredFontFiles)->Unit(benchmark::kMillisecond)->Iterations(20);

// A second lexicon of a 3,377-glyph font at another size, after the first filled the cache.
// Reference: the same lexicon built from the font alone, as without the cache. Target: under 5 ms
// ("target_ms") and a ratio of at most 0.5.
void secondLexiconAtAnotherSize(benchmark::State& state) {
    kn::font_data_log::setCapture([](const std::string&) {});
    kn::test::TemporaryFolder folder;
    const fs::path file = folder.path() / "Mono.ttf";
    fs::copy_file(kn::test::dejaVuPath("DejaVuSansMono.ttf"), file);
    kn::ProofFont font = kn::ProofFont::file(file);
    font.refreshInfoFromBinary();
    font.makeFontLexicon(std::nullopt, false, kn::SlantedSideBearingOrigin::baseline, 12);
    double size = 13;
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        size += 0.25;  // a size the layout font cache has not made yet
        ours.push_back(kn::bench::millisecondsOf([&] {
            benchmark::DoNotOptimize(font.makeFontLexicon(std::nullopt, false, kn::SlantedSideBearingOrigin::baseline, size));
        }));
        reference.push_back(kn::bench::millisecondsOf([&] {
            auto sized = font.ctFontFromBinary(size + 100);
            benchmark::DoNotOptimize(kn::FontLexicon::build(*sized, font.id, file));
        }));
    }
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 0.5);
    state.counters["target_ms"] = 5;
    kn::font_data_log::setCapture({});
}
BENCHMARK(secondLexiconAtAnotherSize)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

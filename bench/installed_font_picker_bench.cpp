// The installed font picker: the search per keystroke over 3,000 styles (1,000 families made from
// the installed names) against a plain substring scan of the same folded texts; and how long the
// main queue is held at a time while the installed fonts are listed (the folders of
// fonts-noto-core: KN_BENCH_NOTO_DIR, else the installed package).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/fontlists/models/font_search.hpp"
#include "app/fontlists/models/installed_font_picker_model.hpp"
#include "app/fonts/installed_fonts.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/tasks/clock.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

// An empty KN_BENCH_NOTO_DIR counts as unset.
std::filesystem::path notoFolder() {
    if (const char* folder = std::getenv("KN_BENCH_NOTO_DIR"); folder && *folder) return folder;
    return "/usr/share/fonts/truetype/noto";
}

// fontconfig limited to the Noto folder, set before the first use of fontconfig.
const bool notoConfigured = [] {
    const auto folder = notoFolder();
    // Without the folder FONTCONFIG_FILE is left alone: the search benchmark still runs, on
    // whatever fonts are listed then, and the listing benchmark skips itself.
    if (!std::filesystem::is_directory(folder)) return false;
    const auto config = std::filesystem::temp_directory_path() / "kn-picker-bench-fonts.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // environment names it.
    std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><dir>" << folder.string() << "</dir><cachedir>"
                          << (std::filesystem::temp_directory_path() / "kn-picker-bench-cache").string()
                          << "</cachedir></fontconfig>";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    return true;
}();

// 1,000 families of three styles, named after the installed ones with a number.
std::vector<FontFamilyNames> thousandFamilies() {
    auto installed = InstalledFonts::installedFontFamilies();
    if (installed.empty()) installed.push_back({"Fallback Sans", {{"FallbackSans-Regular", "Regular", "Fallback Sans", {}}}});
    std::vector<FontFamilyNames> families;
    for (size_t i = 0; i < 1000; ++i) {
        const auto& base = installed[i % installed.size()];
        FontFamilyNames family{base.name + " " + std::to_string(i), {}};
        for (size_t s = 0; s < 3; ++s) {
            // A family with fewer than three styles repeats them, and s in the PostScript name
            // keeps the repeats apart: with two styles, family 5 gets the first style again, its
            // name ending in "5-2". Each base family needs at least one style.
            const auto& style = base.styles[s % base.styles.size()];
            family.styles.push_back({style.postScriptName + std::to_string(i) + "-" + std::to_string(s),
                                     style.nonLocalizedStyleName, family.name,
                                     family.name + " " + style.nonLocalizedStyleName});
        }
        families.push_back(std::move(family));
    }
    return families;
}

void BM_SearchPerKeystroke(benchmark::State& state) {
    const auto families = thousandFamilies();
    FakeClock clock;
    FakeClockLoop loop(clock);
    InstalledFontPickerModel::Callbacks callbacks;
    InstalledFontPickerModel model(callbacks, loop, [](const std::string&) { return std::nullopt; });
    model.setFonts(families);
    // The reference: the same folded texts, scanned for each prefix of the query.
    std::vector<std::string> texts;
    for (const auto& family : families) {
        // Two entries per family: its name at 2 * family, its joined styles at 2 * family + 1. The
        // scan below relies on this order.
        texts.push_back(font_search::folded(family.name));
        std::string styles;
        for (const auto& style : family.styles) styles += font_search::folded(style.searchText()) + " ";
        texts.push_back(styles);
    }
    const std::string query = "sans b";
    size_t found = 0;
    std::vector<double> ours, reference;
    for (auto _ : state) {
        // One sample is the whole query typed letter by letter, "s" to "sans b", and cleared again
        // so that the next sample starts from an empty query.
        ours.push_back(bench::millisecondsOf([&] {
            for (size_t length = 1; length <= query.size(); ++length) {
                model.setSearchString(query.substr(0, length));
                loop.runUntilIdle();
            }
            found += model.filteredFamilyPositions().size();
            model.setSearchString("");
        }));
        // Each prefix is scanned over all the families afresh, without narrowing the previous
        // matches. The styles are read only when the name does not match.
        reference.push_back(bench::millisecondsOf([&] {
            for (size_t length = 1; length <= query.size(); ++length) {
                const std::string prefix = query.substr(0, length);
                std::vector<size_t> matching;
                for (size_t family = 0; family < families.size(); ++family) {
                    if (texts[2 * family].find(prefix) != std::string::npos ||
                        texts[2 * family + 1].find(prefix) != std::string::npos) {
                        matching.push_back(family);
                    }
                }
                found += matching.size();
            }
        }));
    }
    benchmark::DoNotOptimize(found);
    // Each sample covers six keystrokes, so a median of 12 ms is reported as 2 ms.
    bench::reportComparison(state, bench::median(ours) / double(query.size()), bench::median(reference) / double(query.size()), 3);
    // Both arguments run the same work; only the row with 1 carries the absolute target.
    if (state.range(0) == 1) state.counters["target_ms"] = 5;
}
BENCHMARK(BM_SearchPerKeystroke)->Arg(0)->Arg(1)->ArgName("absolute")->Iterations(40)->Unit(benchmark::kMillisecond);

// The main queue of the benchmark thread: jobs posted from the refresh, run here one at a time.
class BenchMainQueue final : public Executor {
public:
    // Called from the refreshing thread while the benchmark thread takes jobs out, hence the lock.
    void post(Job job) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // The delay is dropped: a delayed job waits its turn like the others.
    void postAfter(Duration, Job job) override { post(std::move(job)); }
    Clock& clock() override { return systemClock(); }
    // Runs the oldest job and returns false when there is none. The job is moved out under the
    // lock but run after its release, since a job that posts another would otherwise lock the same
    // mutex twice.
    bool runOne() {
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty()) return false;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<Job> jobs_;
};

void BM_ListingHoldsTheMainQueue(benchmark::State& state) {
    if (!notoConfigured) {
        state.SkipWithError("fonts-noto-core is not installed (nor KN_BENCH_NOTO_DIR set)");
        return;
    }
    double longest = 0, copy = 0;
    size_t styles = 0;
    for (auto _ : state) {
        BenchMainQueue queue;
        ScopedMainQueue installed(queue);
        InstalledFontPickerModel::Callbacks callbacks;
        InstalledFontPickerModel model(callbacks, queue, [](const std::string&) { return std::nullopt; });
        auto& fonts = InstalledFonts::shared();
        // The observer holds the model by reference, so it must be removed before the model goes
        // at the end of the iteration.
        const int observer = fonts.addChangeObserver([&] { model.setFonts(fonts.allFontNames()); });
        std::atomic<bool> finished = false;
        // The refresh runs on its own thread, while this one plays the main queue.
        std::thread refresh([&] {
            fonts.refresh();
            finished = true;
        });
        for (;;) {
            bool ran = false;
            const double held = bench::millisecondsOf([&] { ran = queue.runOne(); });
            if (ran) {
                // The longest single job counts, not the sum: jobs of 3, 9 and 4 ms give 9.
                longest = std::max(longest, held);
            } else if (finished) {
                break;
            } else {
                // Yields instead of sleeping, so that a new job is taken up quickly.
                std::this_thread::yield();
            }
        }
        refresh.join();
        fonts.removeChangeObserver(observer);
        // The reference is one reading of the full list, timed after the refresh has ended.
        copy = bench::millisecondsOf([&] { benchmark::DoNotOptimize(fonts.allFontNames()); });
        // Counted from the model, so the number shows what reached the picker through the
        // observer.
        for (const auto& family : model.allFontNames()) styles += family.styles.size();
    }
    bench::reportComparison(state, longest, copy, 0);
    state.counters["target_ms"] = 16;
    state.counters["styles"] = double(styles);
}
// One iteration, because the shared list keeps its fonts and a refresh with nothing changed
// returns at once.
BENCHMARK(BM_ListingHoldsTheMainQueue)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kn

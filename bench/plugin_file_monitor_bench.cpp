// The external file monitor on the main queue: registering 1,000 watched files in 20 folders, and
// one burst of changes to 50 files of one folder. Both count only the processor time of the main
// queue's thread ("mainQueueMs"); the digests run on the background pool and are not counted.
// Targets: registering under 50 ms, a burst under 10 ms of main-queue time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/projects/file_system_monitor.hpp"
#include "bench/bench_reference.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace {

namespace fs = std::filesystem;

// Together these give 20 × 50 = 1,000 files. The burst in BM_EventBurst takes its indices from
// filesPerFolder too, so changing it changes both loads.
constexpr int folderCount = 20;
constexpr int filesPerFolder = 50;

struct WatchedTree {
    // The process id keeps two runs at the same time out of one another's folder. Trees within one
    // process share the path, so they must not be alive together.
    fs::path root = fs::temp_directory_path() / ("kn-monitor-bench-" + std::to_string(::getpid()));
    std::vector<kn::url::Url> files;

    WatchedTree() {
        fs::remove_all(root);
        for (int folder = 0; folder < folderCount; ++folder) {
            const fs::path dir = root / ("folder " + std::to_string(folder));
            fs::create_directories(dir);
            for (int file = 0; file < filesPerFolder; ++file) {
                const fs::path path = dir / ("document " + std::to_string(file) + ".txt");
                std::ofstream(path, std::ios::binary) << "content of " << path.filename().string();
                // Files are added folder by folder, so indices 0 to 49 are all in "folder 0".
                // BM_EventBurst relies on this order to change a single folder.
                files.push_back(path);
            }
        }
    }
    ~WatchedTree() { fs::remove_all(root); }
};

// Runs the main queue until the condition holds, counting only this thread's processor time.
double mainQueueMilliseconds(kn::FakeClockLoop& loop, const std::function<bool()>& condition) {
    // Nothing here reports whether the condition held or the 30 seconds ran out, so the caller has
    // to check it again.
    return kn::bench::millisecondsOf([&] { loop.runUntil(condition, std::chrono::seconds(30)); });
}

void waitForDigests(kn::FakeClockLoop& loop, kn::FileSystemExternalFileMonitor& monitor, const WatchedTree& tree) {
    loop.runUntil([&] {
        // Digests are looked up by canonical path, while the tree lists the paths as it built
        // them.
        for (const auto& file : tree.files)
            if (!monitor.storedDigest(kn::url::canonicalPath(file))) return false;
        return true;
    }, std::chrono::seconds(60));
}

void BM_RegisterWatchedFiles(benchmark::State& state) {
    const WatchedTree tree;
    std::vector<double> times;
    for (auto _ : state) {
        // A new loop, pool and monitor per iteration make every registration start from nothing.
        kn::FakeClock clock;
        kn::FakeClockLoop loop(clock);
        kn::ThreadPool pool(2);
        auto monitor = kn::FileSystemExternalFileMonitor::create(loop, pool);
        times.push_back(kn::bench::millisecondsOf([&] {
            monitor->setWatchedFiles(tree.files, kn::WatchedFileKind::textDocument, kn::Uuid::random());
            // Work that the registration leaves on the main queue is run inside the measured time.
            loop.runUntilIdle();
        }));
        state.PauseTiming();
        waitForDigests(loop, *monitor, tree);
        // The monitor goes first, then the queue is drained while the loop and pool still exist.
        monitor.reset();
        loop.runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["mainQueueMs"] = kn::bench::median(times);
    state.counters["mainQueueMsTarget"] = 50;
}
BENCHMARK(BM_RegisterWatchedFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EventBurst(benchmark::State& state) {
    const WatchedTree tree;
    kn::FakeClock clock;
    kn::FakeClockLoop loop(clock);
    kn::ThreadPool pool(2);
    auto monitor = kn::FileSystemExternalFileMonitor::create(loop, pool);
    size_t published = 0;
    monitor->onFileChanged = [&](const kn::ExternalFileEvent&) { ++published; };
    monitor->setWatchedFiles(tree.files, kn::WatchedFileKind::textDocument, kn::Uuid::random());
    // The first digests are finished here, so their work does not fall into the first measured
    // burst.
    waitForDigests(loop, *monitor, tree);

    std::vector<double> times;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // The count runs on across rounds: if it stands at 100 here, the round is complete at 150.
        const size_t before = published;
        for (int file = 0; file < filesPerFolder; ++file)
            std::ofstream(tree.files[file], std::ios::binary | std::ios::trunc) << "round " << round;
        state.ResumeTiming();
        // The clock is moved on once the 50 jobs are pending; changes that come later get further
        // debounce intervals, up to 20.
        double main = mainQueueMilliseconds(loop, [&] { return monitor->pendingJobCount() >= filesPerFolder; });
        for (int step = 0; step < 20 && published < before + filesPerFolder; ++step) {
            loop.advance(kn::seconds(kn::ExternalFileMonitor::debounceInterval));
            main += mainQueueMilliseconds(loop, [&] { return published >= before + filesPerFolder; });
        }
        times.push_back(main);
        if (published < before + filesPerFolder) state.SkipWithError("the burst was not published whole");
    }
    state.counters["mainQueueMs"] = kn::bench::median(times);
    state.counters["mainQueueMsTarget"] = 10;
    // The callback refers to published, which is declared after the monitor and would end before
    // it, so the monitor is released explicitly.
    monitor.reset();
    loop.runUntilIdle();
}
BENCHMARK(BM_EventBurst)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

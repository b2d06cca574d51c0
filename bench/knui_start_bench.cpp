// Start of the window driver: `knui run` of a script that only opens the gallery (a process that
// starts Qt offscreen, builds the gallery, prints its document and quits), against the same
// program started as a bare Qt application that shows one empty widget and quits. Both are child
// processes; their processor time is measured. The goal is under 400 ms for knui; the "target"
// ratio is 400 ms over the reference's time, so the row is "ok" exactly when knui stays below it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_reference.hpp"
#include "bench/child_usage.hpp"

namespace {

constexpr double goalMilliseconds = 400;
std::string self;

void KnuiStartToGallery(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("knui-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto script = folder / "gallery.json";
    std::ofstream(script) << R"({"open": "gallery", "steps": []})";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    bool ok = true;
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        ours.push_back(kn::bench::childMillisecondsOf([&] { ok = kn::bench::runMeasured({KN_KNUI, "run", script.string()}).succeeded && ok; }));
        reference.push_back(kn::bench::childMillisecondsOf([&] { ok = kn::bench::runMeasured({self, "--bare-qt-window"}).succeeded && ok; }));
    }
    std::filesystem::remove_all(folder);
    if (!ok) state.SkipWithError("knui or the reference failed");
    // The first run of each warms the caches.
    ours.erase(ours.begin());
    reference.erase(reference.begin());
    const double referenceMedian = kn::bench::median(reference);
    kn::bench::reportComparison(state, kn::bench::median(ours), referenceMedian,
                                referenceMedian > 0 ? goalMilliseconds / referenceMedian : 0);
    state.counters["target_ms"] = goalMilliseconds;
}
BENCHMARK(KnuiStartToGallery)->Iterations(12)->Unit(benchmark::kMillisecond);

// The reference: a bare Qt application that shows one widget and quits on its first turn.
int bareQtWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(860, 720);
    window.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-qt-window") == 0) return bareQtWindow(argc, argv);
    self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The application's launch: from the start of the process to its first window shown, offscreen,
// in a temporary home (target: median under 1 s; the embedded interpreter is only configured at
// launch, not started). Each run is knui's "launch", which starts the application as `kerniva`
// does, prints what its first window shows and quits; the reference is knui opening the control
// gallery, the same driver with a window that loads nothing. Wall times, since the launch waits on
// files and sockets as much as on the processor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_reference.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

fs::path binFolder() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// Runs knui on the script in a home of its own; the wall milliseconds of the run.
double runKnui(const std::string& script) {
    kn::test::TemporaryFolder home;
    for (const char* name : {"config", "data", "runtime"}) fs::create_directories(home / name);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    const fs::path scriptFile = home / "script.json";
    std::ofstream(scriptFile) << script;
    const std::string knui = (binFolder() / "knui").string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(knui.c_str(), knui.c_str(), "run", scriptFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void launchToFirstWindow(benchmark::State& state) {
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        ours.push_back(runKnui(R"({"open": "launch", "steps": []})"));
        reference.push_back(runKnui(R"({"open": "gallery", "steps": []})"));
    }
    for (double each : ours) {
        if (each < 0) state.SkipWithError("the launch failed");
    }
    // The target is absolute: under 1 s; the ratio shows what the launch adds to a bare window.
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 0);
    state.counters["target_ms"] = 1000;
}
BENCHMARK(launchToFirstWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

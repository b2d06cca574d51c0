// The application's launch as a user starts it: `kerniva FILE` with the sample proof, from the start
// of the process until its first window is mapped on an X server (an Xvfb of the benchmark's own,
// in a temporary home), against the same for a bare Qt Widgets program that maps one empty window
// (this program started with --bare-qt-window), which reads no proof, opens no font of its own and
// builds none of the application's widgets, as the row's name says. Targets: at most 2.5 times the
// bare window, and a median under 1 s. Wall times, since the launch waits on files and sockets as much as on the
// processor; each started program is ended once its window is mapped.
//
// With 10,000 fonts installed: the same launch with fontconfig seeing the project's fonts and a
// folder of 10,000 small fonts made by many_fonts.py (fontTools; cached by fontconfig as a
// desktop's fonts are), against the launch with the project's fonts alone (22), each side started
// again and again in one home, as a designer's every start is. Target 1.3 times.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_reference.hpp"
#include "platform/native/process/process.hpp"
#include "tests/support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

fs::path selfPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

fs::path sampleProof() { return selfPath().parent_path().parent_path() / "share" / "kerniva" / "examples" / "sample.knproof"; }

// An X server of the benchmark's own, with a connection that hears every top-level window mapped.
struct VirtualDisplay {
    pid_t server = -1;
    std::string name;
    xcb_connection_t* connection = nullptr;

    VirtualDisplay() {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        server = fork();
        if (server == 0) {
            close(pipeEnds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(pipeEnds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
                  "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        char number[32] = {};
        size_t read = 0;
        while (read + 1 < sizeof number) {
            const ssize_t got = ::read(pipeEnds[0], number + read, sizeof number - 1 - read);
            if (got <= 0 || std::memchr(number, '\n', read + static_cast<size_t>(got))) {
                if (got > 0) read += static_cast<size_t>(got);
                break;
            }
            read += static_cast<size_t>(got);
        }
        close(pipeEnds[0]);
        if (read == 0) return;
        name = ":" + std::string(number, std::strcspn(number, "\n"));
        connection = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    ~VirtualDisplay() {
        if (connection) xcb_disconnect(connection);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    // Waits for the next top-level window to be mapped; false after 30 s or a lost connection.
    bool waitForMappedWindow() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                std::free(event);
                if (mapped) return true;
            }
            if (xcb_connection_has_error(connection)) return false;
            pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&wait, 1, 100);
        }
        return false;
    }

    // Takes the events of windows mapped before (none are expected).
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
    }
};

// Starts the program in the home given (else a new one of its own) on the display; the wall
// milliseconds until its first window is mapped (-1 when none is), after which the program is
// ended. A fontconfig file given replaces the one the benchmark runs with.
double millisecondsToMappedWindow(VirtualDisplay& display, const std::vector<std::string>& arguments,
                                  const std::string& fontconfigFile = {}, const fs::path& keptHome = {}) {
    std::optional<kn::test::TemporaryFolder> ownHome;
    if (keptHome.empty()) ownHome.emplace();
    const fs::path home = keptHome.empty() ? ownHome->path() : keptHome;
    for (const char* name : {"config", "data", "runtime", "cache"}) fs::create_directories(home / name);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    display.drain();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        setenv("DISPLAY", display.name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        if (!fontconfigFile.empty()) setenv("FONTCONFIG_FILE", fontconfigFile.c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const bool mapped = display.waitForMappedWindow();
    const auto end = std::chrono::steady_clock::now();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return mapped ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

void launchToAMappedWindowAgainstABareWindowWithoutProofFontsOrWidgets(benchmark::State& state) {
    if (!fs::exists("/usr/bin/Xvfb")) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    VirtualDisplay display;
    if (!display.connection) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string kerniva = (selfPath().parent_path() / "kerniva").string();
    const std::string proof = sampleProof().string();
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        ours.push_back(millisecondsToMappedWindow(display, {kerniva, proof}));
        reference.push_back(millisecondsToMappedWindow(display, {selfPath().string(), "--bare-qt-window"}));
        if (ours.back() < 0 || reference.back() < 0) {
            state.SkipWithError("a window was never mapped");
            return;
        }
    }
    // The first launch of each warms the file caches.
    ours.erase(ours.begin());
    reference.erase(reference.begin());
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 2.5);
    state.counters["target_ms"] = 1000;
}
BENCHMARK(launchToAMappedWindowAgainstABareWindowWithoutProofFontsOrWidgets)->Unit(benchmark::kMillisecond)->Iterations(12);

fs::path sourceRoot() {
    fs::path source(__FILE__);
    // Relative source paths are relative to the build folder, which holds the fixtures folder.
    if (source.is_relative()) source = fs::path(KN_FIXTURES_DIR).parent_path() / source;
    return fs::weakly_canonical(source).parent_path().parent_path();
}

constexpr int manyFontCount = 10'000;

// A fontconfig file that adds 10,000 made fonts to the project's own, their cache written; empty
// when the fonts cannot be made.
std::string manyFontsConfiguration() {
    const fs::path folder = fs::temp_directory_path() / ("kn-bench-many-fonts-" + std::to_string(manyFontCount));
    const auto made = kn::process::run({"/usr/bin/python3", (sourceRoot() / "bench/many_fonts.py").string(),
                                        folder.string(), std::to_string(manyFontCount)},
                                       {std::chrono::minutes(20)});
    if (!made.succeeded()) return {};
    const char* own = std::getenv("FONTCONFIG_FILE");
    const fs::path config = fs::temp_directory_path() / "kn-bench-launch-many-fonts.conf";
    // The made fonts' cache folder comes first, so that fc-cache writes there and the launches'
    // fresh homes find it.
    std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><cachedir>" << folder.string()
                          << "-launch-cache</cachedir><dir>" << folder.string() << "</dir>"
                          << (own ? "<include ignore_missing=\"yes\">" + std::string(own) + "</include>" : "")
                          << "</fontconfig>";
    // The cache as a desktop has it; the launches below read it.
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    const bool cached = kn::process::run({"fc-cache", folder.string()}, {std::chrono::minutes(5)}).succeeded();
    if (own) setenv("FONTCONFIG_FILE", own, 1);
    else unsetenv("FONTCONFIG_FILE");
    return cached ? config.string() : std::string();
}

void launchWithTenThousandInstalledFonts(benchmark::State& state) {
    if (!fs::exists("/usr/bin/Xvfb")) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    static const std::string many = manyFontsConfiguration();
    if (many.empty()) {
        state.SkipWithError("cannot make the fonts (many_fonts.py needs fontTools, fc-cache fontconfig)");
        return;
    }
    VirtualDisplay display;
    if (!display.connection) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const std::string kerniva = (selfPath().parent_path() / "kerniva").string();
    const std::string proof = sampleProof().string();
    // Each side starts again and again in one home of its own, as a designer's every start does
    // (the first start of each, which makes what a home keeps, is left out).
    const kn::test::TemporaryFolder oursHome, referenceHome;
    std::vector<double> ours;
    std::vector<double> reference;
    for (auto _ : state) {
        ours.push_back(millisecondsToMappedWindow(display, {kerniva, proof}, many, oursHome.path()));
        reference.push_back(millisecondsToMappedWindow(display, {kerniva, proof}, {}, referenceHome.path()));
        if (ours.back() < 0 || reference.back() < 0) {
            state.SkipWithError("a window was never mapped");
            return;
        }
    }
    ours.erase(ours.begin());
    reference.erase(reference.begin());
    kn::bench::reportComparison(state, kn::bench::median(ours), kn::bench::median(reference), 1.3);
    state.counters["fonts"] = manyFontCount;
}
BENCHMARK(launchWithTenThousandInstalledFonts)->Unit(benchmark::kMillisecond)->Iterations(12);

// The reference: a bare Qt Widgets program that shows one window and runs until it is ended.
int bareQtWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(860, 720);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--bare-qt-window") == 0) return bareQtWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The linked-file button's desktop services: building the Open With menu of a plain-text file when
// 200 desktop entries open plain text (target under 50 ms; the reference lists the applications
// alone, as the desktop gives them), and a cached file icon (target under 20 µs a look-up; the
// reference finds a pixmap in Qt's own pixmap cache by its key).
#include <benchmark/benchmark.h>

#include <QMenu>
#include <QPixmapCache>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/controls/file_open_with_menu.hpp"
#include "app/runtime/workspace.hpp"
#include "bench/bench_application.hpp"
#include "bench/bench_reference.hpp"

namespace {

namespace fs = std::filesystem;

// A desktop of 200 plain-text applications in a temporary XDG_DATA_HOME, set up before GIO is
// first asked; returns a text file to open.
const fs::path& benchDesktop() {
    static const fs::path file = [] {
        const fs::path root = fs::temp_directory_path() / ("kn-file-button-bench-" + std::to_string(getpid()));
        const fs::path applications = root / "data" / "applications";
        fs::create_directories(applications);
        fs::create_directories(root / "system");
        fs::create_directories(root / "config");
        std::error_code ignored;
        fs::create_directory_symlink("/usr/share/mime", root / "system" / "mime", ignored);
        std::string cache = "[MIME Cache]\ntext/plain=";
        for (int i = 0; i < 200; ++i) {
            const std::string id = "org.example.editor" + std::to_string(i) + ".desktop";
            std::ofstream(applications / id) << "[Desktop Entry]\nType=Application\nName=Editor " << (i % 150)
                                             << "\nMimeType=text/plain;\nExec=/bin/true %F\n";
            cache += id + ";";
        }
        std::ofstream(applications / "mimeinfo.cache") << cache << "\n";
        std::ofstream(root / "config" / "mimeapps.list") << "[Default Applications]\ntext/plain=org.example.editor7.desktop\n";
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root / "config").c_str(), 1);
        const fs::path text = root / "notes.txt";
        std::ofstream(text) << "Hamburgefonstiv\n";
        return text;
    }();
    return file;
}

void openWithMenuOfTwoHundredApplications(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const fs::path& file = benchDesktop();
    const auto type = kn::desktop::mimeType(file);
    if (!type || kn::desktop::applications(*type).size() != 200) {
        state.SkipWithError("the bench desktop was not read");
        return;
    }
    kn::bench::compare(
        state, 2.0,
        [&] {
            QMenu owner;
            kn::ui::FileOpenWithMenu value(file);
            benchmark::DoNotOptimize(value.addTo(&owner));
        },
        [&] { benchmark::DoNotOptimize(kn::desktop::applications(*kn::desktop::mimeType(file))); });
    state.counters["target_ms"] = 50;
}
BENCHMARK(openWithMenuOfTwoHundredApplications)->Unit(benchmark::kMillisecond)->Iterations(12);

void cachedFileIcon(benchmark::State& state) {
    kn::bench::offscreenApplication();
    const fs::path& file = benchDesktop();
    const auto icon = kn::ui::FileIcon::icon(file);
    QPixmapCache::insert(QStringLiteral("bench-icon"), *icon);
    constexpr int lookups = 10000;
    kn::bench::compare(
        state, 4.0,
        [&] {
            for (int i = 0; i < lookups; ++i) benchmark::DoNotOptimize(kn::ui::FileIcon::icon(file));
        },
        [&] {
            QPixmap found;
            for (int i = 0; i < lookups; ++i) benchmark::DoNotOptimize(QPixmapCache::find(QStringLiteral("bench-icon"), &found));
        });
    // Per look-up, in milliseconds (the target is 20 µs).
    state.counters["ours"] = state.counters["ours"] / lookups;
    state.counters["reference"] = state.counters["reference"] / lookups;
    state.counters["target_ms"] = 0.02;
}
BENCHMARK(cachedFileIcon)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

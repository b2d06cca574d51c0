// The companion font exporter's overhead per request: ten export requests to a plug-in that answers
// each one at once (a thread that watches the request file and writes the binary and the answer),
// with the exporter's own 0.15 s tick. Wall time per request is what a user waits for beyond the
// editor's own export ("perRequestSeconds"). Target: under 0.3 s a request.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/coding/json.hpp"
#include "app/export/font_exporter.hpp"
#include "app/foundation/console.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace {

namespace fs = std::filesystem;
using kn::Json;

// Measures the real time that sending a batch of export requests takes when the other side answers
// almost immediately. CompanionHome builds a throwaway home directory and loads a project record
// into a manager, which turns the styles into requests. InstantPlugin plays the other side on its
// own thread: the two meet only through files, the request file it polls and the answers it
// writes. The home must exist before the plug-in starts and outlive it, because the thread works
// in the home's folders.
constexpr int requestCount = 10;
const std::string projectID = "22222222-0000-4000-8000-000000000000";

// A home of its own with one Glyphs plug-in "G" that has a project of `requestCount` masters open.
struct CompanionHome {
    // The process id keeps two runs at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("kn-companion-export-bench-" + std::to_string(::getpid()));
    kn::FakeClock clock;
    kn::FakeClockLoop loop{clock};
    kn::FontProjectDirectory directory;
    // A pointer, because the manager can be made only after the constructor body has prepared the
    // environment, and must go before the folders do.
    std::unique_ptr<kn::FontProjectManager> manager;
    std::vector<kn::FontProject::Style> styles;

    CompanionHome() {
        fs::remove_all(root);
        fs::create_directories(root / "data");
        // The environment is changed before the plug-in thread exists, as setenv is not safe while
        // another thread reads the environment.
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
        kn::UserDefaults::setStandard(std::make_shared<kn::UserDefaults>());
        kn::console::setOutput(std::tmpfile());
        kn::companion_folders::createAppFolders();
        fs::create_directories(requestFile().parent_path());
        Json records = Json::array();
        for (int index = 0; index < requestCount; ++index) {
            const std::string id = "m" + std::to_string(index);
            // The record and the Style below describe the same master, m0 to m9, and must agree in
            // id, parent and type.
            records.push_back(Json{{"id", id}, {"parentID", projectID}, {"styleName", id}, {"type", "source"}, {"active", true}});
            kn::FontProject::Style style;
            style.id = id;
            style.parentID = *kn::Uuid::fromString(projectID);
            style.styleName = id;
            style.type = kn::FontProject::StyleType::source;
            styles.push_back(style);
        }
        const Json record = Json::array({Json{{"id", projectID}, {"type", "GlyphsFormat3"}, {"familyName", "F"},
                                              {"hasUnsavedChanges", true}, {"fileURL", "/f/A.glyphs"}, {"styles", records}}});
        manager = std::make_unique<kn::FontProjectManager>(
            loop, directory, kn::FontProjectManager::Options{.observeTerminations = false, .watchNewProjects = false});
        kn::files::writeFileAtomically(kn::companion_folders::openProjectsFolder() / "G.json", record.dump());
        manager->loadOpenProjectsRecord(kn::companion_folders::openProjectsFolder() / "G.json");
        // Lets work queued on the loop by the load finish before the first benchmark round uses
        // the manager.
        loop.runUntilIdle();
    }
    ~CompanionHome() {
        manager.reset();
        kn::UserDefaults::setStandard(nullptr);
        fs::remove_all(root);
    }
    // The space after G in the folder name is part of the path. The constructor creates this
    // folder and the plug-in thread polls the file in it.
    static fs::path requestFile() { return kn::companion_folders::requestsFolder() / "G " / "G.json"; }
};

// Answers every new request at once: the binary first, then the answer file.
class InstantPlugin {
public:
    InstantPlugin()
        : thread_([this] {
              std::string last;
              while (!stop_) {
                  std::string id;
                  // As long as no request can be read and parsed, id stays empty and the loop
                  // tries again after the pause.
                  try {
                      id = Json::parse(kn::files::readFile(CompanionHome::requestFile()))["id"];
                  } catch (const std::exception&) {
                  }
                  // The request file stays in place after an answer, so the last id is remembered
                  // to answer it once.
                  if (!id.empty() && id != last) {
                      const fs::path folder = kn::companion_folders::pluginExportsFolder();
                      kn::files::writeFileAtomically(folder / (id + ".otf"), "font");
                      kn::files::writeFileAtomically(folder / (id + ".txt"), "");
                      last = id;
                  }
                  // Adds about 1 ms at most to a request, little beside the exporter's 0.15 s
                  // tick.
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~InstantPlugin() {
        // The flag must be set before the join, or the loop would never end and the join would
        // wait forever.
        stop_ = true;
        thread_.join();
    }

private:
    // Declared before thread_, since members are initialised in this order and the thread reads
    // the flag as soon as it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_CompanionExportPerRequest(benchmark::State& state) {
    CompanionHome home;
    // Declared after home, so it is destroyed first and its thread has ended before the folders
    // are removed.
    InstantPlugin plugin;
    double seconds = 0;
    for (auto _ : state) {
        auto [requests, failures] = home.manager->exportRequests(home.styles);
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = kn::FontExporter().send(requests, failures);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!outcome.allRequestsAnswered) state.SkipWithError("not every request was answered");
    }
    // Three rounds of ten make 30 requests, so 6 s in total would give 0.2 s each.
    state.counters["perRequestSeconds"] = seconds / static_cast<double>(state.iterations() * requestCount);
    state.counters["perRequestSecondsTarget"] = 0.3;
}
// Real time, because the main thread's processor time would leave out the waiting. The reported
// time is for a round of ten, unlike the counter.
BENCHMARK(BM_CompanionExportPerRequest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

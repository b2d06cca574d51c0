// knprobe commands of the compile step and UFO snapshots, with the font project manager reading
// the open-projects records: compile-styles, ufo-snapshot.
#include <future>
#include <thread>

#include "app/coding/coding.hpp"
#include "app/fontc/project_style_compiles.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/companion_request_queue.hpp"
#include "app/projects/font_project_manager.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/commands_companion_support.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// The manager on a one-thread main queue for the length of a command.
class ManagedProjects {
public:
    // The queue and the main queue scope are set up as members before this body runs, so the
    // manager finds both in place when it is built.
    ManagedProjects() : main_(queue_) {
        printLinesToStandardError();
        // onQueue waits for the task, so manager() can be used as soon as the constructor returns.
        onQueue(queue_, [this] { manager_ = std::make_unique<FontProjectManager>(queue_, FontProjectDirectory::shared()); });
    }
    ~ManagedProjects() {
        // The body of a destructor runs before the members are destroyed, so the manager still
        // goes on its own queue while queue and scope exist.
        onQueue(queue_, [this] { manager_.reset(); });
    }
    Executor& queue() { return queue_; }
    // Meant to be called from work run on queue(), as both commands do; the manager's own tasks
    // run there too.
    FontProjectManager& manager() { return *manager_; }

private:
    // Must stay declared before main_, which is initialised with it; in reverse order of
    // destruction the scope then ends before the queue.
    ThreadPool queue_{1};
    ScopedMainQueue main_;
    std::unique_ptr<FontProjectManager> manager_;
};

int compileStyles(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--runs", "--pause"});
    const auto styles = decodeJSONFile<std::vector<FontProject::Style>>(args.positional(1, 1)[0]);
    const double runs = args.number("--runs", 1);
    const double pause = args.number("--pause", 0);
    // 1.5 is cut to 1 by the cast and refused as unequal; 0 fails the first test.
    if (runs < 1 || runs != static_cast<int>(runs)) throw ProbeError("--runs must be a whole number of at least 1");
    if (pause < 0) throw ProbeError("--pause must not be negative");
    ManagedProjects projects;
    // One actor serves all the runs, so whatever it keeps from one run is there for the next.
    auto actor = makeFontcCompilerActor();
    const ProjectStyleCompileServices services{
        [](const FontProject::Style& style, const ActiveCompanionPlugin& plugin) { return requestTemporaryUFOSnapshot(style, plugin); },
        nullptr};
    Json results = Json::array();
    for (int run = 0; run < static_cast<int>(runs); ++run) {
        // The pause falls between runs, not before the first: three runs with a pause of 2 sleep 4
        // seconds in all.
        if (run > 0) std::this_thread::sleep_for(std::chrono::duration<double>(pause));
        // The inputs are taken again in each run, so a later run sees what changed in the projects
        // during the pause. Just this step needs the manager's queue; the compile below runs on
        // the calling thread and leaves the queue free.
        const auto inputs = onQueue(projects.queue(), [&] { return takeCompileInputs(projects.manager(), styles); });
        const auto compiled = compileProjectStyles(inputs, *actor, services);
        Json binaries = Json::object();
        for (const auto& [source, binary] : compiled.binaries) {
            const auto* style = source.asProjectStyle();
            // The key joins project ID and style ID with a space, so equal style IDs in two
            // projects do not overwrite each other.
            binaries[style->projectID.uuidString() + " " + style->styleID] = url::plainPath(binary);
        }
        Json failures = Json::array();
        for (const auto& [style, error] : compiled.failures) failures.push_back(Json{{"styleID", style.id}, {"error", error}});
        results.push_back(Json{{"binaries", binaries}, {"failures", failures}});
    }
    printJson(results);
    return 0;
}

int ufoSnapshot(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    const auto style = decodeJSONFile<FontProject::Style>(args.positional(1, 1)[0]);
    ManagedProjects projects;
    // The answer is either a plugin or an error, and it is copied out so that it can be used off
    // the queue.
    const auto plugin = onQueue(projects.queue(), [&] { return projects.manager().companionPlugin(style); });
    // Once this has thrown for the error case, the std::get below is sure to find a plugin.
    if (const auto* error = std::get_if<FontProjectManager::ExportRequestError>(&plugin))
        throw ProbeError(TemporaryUFOSnapshotError::pluginUnavailable(error->description()).description());
    try {
        // Requested from the calling thread, so the manager's queue is not held up while the
        // snapshot is made.
        const auto snapshot = requestTemporaryUFOSnapshot(style, std::get<ActiveCompanionPlugin>(plugin));
        printJson(Json{{"snapshot", url::plainPath(snapshot)}});
    } catch (const Error& error) {
        throw ProbeError(error.description());
    }
    return 0;
}

const Registrar stylesCommand{{"compile-styles", "compile-styles [--runs N] [--pause S] STYLES",
                               "the compile step of an export for a JSON list of project styles, N times", compileStyles}};
// STYLE is the path of a JSON file with a single style, whereas compile-styles reads a list.
const Registrar snapshotCommand{{"ufo-snapshot", "ufo-snapshot STYLE",
                                 "asks the style's editor for a UFO snapshot of its unsaved state", ufoSnapshot}};

}  // namespace

}  // namespace kn::probe

// knprobe commands of the font project manager and the font editors: companion-projects,
// font-editors, new-projects.
#include <future>
#include <memory>
#include <thread>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/font_editor.hpp"
#include "app/projects/font_project_info.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/projects/new_project_records.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tools/knprobe/commands_companion_support.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

namespace {

// Keeps the order of the projects; no projects give an empty array, not null.
Json projectIDs(const std::vector<FontProject>& projects) {
    Json ids = Json::array();
    for (const auto& project : projects) ids.push_back(project.id.uuidString());
    return ids;
}

// Builds a manager on a one-thread queue, lets it watch for the given time, then runs the asked
// operations and collects its state in one task on that queue. The manager is created, used and
// destroyed on the queue, while this thread just waits.
int companionProjects(const std::vector<std::string>& raw) {
    const Arguments args(raw, {"--seconds", "--export-requests", "--permanent-ids", "--match"}, {"--clear-exports"});
    args.positional(0, 0);
    const double seconds = args.number("--seconds", 0);
    if (seconds < 0) throw ProbeError("--seconds must not be negative");
    std::optional<std::vector<FontProject::Style>> exportStyles;
    std::optional<std::vector<FontProject::Style>> permanentStyles;
    std::optional<std::vector<FontProjectInfo>> infos;
    // The three files are decoded before the manager is built, so an unreadable one ends the
    // command before any watching starts. An empty optional means the option was not given, which
    // differs from a file with an empty list.
    if (auto path = args.value("--export-requests")) exportStyles = decodeJSONFile<std::vector<FontProject::Style>>(*path);
    if (auto path = args.value("--permanent-ids")) permanentStyles = decodeJSONFile<std::vector<FontProject::Style>>(*path);
    if (auto path = args.value("--match")) infos = decodeJSONFile<std::vector<FontProjectInfo>>(*path);
    // Must come before the manager is built, since its start-up may already print lines.
    printLinesToStandardError();

    // A single thread makes the queue serial: tasks posted to it run one after another and need no
    // locks among themselves.
    ThreadPool queue(1);
    // Declared after the queue it refers to, so it is destroyed first.
    ScopedMainQueue main(queue);
    auto& directory = FontProjectDirectory::shared();
    // The pointer lives out here because the manager has to survive from the task that builds it
    // to the later one that reads it.
    std::unique_ptr<FontProjectManager> manager;
    onQueue(queue, [&] { manager = std::make_unique<FontProjectManager>(queue, directory); });
    // The wait is on the calling thread; sleeping inside a queue task would block the one thread
    // that runs the work posted to the queue. With the default of 0 the state is read right after
    // the manager is built.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));

    // Everything is gathered in one task, so no other task of the queue runs between two reads and
    // the parts of the document belong together.
    const Json result = onQueue(queue, [&] {
        Json matches = Json::array();
        if (infos) {
            for (const auto& info : *infos) {
                const auto match = info.matchingFontProject(directory);
                // An info without a match adds null rather than being skipped, so the n-th match
                // belongs to the n-th info of the file.
                matches.push_back(match ? Json(match->id.uuidString()) : Json(nullptr));
            }
        }
        Json requests = Json::array();
        Json failures = Json::array();
        if (exportStyles) {
            // One style's failure does not hide the others: built requests and failed styles come
            // back side by side and are listed separately.
            auto [built, failed] = manager->exportRequests(*exportStyles);
            // The request goes through the app's own encoder and is parsed again, so it nests in
            // the document as JSON instead of as a quoted string.
            for (const auto& request : built) requests.push_back(json_text::parseOrdered(sharedJSONEncoder().encode(request)));
            for (const auto& [style, error] : failed) failures.push_back(Json{{"styleID", style.id}, {"error", error.description()}});
        }
        // This and the clearing come before the reads below, so whatever they change at once
        // already shows in the document.
        if (permanentStyles) manager->requestPermanentInstanceIDs(*permanentStyles);
        if (args.flag("--clear-exports")) FontProjectManager::clearPluginExportsFolder();

        Json plugins = Json::array();
        for (const auto& plugin : manager->activeCompanionPlugins()) {
            plugins.push_back(Json{{"id", plugin.id},
                                   {"editor", font_editor::rawValue(plugin.type)},
                                   {"venueURL", plugin.venueURL ? Json(url::plainPath(*plugin.venueURL)) : Json(nullptr)}});
        }
        // Starts as an object, so that no open projects print as {} rather than null.
        Json open = Json::object();
        for (const auto& [pluginID, projects] : manager->openProjects()) open[pluginID] = projectIDs(projects);
        Json changed = Json::object();
        // The key is the old ID and the value the one that replaced it.
        for (const auto& [old, now] : manager->changedProjectIDs()) changed[old.uuidString()] = now.uuidString();
        Json styles = Json::array();
        for (const auto& style : manager->recentlyChangedStyles()) styles.push_back(style.id);
        Json document{{"plugins", plugins},
                      {"openProjects", open},
                      {"otherProjects", projectIDs(manager->otherProjects())},
                      {"changedProjectIDs", changed},
                      {"recentlyChangedStyles", styles},
                      {"exportRequests", requests},
                      {"exportFailures", failures},
                      {"matches", matches}};
        // The document holds its own copies by now. Resetting here destroys the manager on the
        // queue it was built on; left to the end of the function, that would happen on the calling
        // thread.
        manager.reset();
        return document;
    });
    printJson(result);
    return 0;
}

int fontEditors(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    args.positional(0, 0);
    Json editors = Json::array();
    for (FontEditor editor : font_editor::all) {
        auto copies = font_editor::installations(editor);
        // The sort is stable, so copies that compare equal keep the order in which they were
        // found.
        std::stable_sort(copies.begin(), copies.end(), FontEditorInstallation::comesBefore);
        Json list = Json::array();
        for (const auto& copy : copies) {
            // A copy whose build number or version is not known is still listed, with null in that
            // place.
            list.push_back(Json{{"url", copy.url.string()},
                                {"buildNumber", copy.buildNumber ? Json(*copy.buildNumber) : Json(nullptr)},
                                {"version", copy.version ? Json(copy.version->description()) : Json(nullptr)}});
        }
        // Asked for separately instead of taking the head of the sorted list, so the output shows
        // both the order and the actual choice.
        const auto preferred = font_editor::preferredInstallationURL(editor);
        editors.push_back(Json{{"editor", font_editor::rawValue(editor)},
                               {"installed", font_editor::isInstalled(editor)},
                               {"installations", list},
                               {"preferred", preferred ? Json(preferred->string()) : Json(nullptr)}});
    }
    printJson(editors);
    return 0;
}

int newProjects(const std::vector<std::string>& raw) {
    const Arguments args(raw, {});
    args.positional(0, 0);
    // Comes before the reading, so that anything it reports stays out of the JSON.
    printLinesToStandardError();
    Json records = Json::object();
    for (const auto& [id, path] : readNewProjectRecords()) records[id.uuidString()] = path;
    printJson(records);
    return 0;
}

// STYLES and INFOS are paths of JSON files, each holding a list, not JSON text on the command
// line.
const Registrar projectsCommand{
    {"companion-projects",
     "companion-projects [--seconds S] [--export-requests STYLES] [--permanent-ids STYLES] [--match INFOS] [--clear-exports]",
     "the font project manager after its start-up reading and S seconds of watching, with the asked operations",
     companionProjects}};
const Registrar editorsCommand{{"font-editors", "font-editors", "the installed copies of the font editors", fontEditors}};
const Registrar newProjectsCommand{{"new-projects", "new-projects", "the merged New Projects records of the companion", newProjects}};

}  // namespace

}  // namespace kn::probe

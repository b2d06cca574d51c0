/*
 * Keeps, for each companion plug-in, the projects its font editor has open, and turns styles into
 * requests to the right plug-in. JSON records in a watched folder, named after plug-in ids, are
 * decoded and applied: the plug-in's list is replaced, both lists of the shared directory change
 * in one step, and observers are then told. Records present at start are read at once, while later
 * changes are read on a serial queue and handed back to the main queue, where the manager's maps
 * change without a lock. When an editor quits or its record can't be decoded, its projects join
 * the other projects and the record is deleted.
 */
#include "app/projects/font_project_manager.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/folder_monitor.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/new_project_records.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/desktop/running_applications.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/serial_queue.hpp"

namespace kn {

namespace fs = std::filesystem;

namespace {

std::string exportRequestDescription(FontProjectManager::ExportRequestError::Case kind) {
    using Case = FontProjectManager::ExportRequestError::Case;
    switch (kind) {
        case Case::notOpenInFontEditor: return "This font project is not currently open in the font editor.";
        case Case::cannotFindProject: return "Issue finding this font project. It might have been closed without saving.";
        case Case::cannotFindStyleInProject: return "This font project no longer contains this style/master/instance.";
    }
    // Reached just for a value outside the three cases. The switch has no default, so a compiler
    // can warn when a new case lacks its text.
    return "";
}

const std::string dashes = "\u2014 \u2014 \u2014";

bool sameFile(const FontProject& a, const FontProject& b) {
    if (!a.fileURL && !b.fileURL) return true;
    // Canonical paths are compared, so two spellings of one path count as the same file. A project
    // with a file doesn't match one without.
    return a.fileURL && b.fileURL && url::canonicalPath(*a.fileURL) == url::canonicalPath(*b.fileURL);
}

// Compares two readings of one style, which the caller has already paired by id. A difference in
// the info alone, with the name unchanged, counts as a change.
bool styleChanged(const FontProject::Style& previous, const FontProject::Style& now) {
    return previous.parentID != now.parentID || previous.styleName != now.styleName || previous.type != now.type ||
           previous.active != now.active || previous.info != now.info;
}

}  // namespace

FontProjectManager::ExportRequestError::ExportRequestError(Case kind)
    : Error("FontProjectManager.ExportRequestError", static_cast<int64_t>(kind), exportRequestDescription(kind)),
      kind_(kind) {}

FontProjectManager::FontProjectManagerError FontProjectManager::FontProjectManagerError::failedToDecodeOpenProjects(
    const std::string& message, const std::string& fileContents) {
    return FontProjectManagerError(0, "Error decoding open projects JSON.\n" + message + "\n" + dashes + "\n" + fileContents + "\n" + dashes);
}

FontProjectManager::FontProjectManagerError FontProjectManager::FontProjectManagerError::failedToDecodeNewProjects(
    const std::string& message, const std::string& fileContents) {
    return FontProjectManagerError(1, "Error decoding new projects JSON.\n" + message + "\n" + dashes + "\n" + fileContents + "\n" + dashes);
}

FontProjectManager::FontProjectManagerError FontProjectManager::FontProjectManagerError::failedToClearExportFolder(
    const std::string& message) {
    return FontProjectManagerError(2, "Failed to clear the export folder.\n" + message);
}

// The manager is allocated once and not deleted, so its destructor doesn't run at exit, when other
// static objects it uses may already be gone.
FontProjectManager& FontProjectManager::shared() {
    static FontProjectManager* manager = new FontProjectManager(mainQueue(), FontProjectDirectory::shared());
    return *manager;
}

// Lets the background reader post to the main queue without touching the manager. Jobs share
// ownership of the handle, so it can outlive the manager. Posting and closing take the same lock:
// once close() has returned, no job reaches the queue through this handle, and later posts are
// dropped silently.
struct FontProjectManager::MainQueueHandle {
    std::mutex mutex;
    Executor* queue = nullptr;

    void post(Job job) {
        std::lock_guard lock(mutex);
        if (queue) queue->post(std::move(job));
    }
    void close() {
        std::lock_guard lock(mutex);
        queue = nullptr;
    }
};

FontProjectManager::FontProjectManager(Executor& mainQueue, FontProjectDirectory& directory, Options options)
    : mainQueue_(mainQueue), directory_(directory), alive_(std::make_shared<FontProjectManager*>(this)),
      recordReader_(std::make_unique<SerialQueue>()), mainHandle_(std::make_shared<MainQueueHandle>()) {
    mainHandle_->queue = &mainQueue_;
    // Watching starts before the first reading, so that a record written between the two steps
    // isn't missed. A record seen by both is applied twice, which is harmless because applying
    // replaces the plug-in's list.
    startWatchingOpenProjects();
    reloadOpenProjects();
    if (options.observeTerminations) {
        // Callbacks hold a weak pointer to a cell with the manager's address, not to the manager.
        // Locking it tells whether the manager still exists but doesn't keep it alive, so the
        // manager has to be destroyed on the main queue, where these callbacks run.
        std::weak_ptr<FontProjectManager*> alive = alive_;
        terminations_ = desktop::ApplicationTerminationObserver::start(
            mainQueue_, [alive](const desktop::RunningApplication& application) {
                if (auto self = alive.lock()) (*self)->applicationQuit(application.bundlePath, application.bundleIdentifier);
            });
    }
    if (options.watchNewProjects) {
        refreshNewProjects();
        newProjectsWatch_ = FolderMonitor::create(companion_folders::newProjectsFolder(), mainQueue_);
        if (newProjectsWatch_->start()) {
            std::weak_ptr<FontProjectManager*> alive = alive_;
            newProjectsWatch_->events().forEach(mainQueue_, [alive](const FolderMonitorEvent&) {
                if (auto self = alive.lock()) (*self)->refreshNewProjects();
            });
        }
    }
}

FontProjectManager::~FontProjectManager() {
    // The cell goes first, so jobs already waiting on the main queue find nothing to call. Closing
    // the handle next stops a reading still in progress from posting its result. After that the
    // observers, which may not have been created, are stopped.
    alive_.reset();
    mainHandle_->close();
    if (watchlist_) watchlist_->stop();
    if (newProjectsWatch_) newProjectsWatch_->stop();
    if (terminations_) terminations_->stop();
}

void FontProjectManager::refreshNewProjects() { directory_.setNewProjectRecords(readNewProjectRecords()); }

// --- Published state.

std::vector<FontProject> FontProjectManager::otherProjects() const { return directory_.otherProjects(); }

int FontProjectManager::observe(Observer observer) {
    observers_[nextObserver_] = std::move(observer);
    // Ids count upwards and aren't reused after a removal, so an old id can't remove a newer
    // observer.
    return nextObserver_++;
}

void FontProjectManager::removeObserver(int id) { observers_.erase(id); }

void FontProjectManager::notify(Published property) {
    // Observers are called from a copy, so one may add or remove observers while it runs without
    // breaking the loop. An observer removed during a round is still called in that round if its
    // turn hadn't come.
    auto observers = observers_;
    for (const auto& [id, observer] : observers) observer(property);
}


// --- Lookups.

std::vector<ActiveCompanionPlugin> FontProjectManager::activeCompanionPlugins() const {
    std::vector<ActiveCompanionPlugin> plugins;
    for (const auto& [id, plugin] : companionPlugins_) plugins.push_back(plugin);
    return plugins;
}

std::vector<FontProject> FontProjectManager::allOpenProjects() const {
    std::vector<FontProject> projects;
    for (const auto& [id, list] : openProjects_) projects.insert(projects.end(), list.begin(), list.end());
    return projects;
}

std::vector<FontProject> FontProjectManager::allProjects() const {
    auto projects = allOpenProjects();
    auto others = otherProjects();
    projects.insert(projects.end(), others.begin(), others.end());
    return projects;
}

std::optional<FontProject> FontProjectManager::openProject(const Uuid& id) const {
    for (const auto& [pluginID, list] : openProjects_) {
        for (const auto& project : list) {
            if (project.id == id) return project;
        }
    }
    return std::nullopt;
}

std::optional<FontProject> FontProjectManager::project(const Uuid& id) const {
    if (auto open = openProject(id)) return open;
    for (auto& project : otherProjects()) {
        if (project.id == id) return project;
    }
    return std::nullopt;
}

std::optional<FontProject> FontProjectManager::project(const fs::path& file) const {
    // The wanted path is made canonical once, before the loop. Open projects come first in the
    // list, so an open project wins over another one with the same file.
    const std::string wanted = url::canonicalPath(file);
    for (auto& project : allProjects()) {
        if (project.fileURL && url::canonicalPath(*project.fileURL) == wanted) return project;
    }
    return std::nullopt;
}

std::optional<FontProject::Style> FontProjectManager::unsavedStyle(const std::string& styleID, const Uuid& projectID) const {
    // Just the open projects are searched: a project that has moved to the other projects gives no
    // unsaved style, whatever its flag says.
    const auto found = openProject(projectID);
    if (!found || !found->hasUnsavedChanges) return std::nullopt;
    if (const auto* style = found->style(styleID)) return *style;
    return std::nullopt;
}

std::variant<ActiveCompanionPlugin, FontProjectManager::ExportRequestError> FontProjectManager::companionPlugin(
    const FontProject::Style& style) const {
    using Case = ExportRequestError::Case;
    // The lookup also covers the other projects, which separates two failures: an unknown id gives
    // cannotFindProject, while a project that is known but in no plug-in's list falls through the
    // loop to notOpenInFontEditor.
    const auto found = project(style.parentID);
    if (!found) return ExportRequestError(Case::cannotFindProject);
    for (const auto& [pluginID, list] : openProjects_) {
        bool holds = false;
        for (const auto& candidate : list) holds = holds || candidate.id == found->id;
        if (!holds) continue;
        auto plugin = companionPlugins_.find(pluginID);
        if (plugin == companionPlugins_.end()) return ExportRequestError(Case::notOpenInFontEditor);
        // A generic style stands for the project as a whole, so it isn't looked up among the
        // project's styles. Other types must still be in the project as the editor last reported
        // it.
        if (style.type == FontProject::StyleType::generic || found->style(style.id)) return plugin->second;
        return ExportRequestError(Case::cannotFindStyleInProject);
    }
    return ExportRequestError(Case::notOpenInFontEditor);
}

void FontProjectManager::addStyleToUnopenProject(const FontProject::Style& style) {
    directory_.recordStyleInUnopenProject(style);
}

// --- Records.

void FontProjectManager::startWatchingOpenProjects() {
    const fs::path folder = companion_folders::openProjectsFolder();
    if (!url::fileExists(folder)) return;
    watchlist_ = FolderMonitor::create(folder, mainQueue_, false, 0);
    watchlist_->start();
    std::weak_ptr<FontProjectManager*> alive = alive_;
    watchlist_->events().forEach(mainQueue_, [alive](const FolderMonitorEvent& event) {
        auto self = alive.lock();
        if (!self) return;
        if (event.file.extension() != ".json") return;
        console::printLine("open projects updated");
        // A deleted record changes no list here. The projects are moved when the editor's quitting
        // is noticed, and removeOpenProjects itself deletes the record, which would otherwise lead
        // back into the same work.
        if (url::fileExists(event.file)) {
            (*self)->loadOpenProjectsRecordInBackground(event.file);
        } else {
            console::printLine("font editor closed; open projects connection ended.");
        }
    });
}

void FontProjectManager::reloadOpenProjects() {
    const fs::path folder = companion_folders::openProjectsFolder();
    if (!url::fileExists(folder)) return;
    const auto records = companion_folders::jsonRecords(folder);
    if (!records) return;
    std::set<std::string> runningPaths;
    for (const auto& application : desktop::runningApplications()) runningPaths.insert(url::canonicalPath(application.bundlePath));
    // The check refers to the local set of paths, so it must not be kept beyond this call. A
    // plug-in whose host application has no known location counts as not running, and its record
    // is then removed as stale.
    const HostCheck hostIsRunning = [&runningPaths](const ActiveCompanionPlugin& plugin) {
        if (!plugin.venueURL) {
            console::printLine("Could not get host app URL for " + plugin.displayName());
            return false;
        }
        return runningPaths.count(url::canonicalPath(*plugin.venueURL)) > 0;
    };
    for (const auto& record : *records) loadOpenProjectsRecord(record, hostIsRunning);
}

std::optional<ActiveCompanionPlugin> FontProjectManager::companionPlugin(const std::string& pluginID) const {
    // A plug-in already in use is returned as it is. Otherwise one is built from the id, and a
    // failure to do so is logged and returned as none, so the caller skips that record.
    if (auto known = companionPlugins_.find(pluginID); known != companionPlugins_.end()) return known->second;
    try {
        return ActiveCompanionPlugin(pluginID);
    } catch (const ActiveCompanionPlugin::PluginError& error) {
        console::printLine(error.description() + " " + pluginID);
    }
    return std::nullopt;
}

void FontProjectManager::loadOpenProjectsRecord(const fs::path& file, const HostCheck& hostIsRunning) {
    // The record's name carries the plug-in id: "abc.json" belongs to plug-in "abc".
    const std::string pluginID = file.stem().string();
    const auto plugin = companionPlugin(pluginID);
    if (!plugin) return;
    // An empty check skips the test and accepts the record.
    if (hostIsRunning && !hostIsRunning(*plugin)) {
        console::printLine("Removing stale open projects record.");
        std::error_code error;
        // Removes the entry itself, a link included, never what a link points to.
        if (!fs::remove(file, error) && error)
            console::printLine("Failed to remove stale open projects record.\n\t" + error.message());
        return;
    }
    auto decoded = decodeOpenProjects(file, *plugin);
    if (decoded) applyOpenProjects(pluginID, *plugin, std::move(*decoded));
}

void FontProjectManager::loadOpenProjectsRecordInBackground(const fs::path& file) {
    std::weak_ptr<FontProjectManager*> alive = alive_;
    // One change of a record comes as several events: only the reading of the last one is taken.
    const uint64_t generation = ++recordGenerations_[file.string()];
    // The reading job uses no member of the manager, because it runs off the main queue and may
    // outlast it. The result travels behind a shared pointer, since a value captured by a
    // non-mutable lambda is const and couldn't be moved out.
    recordReader_->post([file, alive, generation, main = mainHandle_] {
        auto reading = std::make_shared<OpenProjectsReading>(readOpenProjects(file));
        main->post([file, alive, generation, reading] {
            auto self = alive.lock();
            if (!self || (*self)->recordGenerations_[file.string()] != generation) return;
            (*self)->takeOpenProjectsRecord(file, std::move(*reading));
        });
    });
}

void FontProjectManager::takeOpenProjectsRecord(const fs::path& file, OpenProjectsReading reading) {
    const std::string pluginID = file.stem().string();
    const auto plugin = companionPlugin(pluginID);
    if (!plugin) return;
    auto projects = takeOpenProjects(std::move(reading), *plugin);
    if (projects) applyOpenProjects(pluginID, *plugin, std::move(*projects));
}

void FontProjectManager::applyOpenProjects(const std::string& pluginID, const ActiveCompanionPlugin& plugin,
                                           std::vector<FontProject> projects) {

    const auto previous = openProjects_.find(pluginID);
    // The former list is copied because the assignment further down overwrites the entry it comes
    // from, and the step on the directory still needs it.
    const std::vector<FontProject> previousProjects =
        previous == openProjects_.end() ? std::vector<FontProject>{} : previous->second;
    std::vector<FontProject::Style> changedStyles;
    for (const auto& old : previousProjects) {
        auto now = std::find_if(projects.begin(), projects.end(), [&](const FontProject& p) { return p.id == old.id; });
        // A project that is no longer open reports no changed styles, nor does a style that wasn't
        // there before. What is published are styles found in both readings with different
        // contents.
        if (now == projects.end()) continue;
        for (const auto& style : now->styles) {
            const auto* before = old.style(style.id);
            if (before && styleChanged(*before, style)) changedStyles.push_back(style);
        }
    }
    // The list has to be stored before the directory changes, because allOpenProjects() builds the
    // directory's open list from this map.
    openProjects_[pluginID] = projects;
    // New entries are added to the map published earlier, so older replacements can still be
    // followed after this one.
    auto changedIDs = directory_.changedProjectIDs();
    bool idsChanged = false;
    // The other projects and the open ones change in one step: a placeholder that a proof read on
    // another thread adds meanwhile is either among the others here, and maps to the open project
    // with its file, or comes after, and finds that project.
    directory_.change([&](FontProjectDirectory::Snapshot& state) {
        auto& others = state.other;
        // Closed projects join the others before the matching below. If the editor reopened a file
        // under a new id, say A became B, then A is added here, matched by its file, mapped as A
        // to B and removed again, all in one step. A closed project without a file is dropped, as
        // nothing could find it by path.
        for (const auto& old : previousProjects) {
            bool stillOpen = false;
            for (const auto& project : projects) stillOpen = stillOpen || project.id == old.id;
            if (!stillOpen && old.fileURL) others.push_back(old);
        }
        for (const auto& project : projects) {
            auto match = std::find_if(others.begin(), others.end(), [&](const FontProject& other) { return sameFile(other, project); });
            if (match == others.end()) continue;
            // The id is copied first, because erasing moves the elements and leaves `match`
            // invalid.
            const Uuid replaced = match->id;
            changedIDs[replaced] = project.id;
            idsChanged = true;
            std::erase_if(others, [&](const FontProject& other) { return other.id == replaced; });
        }
        state.open = allOpenProjects();
    });
    // A plug-in already known keeps its stored value. It is entered before the first notification,
    // so an observer asking for a style's plug-in already finds it.
    const bool newPlugin = companionPlugins_.emplace(pluginID, plugin).second;

    notify(Published::openProjects);
    if (idsChanged) {
        directory_.publishChangedProjectIDs(std::move(changedIDs));
        notify(Published::changedProjectIDs);
    }
    if (!changedStyles.empty()) {
        directory_.publishRecentlyChangedStyles(std::move(changedStyles));
        notify(Published::recentlyChangedStyles);
    }
    if (newPlugin) notify(Published::companionPlugins);
}

FontProjectManager::OpenProjectsReading FontProjectManager::readOpenProjects(const fs::path& file) {
    std::string failure;
    std::string dataDescription = "Could not decode open projects file data.";
    try {
        const std::string bytes = companion_folders::readRecord(file);
        // An empty record is neither a list nor a failure: both members stay empty, nothing is
        // applied and the plug-in keeps its former projects. A record holding an empty JSON list
        // is different, as it closes them all.
        if (bytes.empty()) return {};
        // From here on a failure is described by the size, for example "120 bytes". If the reading
        // itself throws, the general text above remains.
        dataDescription = std::to_string(bytes.size()) + " bytes";
        return {sharedJSONDecoder().decode<std::vector<FontProject>>(bytes), std::nullopt};
    } catch (const std::exception& error) {
        failure = companion_folders::failureWithoutContents(error);
    }
    // The report names the failure and the record, never what the record holds.
    return {std::nullopt, FontProjectManagerError::failedToDecodeOpenProjects(
                              failure + "\n" + file.filename().string(),
                              dataDescription + "\n" + dashes + "\n" + companion_folders::recordContentsSummary(file))};
}

std::optional<std::vector<FontProject>> FontProjectManager::decodeOpenProjects(const fs::path& file,
                                                                                const ActiveCompanionPlugin& plugin) {
    return takeOpenProjects(readOpenProjects(file), plugin);
}

std::optional<std::vector<FontProject>> FontProjectManager::takeOpenProjects(OpenProjectsReading reading,
                                                                              const ActiveCompanionPlugin& plugin) {
    // A reading without a failure may still hold no projects, and the caller then leaves the state
    // alone. With a failure the plug-in is forgotten altogether, so an unreadable record doesn't
    // leave an outdated list standing as open.
    if (!reading.failure) return std::move(reading.projects);
    report(*reading.failure, ReportLevel::error);
    removeOpenProjects(plugin);
    return std::nullopt;
}

void FontProjectManager::applicationQuit(const fs::path& bundlePath, const std::string& bundleIdentifier) {
    if (!bundlePath.empty()) {
        const std::string quit = url::canonicalPath(bundlePath);
        for (const auto& [id, plugin] : companionPlugins_) {
            if (plugin.venueURL && url::canonicalPath(*plugin.venueURL) == quit) {
                // removeOpenProjects erases the plug-in's map entry and goes on using its
                // argument, so it needs a copy, not a reference into the map. The loop can't
                // continue after that erasure either, hence the return.
                const auto forgotten = plugin;
                removeOpenProjects(forgotten);
                return;
            }
        }
    }
    const auto editor = font_editor::fromBundleIdentifier(bundleIdentifier);
    if (!editor) return;
    // Without a match by path, the plug-ins of the same editor type are all forgotten. They are
    // collected first, because erasing inside the loop would invalidate its iterator.
    std::vector<ActiveCompanionPlugin> forgotten;
    for (const auto& [id, plugin] : companionPlugins_) {
        if (plugin.type == *editor) forgotten.push_back(plugin);
    }
    for (const auto& plugin : forgotten) removeOpenProjects(plugin);
}

void FontProjectManager::removeOpenProjects(const ActiveCompanionPlugin& plugin) {
    const bool hadPlugin = companionPlugins_.erase(plugin.id) > 0;
    if (auto entry = openProjects_.find(plugin.id); entry != openProjects_.end()) {
        auto removed = std::move(entry->second);
        // The entry is erased before the directory changes, so that allOpenProjects() no longer
        // counts these projects and they appear in one list, not both.
        openProjects_.erase(entry);
        directory_.change([&](FontProjectDirectory::Snapshot& state) {
            state.other.insert(state.other.end(), std::make_move_iterator(removed.begin()), std::make_move_iterator(removed.end()));
            state.open = allOpenProjects();
        });
        notify(Published::openProjects);
    }
    if (hadPlugin) notify(Published::companionPlugins);
    const fs::path record = companion_folders::openProjectsFolder() / (plugin.id + ".json");
    std::error_code error;
    // symlink_status looks at the entry itself, so a link whose target is gone is still found and
    // removed. Deleting the record keeps the next start from reading these projects as open.
    if (fs::symlink_status(record, error).type() != fs::file_type::not_found && !error) {
        if (!fs::remove(record, error) && error)
            console::printLine("Issue deleting open projects for " + plugin.id + ".\n" + error.message());
    }
}

// --- Requests.

FontExportFormat currentFontExportFormat() {
    // Anything other than "ttf" gives otf, a setting never made included.
    return UserDefaults::standard().string("fontExportFormat") == "ttf" ? FontExportFormat::ttf : FontExportFormat::otf;
}

std::optional<CompanionRequest> FontProjectManager::exportRequest(const FontProject::Style& style,
                                                                  std::vector<ExportFailure>& failures) const {
    auto found = companionPlugin(style);
    if (auto* error = std::get_if<ExportRequestError>(&found)) {
        failures.emplace_back(style, *error);
        return std::nullopt;
    }
    const auto& plugin = std::get<ActiveCompanionPlugin>(found);
    const FontExportFormat format = currentFontExportFormat();
    using Type = FontProject::StyleType;
    switch (style.type) {
        case Type::source:
            return CompanionRequest({CompanionRequest::ExportSource{style.id, style.parentID, format}}, plugin, style);
        case Type::staticInstance:
            return CompanionRequest({CompanionRequest::ExportInstance{style.id, style.parentID, format}}, plugin, style);
        case Type::generic:
            return CompanionRequest({CompanionRequest::ExportGenericStyle{style.parentID, format}}, plugin, style);
        // These types produce neither a request nor a failure.
        case Type::variableInstance:
        case Type::iconSet:
        case Type::particleSettings: break;
    }
    return std::nullopt;
}

std::pair<std::vector<CompanionRequest>, std::vector<FontProjectManager::ExportFailure>> FontProjectManager::exportRequests(
    const std::vector<FontProject::Style>& styles) const {
    std::vector<CompanionRequest> requests;
    std::vector<ExportFailure> failures;
    for (const auto& style : styles) {
        // The two results needn't add up to the number of styles. Of five styles, with one in a
        // closed project and one an icon set, three give requests and one a failure.
        if (auto request = exportRequest(style, failures)) requests.push_back(std::move(*request));
    }
    if (!failures.empty()) {
        std::vector<std::string> names;
        for (const auto& failure : failures) names.push_back(failure.first.styleName);
        console::printLine("\u26A0\uFE0F " + std::to_string(failures.size()) +
                           " styles won't be exported because their font project is no longer open. " +
                           Locale::current().conjunctionList(names));
    }
    return {std::move(requests), std::move(failures)};
}

std::optional<CompanionRequest> FontProjectManager::makeInstanceIDsPermanentRequest(
    const ActiveCompanionPlugin& plugin, const std::vector<FontProject::Style>& styles) {
    CompanionRequest::MakeInstanceIDsPermanent action;
    // Ids are grouped by project: styles a1 and a2 of project A and b1 of project B give A with
    // a1, a2 and B with b1. An empty list of styles gives no request.
    for (const auto& style : styles) action.projectAndInstanceIDs[style.parentID].push_back(style.id);
    if (action.projectAndInstanceIDs.empty()) return std::nullopt;
    return CompanionRequest({std::move(action)}, plugin);
}

void FontProjectManager::requestPermanentInstanceIDs(const std::vector<FontProject::Style>& styles) const {
    std::vector<std::pair<ActiveCompanionPlugin, std::vector<FontProject::Style>>> groups;
    std::vector<std::string> notFound;
    for (const auto& style : styles) {
        auto found = companionPlugin(style);
        if (auto* error = std::get_if<ExportRequestError>(&found)) {
            console::printLine("Couldn\u2019t find a plugin for this style: " + style.styleName + ". " + error->description());
            notFound.push_back(style.styleName);
            continue;
        }
        const auto& plugin = std::get<ActiveCompanionPlugin>(found);
        // Styles are gathered by plug-in, so each plug-in gets one request for all of its styles.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == plugin; });
        if (group == groups.end()) groups.emplace_back(plugin, std::vector<FontProject::Style>{style});
        else group->second.push_back(style);
    }
    for (const auto& [plugin, group] : groups) {
        const auto request = makeInstanceIDsPermanentRequest(plugin, group);
        if (!request) continue;
        // A failed sending is logged and the loop goes on, so one unreachable plug-in doesn't hold
        // up the others.
        try {
            sendCompanionRequest(*request, true);
        } catch (const std::exception& error) {
            console::printLine("Issue requesting an instance ID become permanent (of " + plugin.displayName() + "). " + error.what());
        }
    }
    if (!notFound.empty()) {
        std::string names;
        for (const auto& name : notFound) names += (names.empty() ? "" : ", ") + name;
        console::printLine("Failed to request that instance IDs become permanent for " + names);
    }
}

void FontProjectManager::clearPluginExportsFolder() {
    const fs::path folder = companion_folders::pluginExportsFolder();
    std::error_code error;
    // remove_all never follows a link: a link at the folder's place or inside it is removed itself.
    const auto removed = fs::remove_all(folder, error);
    // remove_all reports a missing folder as 0 removed entries without an error. That is made an
    // error here, so the case is reported and no folder is created.
    if (!error && removed == 0) error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!error) fs::create_directory(folder, error);
    if (error) report(FontProjectManagerError::failedToClearExportFolder(error.message()), ReportLevel::error);
}

}  // namespace kn

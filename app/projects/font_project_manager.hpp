#pragma once
// The application's one view of the font projects open in font editors. Each running companion
// plug-in keeps a record of its editor's open projects in "Open Projects", named by its plug-in ID;
// the manager reads the records at start-up (deleting those of editors that no longer run),
// watches the folder, forgets a plug-in when its editor quits or its record cannot be read, and
// answers lookups. It lives on the main queue. Its lists back the FontProjectDirectory that the
// proof fonts read from any thread: the open projects and the other projects live there, the
// changed project IDs and recently changed styles are published there.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_request.hpp"
#include "app/projects/font_project.hpp"
#include "app/projects/font_project_directory.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class FolderMonitor;
namespace desktop {
class ApplicationTerminationObserver;
}

class FontProjectManager {
public:
    // Why a style cannot be exported.
    class ExportRequestError : public Error {
    public:
        enum class Case { notOpenInFontEditor, cannotFindProject, cannotFindStyleInProject };
        explicit ExportRequestError(Case kind);
        Case kind() const { return kind_; }
        friend bool operator==(const ExportRequestError& a, const ExportRequestError& b) { return a.kind_ == b.kind_; }

    private:
        Case kind_;
    };

    // Records that cannot be read and an exports folder that cannot be emptied.
    class FontProjectManagerError : public Error {
    public:
        // `fileContents` describes the record (its size, the kind of its first bytes), never its text.
        static FontProjectManagerError failedToDecodeOpenProjects(const std::string& message, const std::string& fileContents);
        static FontProjectManagerError failedToDecodeNewProjects(const std::string& message, const std::string& fileContents);
        static FontProjectManagerError failedToClearExportFolder(const std::string& message);

    private:
        FontProjectManagerError(int64_t code, const std::string& description)
            : Error("FontProjectManager.FontProjectManagerError", code, description) {}
    };

    // The published properties; observers hear of each change after it.
    enum class Published { companionPlugins, openProjects, changedProjectIDs, recentlyChangedStyles };
    using Observer = std::function<void(Published)>;
    // Whether a plug-in's editor application runs (the stale-record rule of the start-up reading).
    using HostCheck = std::function<bool(const ActiveCompanionPlugin&)>;
    using ExportFailure = std::pair<FontProject::Style, ExportRequestError>;

    struct Options {
        // Follow the termination of applications in the running-applications registry.
        bool observeTerminations = true;
        // Keep the directory's New Projects records current by watching that folder.
        bool watchNewProjects = true;
    };

    // The process's manager on the main queue over FontProjectDirectory::shared(), made on first use.
    static FontProjectManager& shared();

    // Starts watching "Open Projects", reads the records there (with the stale-record rule) and
    // follows terminations. Call on `mainQueue`, which runs everything the manager does.
    FontProjectManager(Executor& mainQueue, FontProjectDirectory& directory, Options options);
    FontProjectManager(Executor& mainQueue, FontProjectDirectory& directory)
        : FontProjectManager(mainQueue, directory, Options{}) {}
    ~FontProjectManager();
    FontProjectManager(const FontProjectManager&) = delete;
    FontProjectManager& operator=(const FontProjectManager&) = delete;

    // The directory the manager's lists back.
    FontProjectDirectory& directory() const { return directory_; }

    // --- Published state.
    const std::map<std::string, ActiveCompanionPlugin>& companionPlugins() const { return companionPlugins_; }
    const std::map<std::string, std::vector<FontProject>>& openProjects() const { return openProjects_; }
    std::vector<FontProject> otherProjects() const;
    std::map<Uuid, Uuid> changedProjectIDs() const { return directory_.changedProjectIDs(); }
    std::vector<FontProject::Style> recentlyChangedStyles() const { return directory_.recentlyChangedStyles(); }
    int observe(Observer observer);
    void removeObserver(int id);

    // --- Lookups.
    std::vector<ActiveCompanionPlugin> activeCompanionPlugins() const;
    std::vector<FontProject> allOpenProjects() const;
    std::vector<FontProject> allProjects() const;
    std::optional<FontProject> openProject(const Uuid& id) const;
    std::optional<FontProject> project(const Uuid& id) const;
    std::optional<FontProject> project(const std::filesystem::path& file) const;
    std::optional<FontProject::Style> unsavedStyle(const std::string& styleID, const Uuid& projectID) const;
    // The plug-in that can export the style, or why none can.
    std::variant<ActiveCompanionPlugin, ExportRequestError> companionPlugin(const FontProject::Style& style) const;
    // Adds the style to its project when that is one of the other projects and lacks it.
    void addStyleToUnopenProject(const FontProject::Style& style);

    // --- Records.
    void startWatchingOpenProjects();
    // Reads every record of "Open Projects", deleting those whose editor does not run.
    void reloadOpenProjects();
    // Reads one record; a given check that says the host is not running deletes it as stale.
    void loadOpenProjectsRecord(const std::filesystem::path& file, const HostCheck& hostIsRunning = nullptr);
    // The known plug-in with the ID, else the one parsed from it (none, with a printed line, for an
    // ID that does not parse).
    std::optional<ActiveCompanionPlugin> companionPlugin(const std::string& pluginID) const;
    // Reads one record off the main queue (a record may be a pipe, a device or huge: it is read as
    // the companion reads, a regular file of at most 16 MiB) and takes it in on the main queue.
    void loadOpenProjectsRecordInBackground(const std::filesystem::path& file);
    // What reading a record gave: its projects (none for an empty record), or the report of why it
    // could not be read or decoded, which holds none of its text.
    struct OpenProjectsReading {
        std::optional<std::vector<FontProject>> projects;
        std::optional<FontProjectManagerError> failure;
    };
    // Reads and decodes a record; on any thread.
    static OpenProjectsReading readOpenProjects(const std::filesystem::path& file);
    // The projects of a record; none for an empty record, or after a failure (reported, and the
    // plug-in forgotten with its record).
    std::optional<std::vector<FontProject>> decodeOpenProjects(const std::filesystem::path& file,
                                                               const ActiveCompanionPlugin& plugin);
    // An application ended: the plug-in hosted by that bundle, else every plug-in of that editor,
    // is forgotten.
    void applicationQuit(const std::filesystem::path& bundlePath, const std::string& bundleIdentifier);
    // Forgets the plug-in: its projects move to the other projects and its record is deleted.
    void removeOpenProjects(const ActiveCompanionPlugin& plugin);

    // --- Requests.
    // One export request per exportable style (variable instances, icon sets and particle settings
    // have none), and the styles whose project no plug-in has open.
    std::pair<std::vector<CompanionRequest>, std::vector<ExportFailure>> exportRequests(
        const std::vector<FontProject::Style>& styles) const;
    std::optional<CompanionRequest> exportRequest(const FontProject::Style& style, std::vector<ExportFailure>& failures) const;
    // Writes one request per plug-in that its instance IDs become permanent; answers are not awaited.
    void requestPermanentInstanceIDs(const std::vector<FontProject::Style>& styles) const;
    static std::optional<CompanionRequest> makeInstanceIDsPermanentRequest(const ActiveCompanionPlugin& plugin,
                                                                           const std::vector<FontProject::Style>& styles);
    // Empties "Exports from Plugins" (deleting, never following links, and making it again).
    static void clearPluginExportsFolder();

private:
    struct MainQueueHandle;
    std::optional<std::vector<FontProject>> takeOpenProjects(OpenProjectsReading reading, const ActiveCompanionPlugin& plugin);
    void takeOpenProjectsRecord(const std::filesystem::path& file, OpenProjectsReading reading);
    void applyOpenProjects(const std::string& pluginID, const ActiveCompanionPlugin& plugin, std::vector<FontProject> projects);
    void notify(Published property);
    void refreshNewProjects();

    Executor& mainQueue_;
    FontProjectDirectory& directory_;
    std::map<std::string, ActiveCompanionPlugin> companionPlugins_;
    std::map<std::string, std::vector<FontProject>> openProjects_;
    std::map<int, Observer> observers_;
    int nextObserver_ = 1;
    std::shared_ptr<FolderMonitor> watchlist_;
    std::shared_ptr<FolderMonitor> newProjectsWatch_;
    std::shared_ptr<desktop::ApplicationTerminationObserver> terminations_;
    // Tells the folder event handlers that the manager is gone.
    std::shared_ptr<FontProjectManager*> alive_;
    // Records are read here, in the order their changes came; what is read goes back to the main
    // queue through the handle, which the manager closes when it goes.
    std::unique_ptr<Executor> recordReader_;
    std::shared_ptr<MainQueueHandle> mainHandle_;
    // The latest change seen of each record, on the main queue.
    std::map<std::string, uint64_t> recordGenerations_;
};

// The export format of requests: "ttf" when the user default "fontExportFormat" is exactly that.
FontExportFormat currentFontExportFormat();

}  // namespace kn

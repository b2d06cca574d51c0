#pragma once
// The font projects the application knows: those open in font editors and the others (read from
// documents and New Projects records, among them the placeholders made while reading proofs).
// One shared instance. Its lists change on the main queue, except that a proof read on another
// thread may add a placeholder (`projectWithFileOrAppend`); every change is one swap of an
// immutable snapshot under a lock, so a reader never sees a list being changed and no change is
// lost to another made at the same time.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/projects/font_project.hpp"
#include "platform/native/core/error.hpp"

namespace kn {

// A file produced by asynchronous work, or why there is none.
using UrlOrError = std::variant<url::Url, std::exception_ptr>;

// Why the font editor gave no snapshot of a project's unsaved state; the texts shown to users.
class TemporaryUFOSnapshotError : public Error {
public:
    enum class Case { pluginUnavailable, couldNotSendRequest, timedOut, snapshotMissing };
    // The carried error's description.
    static TemporaryUFOSnapshotError pluginUnavailable(const std::string& description);
    static TemporaryUFOSnapshotError couldNotSendRequest(const std::string& description);
    static TemporaryUFOSnapshotError timedOut(const std::string& styleName);
    static TemporaryUFOSnapshotError snapshotMissing(const std::string& styleName, const std::string& report);
    Case kind() const { return static_cast<Case>(code()); }

private:
    TemporaryUFOSnapshotError(Case kind, const std::string& message)
        : Error("TemporaryUFOSnapshotError", static_cast<int64_t>(kind), message) {}
};

class FontProjectDirectory {
public:
    struct Snapshot {
        std::vector<FontProject> open;
        std::vector<FontProject> other;
    };
    using Observer = std::function<void()>;

    static FontProjectDirectory& shared();

    // The current lists, never changed once taken.
    std::shared_ptr<const Snapshot> snapshot() const;

    // --- Lookups (any thread).
    std::vector<FontProject> allOpenProjects() const;
    std::vector<FontProject> otherProjects() const;
    // The open projects followed by the other projects.
    std::vector<FontProject> allProjects() const;
    std::optional<FontProject> openProject(const Uuid& id) const;
    // The open project with the id, else the first other project with it.
    std::optional<FontProject> project(const Uuid& id) const;
    // The first project of all projects whose file has the same canonical path.
    std::optional<FontProject> project(const url::Url& file) const;
    // The style of an open project with unsaved changes; none otherwise.
    std::optional<FontProject::Style> unsavedStyle(const Uuid& projectID, const std::string& styleID) const;

    // --- Snapshots of unsaved states (main queue).
    using SnapshotCompletion = std::function<void(UrlOrError)>;
    using SnapshotRequester = std::function<void(const FontProject::Style&, SnapshotCompletion)>;
    // Asks the font editor that has the style's project open for a UFO snapshot of its unsaved
    // state; the completion receives the snapshot's URL or the error, on the main queue. Without an
    // installed requester it fails with pluginUnavailable.
    void requestTemporaryUFOSnapshot(const FontProject::Style& style, SnapshotCompletion completion) const;
    // Installs what sends the request (the companion link; tests); an empty function removes it.
    void setSnapshotRequester(SnapshotRequester requester);

    // --- Changes (main queue).
    void setOpenProjects(std::vector<FontProject> projects);
    void setOtherProjects(std::vector<FontProject> projects);
    void appendOtherProject(FontProject project);
    // Changes both lists at once, from the lists as they are at that moment.
    void change(const std::function<void(Snapshot&)>& change);
    // The first project whose file has the file's canonical path; when there is none, `placeholder`
    // joins the other projects and is returned. One step: a placeholder is never added beside a
    // project with the file published in the meantime (any thread).
    FontProject projectWithFileOrAppend(const url::Url& file, FontProject placeholder);
    // Appends the style to its project when that is one of the other projects and lacks it.
    void recordStyleInUnopenProject(const FontProject::Style& style);
    // Records the request and hands it to the installed requester (the font project manager, which
    // sends it to the companion plug-ins).
    void requestPermanentInstanceIDs(const std::vector<FontProject::Style>& styles);
    using PermanentInstanceIDRequester = std::function<void(const std::vector<FontProject::Style>&)>;
    // Installs what sends those requests; an empty function removes it.
    void setPermanentInstanceIDRequester(PermanentInstanceIDRequester requester);
    std::vector<std::vector<FontProject::Style>> permanentInstanceIDRequests() const;

    // The New Projects records: project id to file path.
    std::map<Uuid, std::string> readNewProjectRecords() const;
    void setNewProjectRecords(std::map<Uuid, std::string> records);

    // Published changes: former project id to new id, and styles that just changed.
    void publishChangedProjectIDs(std::map<Uuid, Uuid> changes);
    void publishRecentlyChangedStyles(std::vector<FontProject::Style> styles);
    std::map<Uuid, Uuid> changedProjectIDs() const;
    std::vector<FontProject::Style> recentlyChangedStyles() const;
    // Observers are called on the main queue after each publication; the id is for removal.
    int observeChangedProjectIDs(Observer observer);
    int observeRecentlyChangedStyles(Observer observer);
    void removeObserver(int id);

    // Replaces the whole state from {"open": [projects], "other": [projects], "newProjects":
    // {uuid: path}} (each key optional). Throws DecodingError.
    void loadState(std::string_view json);
    // Empties every list (tests).
    void reset();

private:
    void replace(const std::function<void(Snapshot&)>& change);

    mutable std::mutex mutex_;
    std::shared_ptr<const Snapshot> snapshot_ = std::make_shared<Snapshot>();
    std::map<Uuid, std::string> newProjects_;
    std::map<Uuid, Uuid> changedProjectIDs_;
    std::vector<FontProject::Style> recentlyChangedStyles_;
    std::vector<std::vector<FontProject::Style>> permanentIDRequests_;
    SnapshotRequester snapshotRequester_;
    PermanentInstanceIDRequester permanentIDRequester_;
    std::map<int, Observer> changedIDObservers_;
    std::map<int, Observer> changedStyleObservers_;
    int nextObserver_ = 1;
};

}  // namespace kn

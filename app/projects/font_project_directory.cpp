/*
 * Keeps the known font projects, open and other, in an immutable snapshot that readers share and
 * writers replace. A reader takes the current snapshot under the mutex and then works on it
 * without the lock; a writer copies it, changes the copy and swaps it in. The same mutex guards
 * the project records, the last published changes, the observers and the two requesters through
 * which work is handed to outside code. Requesters and observers are copied under the lock and
 * called after it is released, so they can use the directory themselves.
 */
#include "app/projects/font_project_directory.hpp"

#include "app/coding/coding.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"

namespace kn {


FontProjectDirectory& FontProjectDirectory::shared() {
    static FontProjectDirectory directory;
    return directory;
}

std::shared_ptr<const FontProjectDirectory::Snapshot> FontProjectDirectory::snapshot() const {
    std::lock_guard lock(mutex_);
    // The lock covers only the copying of the pointer. A published snapshot is never changed
    // afterwards, so the caller can walk it for as long as it holds the pointer.
    return snapshot_;
}

std::vector<FontProject> FontProjectDirectory::allOpenProjects() const { return snapshot()->open; }

std::vector<FontProject> FontProjectDirectory::otherProjects() const { return snapshot()->other; }

std::vector<FontProject> FontProjectDirectory::allProjects() const {
    // Both lists come from one snapshot. Two separate reads could miss or repeat a project that
    // moves from one list to the other in between.
    auto state = snapshot();
    std::vector<FontProject> all = state->open;
    all.insert(all.end(), state->other.begin(), state->other.end());
    return all;
}

std::optional<FontProject> FontProjectDirectory::openProject(const Uuid& id) const {
    auto state = snapshot();
    for (const auto& project : state->open) {
        if (project.id == id) return project;
    }
    return std::nullopt;
}

std::optional<FontProject> FontProjectDirectory::project(const Uuid& id) const {
    auto state = snapshot();
    // Open projects are searched first, so the open entry wins when both lists hold the same id.
    for (const auto* list : {&state->open, &state->other}) {
        for (const auto& project : *list) {
            if (project.id == id) return project;
        }
    }
    return std::nullopt;
}

std::optional<FontProject> FontProjectDirectory::project(const url::Url& file) const {
    auto state = snapshot();
    // Both sides are compared as canonical paths, so different spellings of one location can meet.
    // A project without a file never matches.
    const std::string wanted = url::canonicalPath(file);
    for (const auto* list : {&state->open, &state->other}) {
        for (const auto& project : *list) {
            if (project.fileURL && url::canonicalPath(*project.fileURL) == wanted) return project;
        }
    }
    return std::nullopt;
}

std::optional<FontProject::Style> FontProjectDirectory::unsavedStyle(const Uuid& projectID,
                                                                     const std::string& styleID) const {
    auto project = openProject(projectID);
    // None covers three cases: the project is not open, it has no unsaved changes, or it has no
    // style with that id.
    if (!project || !project->hasUnsavedChanges) return std::nullopt;
    if (const auto* style = project->style(styleID)) return *style;
    return std::nullopt;
}

TemporaryUFOSnapshotError TemporaryUFOSnapshotError::pluginUnavailable(const std::string& description) {
    return TemporaryUFOSnapshotError(Case::pluginUnavailable, description);
}

TemporaryUFOSnapshotError TemporaryUFOSnapshotError::couldNotSendRequest(const std::string& description) {
    return TemporaryUFOSnapshotError(Case::couldNotSendRequest, appName() + " couldn\u2019t ask RoboFont for the unsaved changes. " + description);
}

TemporaryUFOSnapshotError TemporaryUFOSnapshotError::timedOut(const std::string& styleName) {
    return TemporaryUFOSnapshotError(Case::timedOut, "RoboFont didn\u2019t respond in time with the unsaved changes to \u201C" + styleName +
                                                "\u201D. Saving the font in RoboFont, then trying again, will avoid the need to ask for them.");
}

TemporaryUFOSnapshotError TemporaryUFOSnapshotError::snapshotMissing(const std::string& styleName, const std::string& report) {
    std::string message = "RoboFont couldn\u2019t provide the unsaved changes to \u201C" + styleName + "\u201D.";
    if (!report.empty()) message += "\n\n" + report;
    return TemporaryUFOSnapshotError(Case::snapshotMissing, message);
}

void FontProjectDirectory::requestTemporaryUFOSnapshot(const FontProject::Style& style,
                                                       SnapshotCompletion completion) const {
    SnapshotRequester requester;
    {
        std::lock_guard lock(mutex_);
        requester = snapshotRequester_;
    }
    if (requester) {
        requester(style, std::move(completion));
        return;
    }
    // Without a requester the completion gets its error at once, on the calling thread and before
    // this method returns, so callers must be ready for that.
    completion(std::make_exception_ptr(TemporaryUFOSnapshotError::pluginUnavailable(
        "This font project is not currently open in the font editor.")));
}

void FontProjectDirectory::setSnapshotRequester(SnapshotRequester requester) {
    std::lock_guard lock(mutex_);
    snapshotRequester_ = std::move(requester);
}

void FontProjectDirectory::replace(const std::function<void(Snapshot&)>& change) {
    std::lock_guard lock(mutex_);
    // The change works on a private copy, so if it throws, the published snapshot stays as it was.
    // It runs with the mutex held and should touch only the state it is given: an edit made
    // through another method meanwhile would be overwritten by the swap below.
    auto next = std::make_shared<Snapshot>(*snapshot_);
    change(*next);
    snapshot_ = std::move(next);
}

void FontProjectDirectory::setOpenProjects(std::vector<FontProject> projects) {
    replace([&](Snapshot& state) { state.open = std::move(projects); });
}

void FontProjectDirectory::setOtherProjects(std::vector<FontProject> projects) {
    replace([&](Snapshot& state) { state.other = std::move(projects); });
}

void FontProjectDirectory::appendOtherProject(FontProject project) {
    replace([&](Snapshot& state) { state.other.push_back(std::move(project)); });
}

void FontProjectDirectory::change(const std::function<void(Snapshot&)>& change) { replace(change); }

FontProject FontProjectDirectory::projectWithFileOrAppend(const url::Url& file, FontProject placeholder) {
    const std::string wanted = url::canonicalPath(file);
    // Search and append share one lock, so two callers asking for the same new file cannot both
    // append a placeholder.
    std::lock_guard lock(mutex_);
    for (const auto* list : {&snapshot_->open, &snapshot_->other}) {
        for (const auto& project : *list) {
            if (project.fileURL && url::canonicalPath(*project.fileURL) == wanted) return project;
        }
    }
    // Only a new placeholder makes a new snapshot.
    auto next = std::make_shared<Snapshot>(*snapshot_);
    // The placeholder is stored as given. A later call finds it only if its own fileURL leads to
    // the same canonical path.
    next->other.push_back(placeholder);
    snapshot_ = std::move(next);
    return placeholder;
}

void FontProjectDirectory::recordStyleInUnopenProject(const FontProject::Style& style) {
    if (openProject(style.parentID)) return;
    // The text is put together inside the change, where the project is at hand, but printed after
    // the lock is released, so that console output does not hold up other threads.
    std::optional<std::string> line;
    replace([&](Snapshot& state) {
        for (auto& project : state.other) {
            if (project.id != style.parentID) continue;
            // A style whose id the project already has is left untouched, so recording the same
            // style twice adds it once and prints one line.
            if (project.style(style.id)) return;
            project.styles.push_back(style);
            line = "Appended " + style.styleName + " style to the unopen project " + project.familyName + " (" +
                   (project.fileURL ? url::Url(url::plainPath(*project.fileURL)).filename().string()
                                    : std::string("Not yet saved")) + ")";
            return;
        }
    });
    if (line) console::printLine(*line);
}

void FontProjectDirectory::requestPermanentInstanceIDs(const std::vector<FontProject::Style>& styles) {
    if (styles.empty()) return;
    PermanentInstanceIDRequester requester;
    {
        std::lock_guard lock(mutex_);
        // The request is noted even when no requester is set. Setting one later does not send
        // earlier requests again; they can only be read through permanentInstanceIDRequests()
        // until reset() clears them.
        permanentIDRequests_.push_back(styles);
        requester = permanentIDRequester_;
    }
    if (requester) requester(styles);
}

void FontProjectDirectory::setPermanentInstanceIDRequester(PermanentInstanceIDRequester requester) {
    std::lock_guard lock(mutex_);
    permanentIDRequester_ = std::move(requester);
}

std::vector<std::vector<FontProject::Style>> FontProjectDirectory::permanentInstanceIDRequests() const {
    std::lock_guard lock(mutex_);
    return permanentIDRequests_;
}

std::map<Uuid, std::string> FontProjectDirectory::readNewProjectRecords() const {
    std::lock_guard lock(mutex_);
    return newProjects_;
}

void FontProjectDirectory::setNewProjectRecords(std::map<Uuid, std::string> records) {
    std::lock_guard lock(mutex_);
    newProjects_ = std::move(records);
}

void FontProjectDirectory::publishChangedProjectIDs(std::map<Uuid, Uuid> changes) {
    std::vector<Observer> observers;
    {
        std::lock_guard lock(mutex_);
        // Each publication replaces the previous changes as a whole. Observers get no arguments
        // and fetch the new value through changedProjectIDs().
        changedProjectIDs_ = std::move(changes);
        for (const auto& [id, observer] : changedIDObservers_) observers.push_back(observer);
    }
    // Calling the copies lets an observer add or remove observers without disturbing this loop.
    // One removed while the loop runs can still be called this once.
    for (const auto& observer : observers) observer();
}

void FontProjectDirectory::publishRecentlyChangedStyles(std::vector<FontProject::Style> styles) {
    std::vector<Observer> observers;
    {
        std::lock_guard lock(mutex_);
        recentlyChangedStyles_ = std::move(styles);
        for (const auto& [id, observer] : changedStyleObservers_) observers.push_back(observer);
    }
    // Observers run one after another on the publishing thread, so a slow one delays the caller.
    for (const auto& observer : observers) observer();
}

std::map<Uuid, Uuid> FontProjectDirectory::changedProjectIDs() const {
    std::lock_guard lock(mutex_);
    return changedProjectIDs_;
}

std::vector<FontProject::Style> FontProjectDirectory::recentlyChangedStyles() const {
    std::lock_guard lock(mutex_);
    return recentlyChangedStyles_;
}

int FontProjectDirectory::observeChangedProjectIDs(Observer observer) {
    std::lock_guard lock(mutex_);
    // Both kinds of observer draw their ids from one counter: if a project observer gets 4, a
    // style observer added next gets 5. An id is thus in one map at most, which lets
    // removeObserver() erase it from both without knowing its kind.
    changedIDObservers_[nextObserver_] = std::move(observer);
    return nextObserver_++;
}

int FontProjectDirectory::observeRecentlyChangedStyles(Observer observer) {
    std::lock_guard lock(mutex_);
    changedStyleObservers_[nextObserver_] = std::move(observer);
    return nextObserver_++;
}

void FontProjectDirectory::removeObserver(int id) {
    std::lock_guard lock(mutex_);
    changedIDObservers_.erase(id);
    changedStyleObservers_.erase(id);
}

void FontProjectDirectory::loadState(std::string_view json) {
    const Json document = parseJSON(json);
    const Decoder decoder(document);
    // Everything is decoded before anything is stored, so a document that fails to decode leaves
    // the directory unchanged. A missing key gives an empty list, which replaces what was there.
    auto open = decoder.decodeIfPresent<std::vector<FontProject>>("open").value_or(std::vector<FontProject>{});
    auto other = decoder.decodeIfPresent<std::vector<FontProject>>("other").value_or(std::vector<FontProject>{});
    auto records = decoder.decodeIfPresent<std::map<Uuid, std::string>>("newProjects").value_or(std::map<Uuid, std::string>{});
    replace([&](Snapshot& state) {
        state.open = std::move(open);
        state.other = std::move(other);
    });
    setNewProjectRecords(std::move(records));
}

void FontProjectDirectory::reset() {
    // The replacement takes the mutex itself, so it has to finish before the lock below is taken.
    // Observers and requesters stay registered, and observers are not told of the reset.
    replace([](Snapshot& state) { state = Snapshot{}; });
    std::lock_guard lock(mutex_);
    newProjects_.clear();
    changedProjectIDs_.clear();
    recentlyChangedStyles_.clear();
    permanentIDRequests_.clear();
}

}  // namespace kn

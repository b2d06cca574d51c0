/*
 * Watches folders rather than single files and turns their events into debounced renamed, moved,
 * modified or deleted events. References count the owners of a canonical path: the first owner
 * starts the watch, and the last one to leave ends it. An event goes from a folder's monitor
 * through route to a timer, then to a name, content or source check, and out through publish.
 * These steps share their maps without a lock, so hashing runs in the background but its results
 * are posted back to the main queue.
 */
#include "app/projects/file_system_monitor.hpp"

#include <algorithm>
#include <filesystem>

namespace kn {

namespace {
using Case = ExternalFileChangeType::Case;
}

// The monitor must be owned by a shared_ptr, because startWatching calls shared_from_this, which
// throws std::bad_weak_ptr without one.
std::shared_ptr<FileSystemExternalFileMonitor> FileSystemExternalFileMonitor::create(Executor& mainQueue,
                                                                                     Executor& background) {
    return std::shared_ptr<FileSystemExternalFileMonitor>(new FileSystemExternalFileMonitor(mainQueue, background));
}

FileSystemExternalFileMonitor::FileSystemExternalFileMonitor(Executor& mainQueue, Executor& background)
    : mainQueue_(mainQueue), background_(background) {}

FileSystemExternalFileMonitor::~FileSystemExternalFileMonitor() {
    for (auto& [key, context] : directoryWatchers_)
        if (context.monitor) context.monitor->stop();
}

// A font source is watched as a folder itself, other kinds through the folder that holds them: an
// image "/a/x.png" gives "/a".
url::Url FileSystemExternalFileMonitor::watchingFolder(const url::Url& url, WatchedFileKind kind) {
    if (kind == WatchedFileKind::fontSource) return url;
    return url::Url(url::canonicalPath(url)).parent_path();
}

// A source that is a single file is watched through its parent folder. The stored flag is used
// rather than a new look at the disk, because a file deleted meanwhile would no longer count as a
// regular file and would lead to another folder than the one it was registered under.
url::Url FileSystemExternalFileMonitor::watchingFolder(const WatchedFile& file) {
    if (file.sourceFile) return url::Url(file.canonicalPath).parent_path();
    return watchingFolder(file.url, file.kind);
}

void FileSystemExternalFileMonitor::setWatchedFiles(const std::vector<url::Url>& files, WatchedFileKind kind,
                                                    const Uuid& owner) {
    ExternalFileMonitor::setWatchedFiles(files, kind, owner);
    // Compares the wanted paths with those the owner already holds for this kind. If it held A and
    // B and now wants B and C, A is released, C is started, and B keeps its digest and any running
    // timer.
    std::set<std::string> wanted;
    for (const auto& file : files) wanted.insert(url::canonicalPath(file));
    std::set<std::string> old;
    for (const auto& [path, owners] : references_) {
        auto watched = watchedFiles_.find(path);
        if (owners.count(owner) && watched != watchedFiles_.end() && watched->second.kind == kind) old.insert(path);
    }
    for (const auto& path : old)
        if (!wanted.count(path)) releaseReference(path, owner);
    for (const auto& file : files)
        if (!old.count(url::canonicalPath(file))) startWatching(file, kind, owner);
}

void FileSystemExternalFileMonitor::removeOwner(const Uuid& owner) {
    ExternalFileMonitor::removeOwner(owner);
    // Collected first, because releaseReference erases from the map that is being walked.
    std::vector<std::string> held;
    for (const auto& [path, owners] : references_)
        if (owners.count(owner) && watchedFiles_.count(path)) held.push_back(path);
    for (const auto& path : held) releaseReference(path, owner);
}

// Adds the owner and, for a path not watched yet, records the file, has its first digest computed
// and attaches it to a folder watcher. A path that is already watched keeps its record, including
// the URL and kind it was first given.
void FileSystemExternalFileMonitor::startWatching(const url::Url& url, WatchedFileKind kind, const Uuid& owner) {
    const std::string path = url::canonicalPath(url);
    references_[path].insert(owner);
    if (watchedFiles_.count(path)) return;
    std::error_code error;
    const bool sourceFile = kind == WatchedFileKind::fontSource && std::filesystem::is_regular_file(url, error);
    watchedFiles_[path] = WatchedFile{url, kind, path, files::FileReference::create(path), sourceFile};

    // Identifies this start of the watch. If the path is released and watched again before the
    // digest arrives, the new start has a higher token and the older result is dropped.
    const uint64_t token = ++nextToken_;
    initialDigests_[path] = token;
    // The strong pointer keeps the monitor alive until the digest has been handed over on the main
    // queue.
    auto self = shared_from_this();
    background_.post([self, path, token] {
        auto digest = files::sha256Digest(path);
        self->mainQueue_.post([self, path, token, digest = std::move(digest)] {
            // A late first digest never overwrites what a content check found, nor revives a path
            // that is no longer watched.
            auto wanted = self->initialDigests_.find(path);
            if (wanted == self->initialDigests_.end() || wanted->second != token) return;
            self->initialDigests_.erase(wanted);
            if (digest) self->fileHashes_[path] = *digest;
            else self->fileHashes_.erase(path);
        });
    });

    const url::Url folder = watchingFolder(watchedFiles_[path]);
    const std::string key = url::canonicalPath(folder);
    // One watcher serves all the paths registered under the same folder key; this path is added to
    // its set so that the watcher is not stopped while the path is in use.
    ensureDirectoryWatcher(key, folder);
    directoryWatchers_[key].watchedPaths.insert(path);
}

// The watch goes on while another owner is left; only the last release ends it.
void FileSystemExternalFileMonitor::releaseReference(const std::string& path, const Uuid& owner) {
    auto found = references_.find(path);
    if (found != references_.end()) {
        found->second.erase(owner);
        if (!found->second.empty()) return;
        references_.erase(found);
    }
    stopWatching(path);
}

void FileSystemExternalFileMonitor::stopWatching(const std::string& path) {
    auto watched = watchedFiles_.find(path);
    if (watched == watchedFiles_.end()) return;
    // Worked out before the erase, since it reads the record that the erase destroys.
    const std::string key = url::canonicalPath(watchingFolder(watched->second));
    watchedFiles_.erase(watched);
    // Dropping the timer's token turns a check that is still pending for this path into a no-op.
    debounceTimers_.erase(path);
    fileHashes_.erase(path);
    initialDigests_.erase(path);
    if (auto context = directoryWatchers_.find(key); context != directoryWatchers_.end())
        context->second.watchedPaths.erase(path);
    stopDirectoryWatcherIfIdle(key);
}

void FileSystemExternalFileMonitor::ensureDirectoryWatcher(const std::string& key, const url::Url& folder) {
    if (directoryWatchers_.count(key)) return;
    auto monitor = FolderMonitor::create(folder, mainQueue_, false, 0);
    monitor->start();
    // Weak pointers, so that the subscription keeps neither this object nor a stopped watcher
    // alive.
    std::weak_ptr<FileSystemExternalFileMonitor> weak = weak_from_this();
    std::weak_ptr<FolderMonitor> source = monitor;
    monitor->events().forEach(mainQueue_, [weak, key, source](FolderMonitorEvent event) {
        auto self = weak.lock();
        if (!self) return;
        // Events still buffered from a watcher that was stopped belong to no folder any more.
        auto context = self->directoryWatchers_.find(key);
        // A folder that was released and watched again has the same key but another monitor, so
        // the key alone would let events of the former watcher through.
        if (context == self->directoryWatchers_.end() || context->second.monitor != source.lock()) return;
        self->route(key, event);
    });
    directoryWatchers_[key] = DirectoryWatchContext{std::move(monitor), {}};
}

// Does nothing while a path is still registered, so it can be called after every removal.
void FileSystemExternalFileMonitor::stopDirectoryWatcherIfIdle(const std::string& key) {
    auto context = directoryWatchers_.find(key);
    if (context == directoryWatchers_.end() || !context->second.watchedPaths.empty()) return;
    if (context->second.monitor) context->second.monitor->stop();
    directoryWatchers_.erase(context);
}

void FileSystemExternalFileMonitor::route(const std::string& folderKey, const FolderMonitorEvent& event) {
    // The folder being watched is itself a font source, so an event for any file inside it means
    // that the source changed. The test comes first because those inner files have no records of
    // their own and would be ignored below.
    if (auto source = watchedFiles_.find(folderKey);
        source != watchedFiles_.end() && source->second.kind == WatchedFileKind::fontSource) {
        scheduleSourceCheck(folderKey);
        return;
    }
    const std::string path = url::canonicalPath(event.file);
    auto watched = watchedFiles_.find(path);
    if (watched == watchedFiles_.end()) return;
    // A source file written or put in place in its folder: a save.
    if (watched->second.kind == WatchedFileKind::fontSource) {
        scheduleSourceCheck(path);
        return;
    }
    // A rename event may mean that the file left or that another took its place, so the name is
    // resolved first. Other events go straight to the content check.
    if (event.kind == FolderMonitorEvent::Kind::renamed) {
        schedule(path, debounceInterval, [this, path] { resolveNameChange(path); });
    } else {
        scheduleContentCheck(watched->second.url, watched->second.kind, path);
    }
}

// Runs the action after the delay unless a later call with the same key replaced its token. With a
// delay of 0.2 s and events at 0 and 0.1 s, the timer at 0.2 s finds the second token and does
// nothing, and the one at 0.3 s runs. Name, content and source checks share the keys, so the
// latest check scheduled for a path wins.
uint64_t FileSystemExternalFileMonitor::schedule(const std::string& key, double delay, std::function<void()> action) {
    const uint64_t token = ++nextToken_;
    debounceTimers_[key] = token;
    std::weak_ptr<FileSystemExternalFileMonitor> weak = weak_from_this();
    mainQueue_.postAfter(seconds(delay), [weak, key, token, action = std::move(action)] {
        // Held during the action, which uses a plain this pointer.
        auto self = weak.lock();
        if (!self || !self->isCurrent(key, token)) return;
        action();
    });
    return token;
}

bool FileSystemExternalFileMonitor::isCurrent(const std::string& key, uint64_t token) const {
    auto found = debounceTimers_.find(key);
    return found != debounceTimers_.end() && found->second == token;
}

void FileSystemExternalFileMonitor::scheduleContentCheck(const url::Url& url, WatchedFileKind kind,
                                                         const std::string& path) {
    // The action needs the token that schedule returns only after taking the action, so both share
    // this cell; it is read when the timer fires.
    auto token = std::make_shared<uint64_t>(0);
    *token = schedule(path, debounceInterval, [this, url, kind, path, token] {
        std::weak_ptr<FileSystemExternalFileMonitor> weak = weak_from_this();
        const uint64_t current = *token;
        // The timer's entry stays in place during the hashing. An event that arrives meanwhile
        // replaces the token, and this result is then dropped in favour of the newer check.
        background_.post([weak, url, kind, path, current] {
            auto digest = files::sha256Digest(url);
            auto self = weak.lock();
            if (!self) return;
            self->mainQueue_.post([weak, url, kind, path, current, digest = std::move(digest)] {
                auto self = weak.lock();
                if (!self || !self->isCurrent(path, current)) return;
                self->debounceTimers_.erase(path);
                // This digest is newer than the one startWatching asked for, which must no longer
                // be stored when it arrives.
                self->initialDigests_.erase(path);
                // No digest is reported as a deletion. The path stays watched, so a file that
                // appears there later is noticed, and with no stored digest it counts as modified.
                if (!digest) {
                    self->fileHashes_.erase(path);
                    self->publish(url, kind, {Case::deleted, {}});
                    return;
                }
                auto stored = self->fileHashes_.find(path);
                // A write that left the same bytes is not reported. Without a stored digest, for
                // instance when the first one had not arrived yet, the file counts as modified.
                if (stored != self->fileHashes_.end() && stored->second == *digest) return;
                self->fileHashes_[path] = *digest;
                self->publish(url, kind, {Case::modified, {}});
            });
        });
    });
}

// Decides what a rename event meant: the path still has a file, the file is gone, or it now lives
// elsewhere. In the last case all records move to the new path before the event is published.
void FileSystemExternalFileMonitor::resolveNameChange(const std::string& path) {
    debounceTimers_.erase(path);
    auto watched = watchedFiles_.find(path);
    if (watched == watchedFiles_.end()) return;
    // A copy, because the record is erased below while its URL, kind and bookmark are still
    // needed.
    WatchedFile file = watched->second;
    // A file still at the old path is typical of a save that renames a finished file into place.
    // The bookmark is made anew for the file that is there now, and the content check decides
    // whether anything changed.
    if (url::fileExists(file.url)) {
        watched->second.bookmark = files::FileReference::create(file.url);
        scheduleContentCheck(file.url, file.kind, path);
        return;
    }
    std::optional<url::Url> found = file.bookmark ? file.bookmark->resolve() : std::nullopt;
    // The bookmark leads nowhere, so the file counts as deleted. Its records stay, as its owners
    // have not released it.
    if (!found || !url::fileExists(*found)) {
        publish(file.url, file.kind, {Case::deleted, {}});
        return;
    }
    const std::string newPath = url::canonicalPath(*found);
    if (newPath == path) return;
    // From "/a/x.ttf", a file now at "/a/y.ttf" was renamed and one at "/b/x.ttf" was moved, even
    // if its name changed as well.
    const bool sameFolder = url::canonicalPath(url::Url(path).parent_path()) ==
                            url::canonicalPath(url::Url(newPath).parent_path());
    const ExternalFileChangeType change{sameFolder ? Case::renamed : Case::moved, file.url};

    watchedFiles_.erase(watched);
    watchedFiles_[newPath] = WatchedFile{*found, file.kind, newPath, files::FileReference::create(*found)};
    // Every owner follows the file to its new path, so later releases have to use that path.
    if (auto owners = references_.extract(path)) {
        owners.key() = newPath;
        references_.insert(std::move(owners));
    }
    // The digest goes along, so a later check of unchanged content publishes nothing.
    if (auto digest = fileHashes_.extract(path)) {
        digest.key() = newPath;
        fileHashes_.insert(std::move(digest));
    }
    if (auto initial = initialDigests_.extract(path)) {
        initial.key() = newPath;
        initialDigests_.insert(std::move(initial));
    }
    const std::string oldKey = url::canonicalPath(watchingFolder(file.url, file.kind));
    if (auto context = directoryWatchers_.find(oldKey); context != directoryWatchers_.end())
        context->second.watchedPaths.erase(path);
    // After a rename within one folder the old and new keys are equal: if this was the only path
    // there, its watcher is stopped here and a new one is made just below.
    stopDirectoryWatcherIfIdle(oldKey);
    const url::Url newFolder = watchingFolder(*found, file.kind);
    const std::string newKey = url::canonicalPath(newFolder);
    ensureDirectoryWatcher(newKey, newFolder);
    directoryWatchers_[newKey].watchedPaths.insert(newPath);

    // The recording base keeps the owners' paths current.
    for (auto& [owner, kinds] : watched_)
        for (auto& [kind, paths] : kinds)
            if (paths.erase(path)) paths.insert(newPath);

    // Comes last so that a handler sees the new path in all the records; if it calls
    // setWatchedFiles with the new URL, the path is found and not started again.
    publish(*found, file.kind, change);
}

// Font sources are not hashed: once the events have been quiet for the interval, one event is
// published, even if the content is the same. Whether the source still exists decides between
// modified and deleted.
void FileSystemExternalFileMonitor::scheduleSourceCheck(const std::string& path) {
    schedule(path, sourceDebounceInterval, [this, path] {
        debounceTimers_.erase(path);
        auto watched = watchedFiles_.find(path);
        if (watched == watchedFiles_.end()) return;
        const url::Url url = watched->second.url;
        publish(url, WatchedFileKind::fontSource,
                {url::fileExists(url) ? Case::modified : Case::deleted, {}});
    });
}

void FileSystemExternalFileMonitor::publish(const url::Url& url, WatchedFileKind kind, ExternalFileChangeType change) {
    lastEvent_ = ExternalFileEvent{url, kind, std::move(change)};
    // A copy, so that both handlers get the same event even if the first one causes another to be
    // published.
    const ExternalFileEvent event = *lastEvent_;
    if (onLastEventChanged) onLastEventChanged(event);
    if (onFileChanged) onFileChanged(event);
}

std::vector<std::string> FileSystemExternalFileMonitor::watchedFolders() const {
    std::vector<std::string> result;
    for (const auto& [key, context] : directoryWatchers_) result.push_back(key);
    return result;
}

// Empty while the first digest is still being computed, and after a check that could not read the
// file.
std::optional<std::string> FileSystemExternalFileMonitor::storedDigest(const std::string& path) const {
    auto found = fileHashes_.find(path);
    if (found == fileHashes_.end()) return std::nullopt;
    return found->second;
}

}  // namespace kn

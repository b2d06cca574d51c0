#pragma once
// The external file monitor that watches the file system: one FolderMonitor per watching folder,
// a trailing delay per path, content changes confirmed by SHA-256 digests computed off the main
// queue, and renames and moves followed through file references. Everything runs on the main queue.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/foundation/folder_monitor.hpp"
#include "app/projects/external_file_monitor.hpp"
#include "platform/native/filesystem/file_services.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class FileSystemExternalFileMonitor : public ExternalFileMonitor,
                                      public std::enable_shared_from_this<FileSystemExternalFileMonitor> {
public:
    // `mainQueue` runs every field access and the delayed jobs; `background` reads files and digests.
    static std::shared_ptr<FileSystemExternalFileMonitor> create(Executor& mainQueue, Executor& background);
    ~FileSystemExternalFileMonitor() override;

    void setWatchedFiles(const std::vector<url::Url>& files, WatchedFileKind kind, const Uuid& owner) override;
    void removeOwner(const Uuid& owner) override;

    // The last published event; observers are notified of each assignment.
    const std::optional<ExternalFileEvent>& lastEvent() const { return lastEvent_; }
    std::function<void(const ExternalFileEvent&)> onLastEventChanged;

    // Introspection for tests and the command line.
    size_t watchedFileCount() const { return watchedFiles_.size(); }
    std::vector<std::string> watchedFolders() const;
    std::optional<std::string> storedDigest(const std::string& path) const;
    size_t pendingJobCount() const { return debounceTimers_.size(); }

private:
    struct WatchedFile {
        url::Url url;
        WatchedFileKind kind = WatchedFileKind::fontBinary;
        std::string canonicalPath;
        std::optional<files::FileReference> bookmark;
        // A font source that is one file (a Glyphs file, not a package): watched in its folder, as
        // a save may write a new file in its place.
        bool sourceFile = false;
    };
    struct DirectoryWatchContext {
        std::shared_ptr<FolderMonitor> monitor;
        std::set<std::string> watchedPaths;
    };

    FileSystemExternalFileMonitor(Executor& mainQueue, Executor& background);

    void startWatching(const url::Url& url, WatchedFileKind kind, const Uuid& owner);
    void releaseReference(const std::string& path, const Uuid& owner);
    void stopWatching(const std::string& path);
    void ensureDirectoryWatcher(const std::string& key, const url::Url& folder);
    void stopDirectoryWatcherIfIdle(const std::string& key);
    void route(const std::string& folderKey, const FolderMonitorEvent& event);
    uint64_t schedule(const std::string& key, double delay, std::function<void()> action);
    bool isCurrent(const std::string& key, uint64_t token) const;
    void scheduleContentCheck(const url::Url& url, WatchedFileKind kind, const std::string& path);
    void resolveNameChange(const std::string& path);
    void scheduleSourceCheck(const std::string& path);
    void publish(const url::Url& url, WatchedFileKind kind, ExternalFileChangeType change);
    static url::Url watchingFolder(const url::Url& url, WatchedFileKind kind);
    static url::Url watchingFolder(const WatchedFile& file);

    Executor& mainQueue_;
    Executor& background_;
    std::optional<ExternalFileEvent> lastEvent_;
    std::map<std::string, WatchedFile> watchedFiles_;
    std::map<std::string, std::set<Uuid>> references_;
    std::map<std::string, DirectoryWatchContext> directoryWatchers_;
    std::map<std::string, uint64_t> debounceTimers_;  // path -> token of its one pending job
    std::map<std::string, std::string> fileHashes_;
    std::map<std::string, uint64_t> initialDigests_;  // path -> token of its initial digest job still wanted
    uint64_t nextToken_ = 0;
};

}  // namespace kn

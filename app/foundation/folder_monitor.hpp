#pragma once
// FolderMonitor watches one folder (and everything below it) and hands every change to a file to
// its owner as a FolderMonitorEvent, through an unbounded, in-order event channel that the owner
// reads at its own pace. Events are put into the channel on the owner's queue.
//
// A started monitor keeps itself alive until stop(): owners may let go of it while it runs. A
// stopped monitor has finished its channel for good; it cannot be started again (start() returns
// false), so owners make a new monitor instead.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/native/files/folder_watcher.hpp"
#include "platform/native/tasks/channel.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

struct FolderMonitorEvent {
    enum class Kind { created, modified, removed, renamed };

    // The file that changed.
    std::filesystem::path file;
    Kind kind = Kind::modified;
    // The event's flag word, with the bit values of the macOS file-system events (fsEventFlags).
    uint32_t rawFlags = 0;

    friend bool operator==(const FolderMonitorEvent&, const FolderMonitorEvent&) = default;

    // The kind of an event with these flags, or none when the event is not reported: the watched
    // folder's own deletion or move (rootChanged) is removed or renamed; other events of items
    // that are not files are never reported; otherwise removed, renamed, created and
    // modified are tested in this order, and any other change counts as modified only when
    // metadata changes are reported.
    static std::optional<Kind> kindForFlags(uint32_t flags, bool reportsMetadataChanges);
};

// "created", "modified", "removed", "renamed".
std::string toString(FolderMonitorEvent::Kind kind);

class FolderMonitor : public std::enable_shared_from_this<FolderMonitor> {
public:
    // Starts nothing. `queue` (the main queue for every present owner) must outlive the monitor's
    // deliveries; `latency` delays each delivery by that many seconds.
    static std::shared_ptr<FolderMonitor> create(std::filesystem::path directory, Executor& queue,
                                                 bool reportsMetadataChanges = false, double latency = 0);
    ~FolderMonitor();
    FolderMonitor(const FolderMonitor&) = delete;
    FolderMonitor& operator=(const FolderMonitor&) = delete;

    // Starts watching; true when watching (also when already started). False when the folder
    // cannot be watched (the caller may try again) or when the monitor was stopped before.
    bool start();
    // Stops watching and finishes the event channel; does nothing when not started.
    void stop();
    bool isStarted() const;

    // The consumer end of the event channel.
    Channel<FolderMonitorEvent> events() const { return channel_; }

    const std::filesystem::path& directory() const { return directory_; }
    Executor& queue() const { return queue_; }
    bool reportsMetadataChanges() const { return reportsMetadataChanges_; }
    double latency() const { return latency_; }

private:
    FolderMonitor(std::filesystem::path directory, Executor& queue, bool reportsMetadataChanges, double latency);
    void deliver(const std::vector<FileSystemEvent>& batch);
    void stopWatching();

    const std::filesystem::path directory_;
    Executor& queue_;
    const bool reportsMetadataChanges_;
    const double latency_;
    const Channel<FolderMonitorEvent> channel_;

    mutable std::mutex mutex_;
    std::unique_ptr<FolderWatcher> watcher_;  // present exactly while started
    std::shared_ptr<FolderMonitor> keepAlive_;  // the monitor's own reference while started
    bool stopped_ = false;
};

}  // namespace kn

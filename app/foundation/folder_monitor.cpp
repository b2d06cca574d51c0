#include "app/foundation/folder_monitor.hpp"

namespace kn {

using namespace fsEventFlags;

std::optional<FolderMonitorEvent::Kind> FolderMonitorEvent::kindForFlags(uint32_t flags, bool reportsMetadataChanges) {
    // The watched folder itself deleted or moved away: its owner must know that nothing more comes.
    if (flags & rootChanged) return (flags & itemRemoved) ? Kind::removed : Kind::renamed;
    if (!(flags & itemIsFile)) return std::nullopt;
    if (flags & itemRemoved) return Kind::removed;
    if (flags & itemRenamed) return Kind::renamed;
    if (flags & itemCreated) return Kind::created;
    if (flags & itemModified) return Kind::modified;
    if (reportsMetadataChanges) return Kind::modified;
    return std::nullopt;
}

std::string toString(FolderMonitorEvent::Kind kind) {
    switch (kind) {
        case FolderMonitorEvent::Kind::created: return "created";
        case FolderMonitorEvent::Kind::modified: return "modified";
        case FolderMonitorEvent::Kind::removed: return "removed";
        case FolderMonitorEvent::Kind::renamed: return "renamed";
    }
    return "modified";
}

FolderMonitor::FolderMonitor(std::filesystem::path directory, Executor& queue, bool reportsMetadataChanges,
                             double latency)
    : directory_(std::move(directory)),
      queue_(queue),
      reportsMetadataChanges_(reportsMetadataChanges),
      latency_(latency) {}

std::shared_ptr<FolderMonitor> FolderMonitor::create(std::filesystem::path directory, Executor& queue,
                                                     bool reportsMetadataChanges, double latency) {
    return std::shared_ptr<FolderMonitor>(new FolderMonitor(std::move(directory), queue, reportsMetadataChanges, latency));
}

FolderMonitor::~FolderMonitor() { stopWatching(); }

bool FolderMonitor::start() {
    std::lock_guard lock(mutex_);
    if (watcher_) return true;
    if (stopped_) return false;
    // The watcher's thread hands each batch to the owner's queue; the job holds the monitor for
    // the duration of the delivery.
    std::weak_ptr<FolderMonitor> weak = weak_from_this();
    auto watcher = std::make_unique<FolderWatcher>(directory_, [weak](std::vector<FileSystemEvent> batch) {
        auto self = weak.lock();
        if (!self) return;
        auto job = [self, batch = std::move(batch)] { self->deliver(batch); };
        if (self->latency_ > 0) {
            self->queue_.postAfter(seconds(self->latency_), std::move(job));
        } else {
            self->queue_.post(std::move(job));
        }
    });
    if (!watcher->start()) return false;
    watcher_ = std::move(watcher);
    keepAlive_ = shared_from_this();
    return true;
}

void FolderMonitor::deliver(const std::vector<FileSystemEvent>& batch) {
    for (const auto& event : batch) {
        auto kind = FolderMonitorEvent::kindForFlags(event.flags, reportsMetadataChanges_);
        if (!kind) continue;
        // After stop() the channel is finished and the event is dropped.
        channel_.send(FolderMonitorEvent{event.path, *kind, event.flags});
    }
}

void FolderMonitor::stop() {
    std::shared_ptr<FolderMonitor> self;  // released last, after the monitor is done with itself
    {
        std::lock_guard lock(mutex_);
        if (!watcher_) return;
        self = std::move(keepAlive_);
    }
    stopWatching();
}

void FolderMonitor::stopWatching() {
    std::unique_ptr<FolderWatcher> watcher;
    {
        std::lock_guard lock(mutex_);
        if (!watcher_) return;
        watcher = std::move(watcher_);
        stopped_ = true;
    }
    watcher->stop();
    channel_.finish();
}

bool FolderMonitor::isStarted() const {
    std::lock_guard lock(mutex_);
    return watcher_ != nullptr;
}

}  // namespace kn

/*
 * Keeps, for each owner, sets of canonical paths grouped by file kind, and holds the one shared
 * monitor that callers reach through shared(). A derived monitor can build on this record.
 */
#include "app/projects/external_file_monitor.hpp"

namespace kn {

namespace {
std::shared_ptr<ExternalFileMonitor>& sharedMonitor() {
    static std::shared_ptr<ExternalFileMonitor> monitor = std::make_shared<ExternalFileMonitor>();
    return monitor;
}
}  // namespace

ExternalFileMonitor& ExternalFileMonitor::shared() { return *sharedMonitor(); }

void ExternalFileMonitor::setShared(std::shared_ptr<ExternalFileMonitor> monitor) {
    // The former monitor loses this share, so a reference taken earlier from shared() must not be
    // kept past this call.
    sharedMonitor() = monitor ? std::move(monitor) : std::make_shared<ExternalFileMonitor>();
}

void ExternalFileMonitor::setWatchedFiles(const std::vector<url::Url>& files, WatchedFileKind kind, const Uuid& owner) {
    std::set<std::string> paths;
    for (const auto& file : files) paths.insert(url::canonicalPath(file));
    // The lookup creates an entry for a new owner; the erase below removes it again when no kind
    // is left, so owners() lists only owners that watch something.
    auto& kinds = watched_[owner];
    if (paths.empty()) {
        kinds.erase(kind);
        if (kinds.empty()) watched_.erase(owner);
    } else {
        kinds[kind] = std::move(paths);
    }
}

void ExternalFileMonitor::removeOwner(const Uuid& owner) { watched_.erase(owner); }

std::vector<std::string> ExternalFileMonitor::watchedPaths(const Uuid& owner) const {
    std::set<std::string> all;
    if (auto found = watched_.find(owner); found != watched_.end())
        for (const auto& [kind, paths] : found->second) all.insert(paths.begin(), paths.end());
    return {all.begin(), all.end()};
}

std::vector<Uuid> ExternalFileMonitor::owners() const {
    std::vector<Uuid> result;
    for (const auto& [owner, kinds] : watched_) result.push_back(owner);
    return result;
}

}  // namespace kn

#pragma once
// The monitor of files that open proofs use outside the application: owners (proofs) say which
// files of which kind they watch; one handler receives the debounced changes on the main queue.
// This default records what is watched and delivers no events of its own; a monitor that watches
// the file system installs itself with setShared().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "platform/native/core/uuid.hpp"

namespace kn {

enum class WatchedFileKind { fontBinary, textDocument, image, fontSource };

struct ExternalFileChangeType {
    enum class Case { renamed, moved, modified, deleted };
    Case kind = Case::modified;
    url::Url oldURL;  // renamed and moved only
};

struct ExternalFileEvent {
    url::Url url;  // the new URL of a renamed or moved file
    WatchedFileKind kind = WatchedFileKind::fontBinary;
    ExternalFileChangeType change;
};

class ExternalFileMonitor {
public:
    static constexpr double debounceInterval = 0.2;
    static constexpr double sourceDebounceInterval = 0.35;

    virtual ~ExternalFileMonitor() = default;

    static ExternalFileMonitor& shared();
    // Installs the shared monitor (nullptr goes back to a recording default).
    static void setShared(std::shared_ptr<ExternalFileMonitor> monitor);

    // Makes the owner's files of that kind equal to `files`, compared by canonical path.
    virtual void setWatchedFiles(const std::vector<url::Url>& files, WatchedFileKind kind, const Uuid& owner);
    // The owner stops watching all its files of every kind.
    virtual void removeOwner(const Uuid& owner);

    // The canonical paths the owner watches, of every kind, sorted.
    std::vector<std::string> watchedPaths(const Uuid& owner) const;
    std::vector<Uuid> owners() const;

    // Receives every event on the main queue.
    std::function<void(const ExternalFileEvent&)> onFileChanged;

protected:
    std::map<Uuid, std::map<WatchedFileKind, std::set<std::string>>> watched_;
};

}  // namespace kn

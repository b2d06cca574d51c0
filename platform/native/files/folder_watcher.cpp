/*
 * Turns the raw inotify stream into batches of FileSystemEvent on a background thread. inotify
 * watches single folders and names items relative to them, so Impl keeps a map from watch
 * descriptor to folder path and a record of the known files, both updated as events arrive.
 * start() fills them by scanning the tree and then hands them to the thread, which waits, drains
 * the queue, settles folder moves, coalesces the batch and calls the handler. stop() wakes the
 * thread through an eventfd and waits for it to end.
 */
#include "platform/native/files/folder_watcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/native/files/paths.hpp"

namespace kn {

using namespace fsEventFlags;

namespace {

// IN_ONLYDIR makes adding a watch fail on anything but a folder, and IN_EXCL_UNLINK silences items
// already unlinked but still held open.
constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr uint32_t rescanFlags = mustScanSubDirs | kernelDropped;

// The root folder already ends in a slash, so "/" and "etc" give "/etc" and not "//etc".
std::string joinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Strictly below: "/a/b" is below "/a", while "/a" itself and "/ab" are not.
bool isBelow(const std::string& path, const std::string& folder) {
    return paths::hasPathPrefix(path, folder) && path.size() > folder.size();
}

// What a rescan compares to tell whether an item changed. The default value stands for an item
// that vanished before it could be examined, and counts as a plain file.
struct Stamp {
    uint32_t typeFlag = itemIsFile;
    int64_t modified = 0;
    int64_t size = 0;
    uint64_t inode = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

// lstat keeps a link an item of its own, whatever it points to. The time is one number of
// nanoseconds: 5 s and 7 ns give 5000000007. None when the item is gone.
std::optional<Stamp> stampOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    Stamp stamp;
    stamp.typeFlag = S_ISLNK(info.st_mode) ? itemIsSymlink : itemIsFile;
    stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    return stamp;
}

}  // namespace

// Only the event directly before is looked at, so order is kept: changes of A, B and A stay three
// events. Created (0x10100) followed by modified (0x11000) for one file becomes 0x11100.
void coalesceFileSystemEvents(std::vector<FileSystemEvent>& events) {
    std::vector<FileSystemEvent> result;
    result.reserve(events.size());
    for (auto& event : events) {
        // Structural and rescan events are excluded even when they carry a change flag, so they
        // stay separate entries.
        bool isChange = (event.flags & (itemCreated | itemRemoved | itemRenamed | rescanFlags)) == 0 &&
                        (event.flags & (itemModified | itemInodeMetaMod)) != 0;
        if (isChange && !result.empty()) {
            auto& previous = result.back();
            if (previous.path == event.path && (previous.flags & (itemRenamed | rescanFlags)) == 0 &&
                (previous.flags & itemRemoved) == 0) {
                previous.flags |= event.flags;
                continue;
            }
        }
        result.push_back(std::move(event));
    }
    events = std::move(result);
}

// Owned jointly by the watcher and its thread, so that it outlives a stop() made from inside the
// handler.
struct FolderWatcher::Impl {
    std::string root;
    Handler handler;
    int inotifyFd = -1;
    int wakeFd = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;

    // Touched only by start() before the thread runs, and then by the thread alone.
    std::unordered_map<int, std::string> folders;  // watch descriptor -> folder path
    // Ordered by path, so the items below a folder form one contiguous range starting at the
    // folder's path plus "/".
    std::map<std::string, Stamp> files;            // the items below the root that are not folders
    // Held until the event with the same cookie tells the new path, or until run() gives up
    // waiting for it.
    std::map<uint32_t, std::string> pendingFolderMoves;  // cookie -> old path of a folder moved away

    // Runs when the last owner lets go, which may be the detached thread itself.
    ~Impl() {
        if (inotifyFd >= 0) ::close(inotifyFd);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // For a folder already watched inotify returns the descriptor it has, so the entry then simply
    // takes the new path.
    int watch(const std::string& folder) {
        int wd = ::inotify_add_watch(inotifyFd, folder.c_str(), watchMask);
        if (wd >= 0) folders[wd] = folder;
        return wd;
    }

    // Watches the folder and its subfolders (links to folders are not entered) and records their
    // items. Items not known yet are reported as created into `created` when it is given.
    void addTree(const std::string& folder, std::vector<FileSystemEvent>* created) {
        // The watch comes before the listing: an item created in between is then seen by the
        // listing, by an event or by both, but not missed. handle() drops the second report of a
        // file already recorded.
        if (watch(folder) < 0) return;
        std::error_code error;
        std::filesystem::directory_iterator iterator(folder, error);
        if (error) return;
        std::vector<std::string> subfolders;
        for (; iterator != std::filesystem::directory_iterator(); iterator.increment(error)) {
            if (error) break;
            std::string path = iterator->path().string();
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) continue;
            if (S_ISDIR(info.st_mode)) {
                subfolders.push_back(path);
                continue;
            }
            auto stamp = stampOf(path);
            if (!stamp) continue;
            // Must be asked before the assignment below, which inserts the path.
            bool isNew = files.count(path) == 0;
            files[path] = *stamp;
            if (created && isNew) created->push_back({path, itemCreated | stamp->typeFlag});
        }
        for (const auto& subfolder : subfolders) {
            if (created) created->push_back({subfolder, itemCreated | itemIsDir});
            addTree(subfolder, created);
        }
    }

    // Drops the watches and records of a folder that left the tree. Events still queued for these
    // descriptors find no folder in handle() and are ignored.
    void forgetTree(const std::string& folder) {
        for (auto it = folders.begin(); it != folders.end();) {
            if (it->second == folder || isBelow(it->second, folder)) {
                ::inotify_rm_watch(inotifyFd, it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
        // The search starts at the path plus "/" because "/a/b-c" sorts between "/a/b" and
        // "/a/b/"; starting at "/a/b" could stop there at once.
        for (auto it = files.lower_bound(folder + "/"); it != files.end() && isBelow(it->first, folder);) {
            it = files.erase(it);
        }
    }

    // Watches follow the folder and not its path, so after a move the descriptors still work and
    // only the recorded names need changing. Moving "/r/a" to "/r/b" turns "/r/a/x" into "/r/b/x".
    void moveTree(const std::string& from, const std::string& to) {
        for (auto& [wd, path] : folders) {
            if (path == from) {
                path = to;
            } else if (isBelow(path, from)) {
                path = to + path.substr(from.size());
            }
        }
        // Map keys cannot be changed in place, so the entries are taken out first and put back
        // under their new paths.
        std::vector<std::pair<std::string, Stamp>> moved;
        for (auto it = files.lower_bound(from + "/"); it != files.end() && isBelow(it->first, from);) {
            moved.emplace_back(to + it->first.substr(from.size()), it->second);
            it = files.erase(it);
        }
        for (auto& [path, stamp] : moved) files[path] = stamp;
    }

    // Rebuilds the state after lost events and derives file events by comparing the old records
    // with the new ones. Folders that came or went get no event of their own here.
    void rescan(std::vector<FileSystemEvent>& out) {
        out.push_back({root, rescanFlags});
        auto previousFolders = std::move(folders);
        auto previousFiles = std::move(files);
        // A moved-from map has no guaranteed contents, so both are emptied before the scan fills
        // them.
        folders.clear();
        files.clear();
        // Nothing is reported by the scan itself, as new files are found by the comparison further
        // down.
        addTree(root, nullptr);
        // Folders still in the tree got their old descriptor back from the scan; any other
        // descriptor belongs to a folder that is no longer reached.
        for (const auto& [wd, path] : previousFolders) {
            if (!folders.count(wd)) ::inotify_rm_watch(inotifyFd, wd);
        }
        for (const auto& [path, stamp] : previousFiles) {
            auto now = files.find(path);
            if (now == files.end()) {
                out.push_back({path, itemRemoved | stamp.typeFlag | rescanFlags});
            } else if (!(now->second == stamp)) {
                out.push_back({path, itemModified | now->second.typeFlag | rescanFlags});
            }
        }
        for (const auto& [path, stamp] : files) {
            if (!previousFiles.count(path)) out.push_back({path, itemCreated | stamp.typeFlag | rescanFlags});
        }
    }

    // Applies one kernel event to the records and appends what it means to the batch. The overflow
    // test comes first because that event belongs to no watch.
    void handle(const inotify_event& event, std::vector<FileSystemEvent>& out) {
        if (event.mask & IN_Q_OVERFLOW) {
            rescan(out);
            return;
        }
        // The kernel has ended this watch, by request or because the folder is gone, so its
        // descriptor no longer names a path.
        if (event.mask & IN_IGNORED) {
            folders.erase(event.wd);
            return;
        }
        auto folder = folders.find(event.wd);
        if (folder != folders.end() && folder->second == root && (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
            // The watched folder itself is gone from its path: one event for it, then nothing more, as
            // nothing that happens later is at a path below it.
            out.push_back({root, ((event.mask & IN_DELETE_SELF) ? itemRemoved : itemRenamed) | itemIsDir | rootChanged});
            // With no watches left the thread stays idle until stop().
            for (const auto& [wd, path] : folders) ::inotify_rm_watch(inotifyFd, wd);
            folders.clear();
            files.clear();
            pendingFolderMoves.clear();
            return;
        }
        // Events of a subfolder about itself carry no name and end here, as its parent's watch
        // reports the same removal or move by name. Events of forgotten descriptors end here too.
        if (folder == folders.end() || event.len == 0 || event.name[0] == '\0') return;
        const std::string path = joinPath(folder->second, event.name);

        if (event.mask & IN_ISDIR) {
            if (event.mask & IN_CREATE) {
                out.push_back({path, itemCreated | itemIsDir});
                // Items put into the new folder before its watch existed raise no events, so the
                // scan reports them.
                addTree(path, &out);
            } else if (event.mask & IN_DELETE) {
                out.push_back({path, itemRemoved | itemIsDir});
                forgetTree(path);
            } else if (event.mask & IN_MOVED_FROM) {
                out.push_back({path, itemRenamed | itemIsDir});
                // Records stay under the old path for now; if the folder lands elsewhere in the
                // tree they are renamed instead of rebuilt.
                pendingFolderMoves[event.cookie] = path;
            } else if (event.mask & IN_MOVED_TO) {
                out.push_back({path, itemRenamed | itemIsDir});
                auto from = pendingFolderMoves.find(event.cookie);
                if (from != pendingFolderMoves.end()) {
                    moveTree(from->second, path);
                    pendingFolderMoves.erase(from);
                } else {
                    // No first half is known, so the folder came from outside the tree. Its
                    // contents are recorded without events, since the rename of the folder stands
                    // for them.
                    addTree(path, nullptr);
                }
            } else if (event.mask & IN_ATTRIB) {
                out.push_back({path, itemInodeMetaMod | itemIsDir});
            }
            return;
        }

        // After a removal or a move away the item can no longer be examined, so its type comes
        // from the record; an unknown item counts as a file.
        auto known = files.find(path);
        const uint32_t knownType = known != files.end() ? known->second.typeFlag : itemIsFile;
        if (event.mask & IN_CREATE) {
            // Already reported when its new folder was scanned.
            if (known != files.end()) return;
            // The file may be gone again already; it is still recorded and reported, as a plain
            // file.
            auto stamp = stampOf(path);
            Stamp recorded = stamp.value_or(Stamp{});
            files[path] = recorded;
            out.push_back({path, itemCreated | recorded.typeFlag});
        } else if (event.mask & IN_DELETE) {
            if (known != files.end()) files.erase(known);
            out.push_back({path, itemRemoved | knownType});
        } else if (event.mask & IN_MOVED_FROM) {
            if (known != files.end()) files.erase(known);
            out.push_back({path, itemRenamed | knownType});
        } else if (event.mask & IN_MOVED_TO) {
            // An entry still present means the move landed on a name in use. It has to be noted
            // before the new stamp overwrites it.
            bool replaced = known != files.end();
            Stamp recorded = stampOf(path).value_or(Stamp{});
            files[path] = recorded;
            out.push_back({path, itemRenamed | recorded.typeFlag});
            // Another file moved onto an existing name: to its readers the file has new contents.
            if (replaced) out.push_back({path, itemModified | recorded.typeFlag});
        } else if (event.mask & IN_MODIFY) {
            // Keeps the record current, so that a later rescan does not report this change again.
            if (auto stamp = stampOf(path)) files[path] = *stamp;
            out.push_back({path, itemModified | knownType});
        } else if (event.mask & IN_ATTRIB) {
            if (auto stamp = stampOf(path)) files[path] = *stamp;
            out.push_back({path, itemInodeMetaMod | knownType});
        }
    }

    // Reads every event available now; false when the descriptor failed.
    bool drain(std::vector<FileSystemEvent>& out) {
        // The kernel writes packed inotify_event records here, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
            if (length < 0) {
                if (errno == EINTR) continue;
                // The descriptor is non-blocking, so EAGAIN only means the queue is empty; other
                // errors are real failures.
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            if (length == 0) return true;
            for (char* p = buffer; p < buffer + length;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                handle(*event, out);
                // Records vary in length: a 16-byte header with a name field of 16 bytes moves p
                // by 32.
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

    // Waits for events or a stop. False covers a timeout, a failed poll and a stop request. wakeFd
    // is not read, so once written it stays readable and later waits end at once too.
    bool waitReadable(int timeoutMs) {
        pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        for (;;) {
            int ready = ::poll(fds, 2, timeoutMs);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || (fds[1].revents & POLLIN) || stopping) return false;
            return (fds[0].revents & POLLIN) != 0;
        }
    }

    void run() {
        while (!stopping) {
            if (!waitReadable(-1)) {
                if (stopping) return;
                continue;
            }
            std::vector<FileSystemEvent> out;
            if (!drain(out)) return;
            // The two halves of a folder move can arrive in separate reads.
            if (!pendingFolderMoves.empty() && waitReadable(20) && !drain(out)) return;
            // A move still unmatched after the extra 20 ms is taken to have left the tree. Its
            // watches must go, or changes made at the new place would be reported under the old
            // path.
            for (const auto& [cookie, from] : pendingFolderMoves) forgetTree(from);
            pendingFolderMoves.clear();
            coalesceFileSystemEvents(out);
            // stopping is tested again because stop() may have been called while the batch was
            // being built.
            if (!out.empty() && !stopping) handler(std::move(out));
        }
    }
};

FolderWatcher::FolderWatcher(std::filesystem::path folder, Handler handler)
    : folder_(std::move(folder)), handler_(std::move(handler)) {}

FolderWatcher::~FolderWatcher() { stop(); }

// impl_ is set only at the very end, so a failed start leaves the watcher stopped, and the local
// Impl closes its descriptors on the way out.
bool FolderWatcher::start() {
    if (impl_) return true;
    auto impl = std::make_shared<Impl>();
    impl->root = paths::canonicalPath(folder_.string());
    // canonicalPath gives an empty string for "/", because it drops the trailing slash.
    if (impl->root.empty()) impl->root = "/";
    impl->handler = handler_;
    impl->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    impl->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl->inotifyFd < 0 || impl->wakeFd < 0) return false;
    if (paths::isDirectory(impl->root) != true) return false;
    impl->addTree(impl->root, nullptr);
    // Empty only when the root itself could not be watched; a subfolder that cannot be watched
    // does not fail the start.
    if (impl->folders.empty()) return false;
    // The lambda's copy of the pointer keeps Impl alive for as long as the thread runs.
    impl->thread = std::thread([impl] { impl->run(); });
    impl_ = std::move(impl);
    return true;
}

void FolderWatcher::stop() {
    if (!impl_) return;
    // Taken out of the member first, so that a further stop() finds nothing to do.
    auto impl = std::move(impl_);
    // Set before the wake-up, so that the woken thread sees it.
    impl->stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(impl->wakeFd, &one, sizeof one);
    // A thread cannot join itself: when the handler calls stop(), the thread is detached and ends
    // after the handler returns.
    if (impl->thread.get_id() == std::this_thread::get_id()) {
        impl->thread.detach();
    } else {
        impl->thread.join();
    }
}

bool FolderWatcher::isRunning() const { return impl_ != nullptr; }

}  // namespace kn

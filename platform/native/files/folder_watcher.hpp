#pragma once
// Recursive folder watching over inotify, reporting changes with the flag words of the macOS
// file-system event service, so that owners written against those flags read them unchanged.
//
// What is reported, per item, in the order the changes happened:
// - created, removed, modified (contents), inode metadata changed (permissions, owner, times),
//   renamed (both the old and the new name of a move get an event; they are not paired);
// - each flag word carries itemIsFile, itemIsDir or itemIsSymlink;
// - a file moved onto the name of an existing file (the atomic replace of editors and compilers)
//   is reported as renamed and then as modified;
// - new subfolders are watched at once, and their contents found then are reported as created;
// - a burst of modifications of one item with nothing between them comes as one event;
// - when the watched folder itself is deleted or moved away, one event for its path with
//   itemRemoved or itemRenamed, itemIsDir and rootChanged; nothing is reported after it;
// - when the kernel's event queue overflows, the tree is rescanned: one event for the folder with
//   mustScanSubDirs | kernelDropped, then created, removed and modified events (with the same two
//   flags) for every file that appeared, vanished or changed meanwhile.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kn {

namespace fsEventFlags {
constexpr uint32_t none = 0x0;
constexpr uint32_t mustScanSubDirs = 0x1;
constexpr uint32_t userDropped = 0x2;
constexpr uint32_t kernelDropped = 0x4;
constexpr uint32_t rootChanged = 0x20;
constexpr uint32_t itemCreated = 0x100;
constexpr uint32_t itemRemoved = 0x200;
constexpr uint32_t itemInodeMetaMod = 0x400;
constexpr uint32_t itemRenamed = 0x800;
constexpr uint32_t itemModified = 0x1000;
constexpr uint32_t itemFinderInfoMod = 0x2000;
constexpr uint32_t itemChangeOwner = 0x4000;
constexpr uint32_t itemXattrMod = 0x8000;
constexpr uint32_t itemIsFile = 0x10000;
constexpr uint32_t itemIsDir = 0x20000;
constexpr uint32_t itemIsSymlink = 0x40000;
}  // namespace fsEventFlags

struct FileSystemEvent {
    std::string path;
    uint32_t flags = 0;
    friend bool operator==(const FileSystemEvent&, const FileSystemEvent&) = default;
};

class FolderWatcher {
public:
    // Called on the watcher's own thread, one batch at a time, in order.
    using Handler = std::function<void(std::vector<FileSystemEvent>)>;

    FolderWatcher(std::filesystem::path folder, Handler handler);
    // Stops.
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Watches the folder and everything below it; changes made after start() returns are
    // reported. False when inotify cannot be set up or the folder cannot be watched; the watcher
    // may then be started again. True at once when already running.
    bool start();
    // Stops watching; once it returns the handler is not called again (unless stop() is called by
    // the handler itself, which may then still be finishing). Does nothing when not running.
    void stop();
    bool isRunning() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::filesystem::path folder_;
    Handler handler_;
};

// Folds a batch in place: an item's modification or metadata change that directly follows another
// event of the same item joins that event's flags (a created-then-written file is one created
// event), except after a rename or a rescan event.
void coalesceFileSystemEvents(std::vector<FileSystemEvent>& events);

}  // namespace kn

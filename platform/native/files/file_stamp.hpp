#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kn::files {

// What tells one state of a file from another without reading it: the inode, the modification and
// change times to the nanosecond and the size. A file written again in place keeps its inode and may
// keep its size and modification time (cp -p, rsync -t, tar, a file system's clock of whole seconds),
// but every write or change of its times moves its change time. Caches keep it beside what they read
// from the file.
struct FileStamp {
    uint64_t inode = 0;
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;
    int64_t size = 0;
    int64_t ctimeSec = 0;
    int64_t ctimeNsec = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the item at `path` (links followed); none when it cannot be read.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

}  // namespace kn::files

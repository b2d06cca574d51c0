#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kn::files {

// What tells one state of a file from another without reading it: the inode, the modification
// time to the nanosecond and the size. Caches keep it beside what they read from the file.
struct FileStamp {
    uint64_t inode = 0;
    int64_t mtimeSec = 0;
    int64_t mtimeNsec = 0;
    int64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the item at `path` (links followed); none when it cannot be read.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

}  // namespace kn::files

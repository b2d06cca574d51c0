#include "platform/native/files/file_stamp.hpp"

#include <sys/stat.h>

namespace kn::files {

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_mtim.tv_sec),
                     static_cast<int64_t>(info.st_mtim.tv_nsec), static_cast<int64_t>(info.st_size)};
}

}  // namespace kn::files

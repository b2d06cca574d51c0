/*
 * Passes on the stamp inside paths::fileStatus, so within a FileStatusScope it may be an earlier
 * answer.
 */
#include "platform/native/files/file_stamp.hpp"

#include "platform/native/files/paths.hpp"

namespace kn::files {

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    const auto status = paths::fileStatus(path);
    if (!status) return std::nullopt;
    return status->stamp;
}

}  // namespace kn::files

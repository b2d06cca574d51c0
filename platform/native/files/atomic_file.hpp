#pragma once
// The one way the programs write a file: the bytes go to a new temporary file beside the
// destination (same folder, so the same file system), which takes the destination's place only once
// it is complete and flushed to disk. Until then, and whenever a write fails (a full disk, a quota,
// a removed folder), the destination stays as it was and the temporary file is removed. A file that
// is replaced keeps its permissions; a new one gets 0666 less the umask. The destination's own
// name is replaced even when it is a symbolic link.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/files/file_error.hpp"

namespace kn::files {

class AtomicFile {
public:
    // FileError (writeFailed, or diskFull) when the temporary file cannot be made.
    explicit AtomicFile(std::filesystem::path destination);
    // Without commit the temporary file goes, and the destination is left as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes (buffered); false once a write has failed, which `failure()` then names.
    bool write(const void* data, size_t length) noexcept;
    bool write(std::string_view bytes) noexcept { return write(bytes.data(), bytes.size()); }
    // Flushes, syncs and renames the file onto the destination; FileError on failure (the first
    // write that failed, else the step that did), the destination then unchanged.
    void commit();
    // As commit, but never replaces a file: false, with the temporary file removed, when something
    // is at the destination already.
    bool commitAsNewFile();
    // Removes the temporary file.
    void discard() noexcept;

    // The failure of the write that failed, if one did.
    const std::optional<FileError>& failure() const { return failure_; }
    const std::filesystem::path& destination() const { return destination_; }

private:
    bool flushBuffer() noexcept;
    // Flushes, sets the mode and syncs; throws the failure.
    void finish();
    void fail(int error) noexcept;

    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    static constexpr size_t bufferBytes = size_t{1} << 16;
    std::unique_ptr<char[]> buffer_;
    size_t buffered_ = 0;
    std::optional<FileError> failure_;
};

// Copies the file at `from` onto `to` through an AtomicFile: `to` is replaced only by a complete
// copy. FileError (readFailed for the source; writeFailed or diskFull for the copy).
void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether `name` is that of a temporary file of an AtomicFile ("." + the destination's name + "." + 16
// hexadecimal digits), of the destination named `destinationName` when that is not empty.
bool isTemporaryName(std::string_view name, std::string_view destinationName);
// Removes from `folder` the temporary files of AtomicFiles whose process no longer runs (one killed
// while it wrote), of the destinations `isDestination` takes by name: each writer holds a lock on
// its file while its process runs. Only the user's own regular files untouched for a minute are
// removed, never through a symbolic link. Returns the names removed.
std::vector<std::string> removeStaleTemporaries(const std::filesystem::path& folder,
                                                const std::function<bool(std::string_view)>& isDestination);
// The same, to a path where nothing is yet: false (nothing written) when something is there.
bool copyFileToNewPath(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kn::files

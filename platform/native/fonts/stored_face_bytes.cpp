#include "platform/native/fonts/stored_face_bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/native/files/paths.hpp"

namespace kn {

namespace {

constexpr long tmpfsMagic = 0x01021994;
constexpr long ramfsMagic = 0x858458f6;

bool heldInMemory(const std::filesystem::path& folder) {
    struct statfs facts {};
    if (::statfs(folder.c_str(), &facts) != 0) return true;  // unknown: not counted as disk
    const auto type = static_cast<long>(facts.f_type);
    return type == tmpfsMagic || type == ramfsMagic;
}

// A new file in the folder that no other process can open: without a name where the file system
// allows it, else under a random name that is removed at once. -1 when neither can be made.
int unnamedFile(const std::filesystem::path& folder) {
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor >= 0) return descriptor;
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto path = folder / (".kerniva-face-" + std::to_string(random()));
        descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor >= 0) {
            ::unlink(path.c_str());
            return descriptor;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool writeWhole(int descriptor, const uint8_t* bytes, size_t length) {
    size_t written = 0;
    while (written < length) {
        const ssize_t step = ::write(descriptor, bytes + written, length - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) return false;
        written += static_cast<size_t>(step);
    }
    return true;
}

// Copies the source descriptor's bytes from its start to its end into `target`; the number of bytes
// copied, or none when a read or a write fails or more than `maxBytes` are read.
std::optional<uint64_t> copyToEnd(int source, int target, uint64_t maxBytes) {
    uint64_t copied = 0;
    bool inKernel = true;
    for (;;) {
        // One byte more than the bound is asked for, so that a file that grew past it is told apart.
        const size_t ask = static_cast<size_t>(std::min<uint64_t>(maxBytes - copied + 1, uint64_t{1} << 22));
        ssize_t step = -1;
        if (inKernel) {
            step = ::copy_file_range(source, nullptr, target, nullptr, ask, 0);
            if (step < 0 && errno != EINTR && copied == 0) {
                // Not between these files (another file system, an old kernel): copied through a
                // buffer instead.
                inKernel = false;
                continue;
            }
        } else {
            uint8_t buffer[size_t{1} << 16];
            step = ::read(source, buffer, std::min(ask, sizeof buffer));
            if (step > 0 && !writeWhole(target, buffer, static_cast<size_t>(step))) return std::nullopt;
        }
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) return std::nullopt;  // EAGAIN included: a file that makes its reader wait
        if (step == 0) return copied;
        copied += static_cast<uint64_t>(step);
        if (copied > maxBytes) return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<const MappedFileCopy> MappedFileCopy::of(const std::filesystem::path& path, uint64_t maxBytes,
                                                         const std::vector<std::filesystem::path>& folders) {
    const int source = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (source < 0) return nullptr;
    struct stat facts {};
    const bool regular = ::fstat(source, &facts) == 0 && S_ISREG(facts.st_mode);
    std::unique_ptr<const MappedFileCopy> copy;
    for (const auto& folder : folders) {
        if (!regular) break;
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error) || heldInMemory(folder)) continue;
        const int target = unnamedFile(folder);
        if (target < 0) continue;
        const auto length = copyToEnd(source, target, maxBytes);
        void* mapped = MAP_FAILED;
        // A copy shorter than the file was when it was opened is not taken (a file cut short
        // meanwhile, a file system that copies less than it holds): read whole, it reads as it is.
        if (length && *length > 0 && *length >= static_cast<uint64_t>(facts.st_size)) mapped = ::mmap(nullptr, static_cast<size_t>(*length), PROT_READ, MAP_SHARED, target, 0);
        ::close(target);  // the mapping keeps the file
        if (mapped != MAP_FAILED) {
            copy.reset(new MappedFileCopy(static_cast<const uint8_t*>(mapped), static_cast<size_t>(*length)));
            break;
        }
        if (::lseek(source, 0, SEEK_SET) != 0) break;
    }
    ::close(source);
    return copy;
}

MappedFileCopy::~MappedFileCopy() {
    if (data_) ::munmap(const_cast<uint8_t*>(data_), length_);
}

std::shared_ptr<const StoredFaceBytes> StoredFaceBytes::store(const uint8_t* bytes, size_t length,
                                                              const std::vector<std::filesystem::path>& folders) {
    if (!bytes) return nullptr;
    return store(std::vector<std::span<const uint8_t>>{{bytes, length}}, folders);
}

std::shared_ptr<const StoredFaceBytes> StoredFaceBytes::store(const std::vector<std::span<const uint8_t>>& pieces,
                                                              const std::vector<std::filesystem::path>& folders) {
    size_t length = 0;
    for (const auto& piece : pieces) length += piece.size();
    if (length == 0) return nullptr;
    for (const auto& folder : folders) {
        std::error_code error;
        if (folder.empty() || !std::filesystem::is_directory(folder, error) || heldInMemory(folder)) continue;
        const int descriptor = unnamedFile(folder);
        if (descriptor < 0) continue;
        const bool written = std::all_of(pieces.begin(), pieces.end(), [descriptor](const auto& piece) {
            return writeWhole(descriptor, piece.data(), piece.size());
        });
        if (!written) {
            ::close(descriptor);
            continue;
        }
        return std::shared_ptr<const StoredFaceBytes>(new StoredFaceBytes(descriptor, length));
    }
    return nullptr;
}

std::vector<std::filesystem::path> StoredFaceBytes::defaultFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (!error) folders.push_back(temporary);
    folders.push_back(paths::cacheHome());
    return folders;
}

StoredFaceBytes::~StoredFaceBytes() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

size_t StoredFaceBytes::read(size_t offset, uint8_t* buffer, size_t count) const {
    if (offset >= length_) return 0;
    if (count > length_ - offset) count = length_ - offset;
    size_t done = 0;
    while (done < count) {
        const ssize_t step = ::pread(descriptor_, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) break;
        done += static_cast<size_t>(step);
    }
    return done;
}

}  // namespace kn

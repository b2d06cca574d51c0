#include "platform/native/fonts/stored_face_bytes.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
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

}  // namespace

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

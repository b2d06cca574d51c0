#include "platform/native/files/atomic_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace kn::files {

namespace fs = std::filesystem;

namespace {

// A new file of a random name beside the destination, created with mode 0666 so that the umask
// applies as for any other new file; its descriptor, or -1 with errno set.
int createTemporary(const fs::path& folder, const std::string& stem, fs::path& created) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        const fs::path candidate = folder / (stem + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The lock says the file is being written for as long as its process runs: the system
            // lets it go when the process ends, however it ends (see removeStaleTemporaries).
            ::flock(fd, LOCK_EX | LOCK_NB);
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

}  // namespace

AtomicFile::AtomicFile(fs::path destination) : destination_(std::move(destination)) {
    // The temporary name stays within the file-name limit however long the destination's name is.
    std::string stem = "." + destination_.filename().string();
    if (stem.size() > 200) stem.resize(200);
    fd_ = createTemporary(folderOf(destination_), stem, temporary_);
    if (fd_ < 0) throw FileError::ofWrite(errno);
    buffer_ = std::make_unique<char[]>(bufferBytes);
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::fail(int error) noexcept {
    if (!failure_) failure_ = FileError::ofWrite(error);
}

bool AtomicFile::flushBuffer() noexcept {
    const char* data = buffer_.get();
    size_t left = buffered_;
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    buffered_ = 0;
    return true;
}

bool AtomicFile::write(const void* data, size_t length) noexcept {
    if (fd_ < 0 || failure_) return false;
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const size_t room = bufferBytes - buffered_;
        const size_t part = length < room ? length : room;
        std::copy(bytes, bytes + part, buffer_.get() + buffered_);
        buffered_ += part;
        bytes += part;
        length -= part;
        if (buffered_ == bufferBytes && !flushBuffer()) return false;
    }
    return true;
}

void AtomicFile::finish() {
    if (fd_ < 0) throw FileError(FileError::Code::writeFailed);
    if (!failure_) flushBuffer();
    // A file that is replaced keeps its permissions.
    struct stat existing {};
    if (!failure_ && ::stat(destination_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        fail(errno);
    }
    // The bytes are on the disk before the name points at them: a full disk that the system
    // only finds out while writing back is told here, not after the old file is gone.
    if (!failure_ && ::fsync(fd_) != 0) fail(errno);
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
    if (failure_) {
        const FileError failure = *failure_;
        discard();
        throw failure;
    }
}

void AtomicFile::commit() {
    finish();
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        const int error = errno;
        discard();
        throw FileError::ofWrite(error);
    }
    temporary_.clear();
    syncFolder(folderOf(destination_));
}

bool AtomicFile::commitAsNewFile() {
    finish();
    if (::link(temporary_.c_str(), destination_.c_str()) != 0) {
        const int error = errno;
        discard();
        if (error == EEXIST) return false;
        throw FileError::ofWrite(error);
    }
    ::unlink(temporary_.c_str());
    temporary_.clear();
    syncFolder(folderOf(destination_));
    return true;
}

void AtomicFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

namespace {

void copyInto(const fs::path& from, AtomicFile& out) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(FileError::Code::readFailed);
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ::close(fd);
            throw FileError(FileError::Code::readFailed);
        }
        if (count == 0) break;
        if (!out.write(chunk, static_cast<size_t>(count))) break;
    }
    ::close(fd);
}

}  // namespace

void copyFileAtomically(const fs::path& from, const fs::path& to) {
    AtomicFile out(to);
    copyInto(from, out);
    out.commit();
}

bool copyFileToNewPath(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found) return false;
    AtomicFile out(to);
    copyInto(from, out);
    return out.commitAsNewFile();
}

bool isTemporaryName(std::string_view name, std::string_view destinationName) {
    // "." + the destination's name + "." + 16 hexadecimal digits.
    constexpr size_t suffix = 17;
    if (name.size() < 1 + suffix + 1 || name.front() != '.' || name[name.size() - suffix] != '.') return false;
    for (const char c : name.substr(name.size() - 16)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const std::string_view destination = name.substr(1, name.size() - 1 - suffix);
    return destinationName.empty() ? !destination.empty() : destination == destinationName;
}

std::vector<std::string> removeStaleTemporaries(const fs::path& folder,
                                                const std::function<bool(std::string_view)>& isDestination) {
    std::vector<std::string> removed;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return removed;
    DIR* listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return removed;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (isTemporaryName(name, {}) && isDestination(name.substr(1, name.size() - 18))) names.emplace_back(name);
    }
    const time_t now = ::time(nullptr);
    for (const auto& name : names) {
        // Never through a link, only the user's own regular files, none written in the last minute
        // (a writer takes its lock just after creating its file), and only one whose lock no
        // process holds.
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        struct stat named {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && now - info.st_mtime >= 60 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == info.st_dev && named.st_ino == info.st_ino && ::unlinkat(dir, name.c_str(), 0) == 0) {
            removed.push_back(name);
        }
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

}  // namespace kn::files

/*
 * Keeps a queue of text lines in one file shared between threads and processes. Reading and
 * writing take mutex_ first and then flock on the file, since flock on one shared descriptor does
 * not hold the threads of a process apart. The writers, append and remove, go through openAndLock
 * and keep fd_ open between calls, while lines opens the file for itself. countedBytes_ and
 * lineCount_ cache what the file held, and append relies on them only while the size under the
 * lock still matches.
 */
#include "app/preferences/report_spool.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/foundation/console.hpp"

namespace kn {

// The descriptor is borrowed: it has to stay open for as long as the lock object lives, so the
// lock is released before the descriptor is closed.
class SpoolFileLock {
public:
    SpoolFileLock(int fd, int operation) : fd_(fd) { while (::flock(fd_, operation) != 0 && errno == EINTR) {} }
    ~SpoolFileLock() { ::flock(fd_, LOCK_UN); }
    SpoolFileLock(const SpoolFileLock&) = delete;
    SpoolFileLock& operator=(const SpoolFileLock&) = delete;

private:
    int fd_;
};

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

uint64_t fileSize(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? uint64_t(status.st_size) : 0;
}

std::vector<std::string> readSpoolLines(int fd);

}  // namespace

ReportSpool::ReportSpool(std::filesystem::path file) : ReportSpool(std::move(file), Bounds{}) {}

ReportSpool::ReportSpool(std::filesystem::path file, Bounds bounds) : file_(std::move(file)), bounds_(bounds) {}

ReportSpool::~ReportSpool() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<uint64_t> ReportSpool::openAndLock(std::optional<SpoolFileLock>& lock) noexcept {
    if (fd_ >= 0) {
        // The name still leads to the open file: its size is the file's under the lock (other
        // writers append under it too). Looked at after the lock is taken, so that one look
        // answers both.
        lock.emplace(fd_, LOCK_EX);
        // The device and inode numbers tell whether the path still names the file behind fd_;
        // after a removal or replacement, appends to fd_ would land in a file that lines() does
        // not open.
        struct stat named {};
        if (::stat(file_.c_str(), &named) == 0 && uint64_t(named.st_ino) == openInode_ &&
            uint64_t(named.st_dev) == openDevice_) {
            return uint64_t(named.st_size);
        }
        // Unlocks while the descriptor is still open; the other way round, flock would be called
        // on a closed number.
        lock.reset();
        ::close(fd_);
        fd_ = -1;
    }
    try {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
    } catch (...) {
    }
    fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return std::nullopt;
    countedBytes_ = UINT64_MAX;  // counted again under the file lock
    lock.emplace(fd_, LOCK_EX);
    struct stat open {};
    if (::fstat(fd_, &open) != 0) {
        // Kept because unlocking and closing can change errno, which append reads for its message.
        const int savedErrno = errno;
        lock.reset();
        ::close(fd_);
        fd_ = -1;
        errno = savedErrno;
        return std::nullopt;
    }
    openDevice_ = uint64_t(open.st_dev);
    openInode_ = uint64_t(open.st_ino);
    return uint64_t(open.st_size);
}

std::vector<std::string> ReportSpool::readLocked() const { return readSpoolLines(fd_); }

namespace {

std::vector<std::string> readSpoolLines(int fd) {
    std::vector<std::string> lines;
    std::string content(fileSize(fd), '\0');
    size_t done = 0;
    while (done < content.size()) {
        // pread leaves the file offset alone and may return less than asked; the loop goes on to
        // the size first seen or the end of the file.
        const ssize_t got = ::pread(fd, content.data() + done, content.size() - done, off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    content.resize(done);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        // A last line without its break was cut short by a crash while it was written: dropped.
        if (end == std::string::npos) break;
        if (end > start) lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

void ReportSpool::rewriteLocked(const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines) content += line + '\n';
    // Rewrites in place, so the inode stays and descriptors held by other processes still lead to
    // this file; O_APPEND puts the writing at the new end after the truncation.
    if (::ftruncate(fd_, 0) != 0 || !writeAll(fd_, content.data(), content.size())) {
        throw std::system_error(errno, std::generic_category(), "rewriting " + file_.string());
    }
    countedBytes_ = content.size();
    lineCount_ = lines.size();
}

bool ReportSpool::append(const std::string& line) noexcept {
    bool appended = false;
    int savedErrno = 0;
    {
        std::lock_guard lock(mutex_);
        try {
            std::optional<SpoolFileLock> fileLock;
            if (const auto openSize = openAndLock(fileLock)) {
                const uint64_t size = *openSize;
                // The marker UINT64_MAX equals no real size, so a fresh open or a failed write
                // leads to a new count here too.
                if (size != countedBytes_) {
                    // Another process appended (or this is the first append): count again.
                    lineCount_ = readLocked().size();
                    countedBytes_ = size;
                }
                const uint64_t added = line.size() + 1;
                if (lineCount_ + 1 > bounds_.maxLines || countedBytes_ + added > bounds_.maxBytes) {
                    // Drops the oldest lines down to nine tenths of the bounds, so that the file is
                    // not rewritten for every line once it is full.
                    auto lines = readLocked();
                    // With the default 10,000 lines the target is 9,000, so after this append the
                    // file holds at most 9,001 and 999 more fit before the line bound forces
                    // another rewrite. The max frees room for one line even when the bound is
                    // below ten.
                    const size_t lineTarget = bounds_.maxLines - std::max<size_t>(1, bounds_.maxLines / 10);
                    // Frees a tenth of the bytes, or the new line's size when that is larger, so
                    // that a line within the bound fits afterwards.
                    const uint64_t byteTarget = bounds_.maxBytes - std::max<uint64_t>(added, bounds_.maxBytes / 10);
                    uint64_t bytes = 0;
                    for (const auto& each : lines) bytes += each.size() + 1;
                    size_t first = 0;
                    while (first < lines.size() && (lines.size() - first > lineTarget || bytes > byteTarget)) {
                        bytes -= lines[first].size() + 1;
                        ++first;
                    }
                    rewriteLocked(std::vector<std::string>(lines.begin() + std::ptrdiff_t(first), lines.end()));
                }
                // A line that alone exceeds the byte bound can never fit and is refused with
                // EFBIG.
                if (added <= bounds_.maxBytes) {
                    const std::string text = line + '\n';
                    // The file's size now, counted or rewritten just above.
                    const uint64_t before = countedBytes_;
                    appended = writeAll(fd_, text.data(), text.size());
                    if (appended) {
                        countedBytes_ += added;
                        ++lineCount_;
                    } else {
                        savedErrno = errno;
                        countedBytes_ = UINT64_MAX;
                        // A line cut short (a full disk) goes, so that the next one starts a line.
                        if (::ftruncate(fd_, off_t(before)) != 0) {
                        }
                    }
                } else {
                    savedErrno = EFBIG;
                }
            } else {
                savedErrno = errno;
            }
        } catch (const std::system_error& error) {
            savedErrno = error.code().value();
        } catch (...) {
            savedErrno = EIO;
        }
    }
    if (!appended) {
        try {
            console::printLine("A report could not be kept in " + file_.string() + ": " + std::strerror(savedErrno));
        } catch (...) {
        }
        return false;
    }
    // Called after mutex_ and the file lock are released, so the observer may use the spool
    // itself.
    if (observer_) observer_();
    return true;
}

std::vector<std::string> ReportSpool::lines() const noexcept {
    std::lock_guard lock(mutex_);
    try {
        // A descriptor of its own, without O_CREAT, so that reading does not make the file. The
        // shared lock taken on it lets other readers in and keeps writers out until the lines are
        // read.
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        SpoolFileLock fileLock(fd, LOCK_SH);
        return readSpoolLines(fd);
    } catch (...) {
        return {};
    }
}

void ReportSpool::remove(const std::vector<std::string>& delivered) noexcept {
    if (delivered.empty()) return;
    std::lock_guard lock(mutex_);
    try {
        std::optional<SpoolFileLock> fileLock;
        if (!openAndLock(fileLock)) return;
        // The file lock is held from this read to the rewrite, so a line that another process
        // appends cannot fall between the two and be lost.
        auto lines = readLocked();
        std::vector<std::string> kept;
        kept.reserve(lines.size());
        // Marks each delivered entry as used up, so that equal lines are removed one for one: with
        // A, A, B waiting and A delivered, A and B stay. A delivered line that append has dropped
        // meanwhile matches nothing.
        std::vector<bool> used(delivered.size(), false);
        for (auto& line : lines) {
            bool drop = false;
            for (size_t i = 0; i < delivered.size(); ++i) {
                if (!used[i] && delivered[i] == line) {
                    used[i] = true;
                    drop = true;
                    break;
                }
            }
            if (!drop) kept.push_back(std::move(line));
        }
        rewriteLocked(kept);
    } catch (const std::exception& error) {
        try {
            console::printLine(std::string("Delivered reports could not be removed: ") + error.what());
        } catch (...) {
        }
    }
}

}  // namespace kn

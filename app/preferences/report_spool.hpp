#pragma once
// A spool of reports waiting to be delivered: one JSON object a line in a file, appended under a
// lock that other processes respect too (flock), and bounded: once it would hold more than the
// bounds allow, the oldest lines are dropped. A spool that cannot be written loses the line with
// one console line and never throws into its caller.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kn {

// Holds flock on a spool's file for a scope.
class SpoolFileLock;

class ReportSpool {
public:
    struct Bounds {
        size_t maxLines = 10'000;
        uint64_t maxBytes = 10 * 1024 * 1024;
    };

    explicit ReportSpool(std::filesystem::path file);
    ReportSpool(std::filesystem::path file, Bounds bounds);
    ~ReportSpool();
    ReportSpool(const ReportSpool&) = delete;
    ReportSpool& operator=(const ReportSpool&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Appends the line (which holds no line break); false when it was lost.
    bool append(const std::string& line) noexcept;
    // The lines now waiting, oldest first (none when the file is missing or unreadable).
    std::vector<std::string> lines() const noexcept;
    // Removes one waiting occurrence of each of the lines (those delivered).
    void remove(const std::vector<std::string>& delivered) noexcept;

    // Called after every line appended (the sender wakes up); set before the spool is shared.
    void setAppendObserver(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    // Opens the file when it is not open and takes the file lock on it; a file removed or replaced
    // from outside since it was opened is opened again. The file's size under the lock, or none
    // (without the lock) when it cannot be opened.
    std::optional<uint64_t> openAndLock(std::optional<SpoolFileLock>& lock) noexcept;
    std::vector<std::string> readLocked() const;
    void rewriteLocked(const std::vector<std::string>& lines);

    std::filesystem::path file_;
    Bounds bounds_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    // The file that fd_ holds open.
    uint64_t openDevice_ = 0;
    uint64_t openInode_ = 0;
    // What this process knows of the file: its size when the lines were last counted.
    uint64_t countedBytes_ = 0;
    size_t lineCount_ = 0;
    std::function<void()> observer_;
};

}  // namespace kn

#include "platform/native/files/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/native/files/atomic_file.hpp"
#include "platform/native/files/file_error.hpp"

namespace kn::files {

namespace {

// A descriptor of a regular file opened for reading without waiting; closed when it goes.
class RegularFileReader {
public:
    explicit RegularFileReader(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        if (fd_ < 0) throw FileError(FileError::Code::readFailed);
        struct stat info {};
        if (::fstat(fd_, &info) != 0) throw FileError(FileError::Code::readFailed);
        if (!S_ISREG(info.st_mode)) throw FileError(FileError::Code::notRegularFile);
        size_ = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    }
    ~RegularFileReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    uint64_t size() const { return size_; }

    // Appends up to `most` more bytes; false at the end of the file.
    template <typename Bytes>
    bool readMore(Bytes& bytes, size_t most) {
        const size_t start = bytes.size();
        bytes.resize(start + most);
        for (;;) {
            const ssize_t count = ::read(fd_, bytes.data() + start, most);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) {
                // EAGAIN included: a file that makes its reader wait is not read.
                throw FileError(FileError::Code::readFailed);
            }
            bytes.resize(start + static_cast<size_t>(count));
            return count > 0;
        }
    }

private:
    int fd_;
    uint64_t size_ = 0;
};

template <typename Bytes>
Bytes readWholeRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
    RegularFileReader reader(path);
    if (reader.size() > maxBytes) throw FileError(FileError::Code::tooLarge);
    Bytes bytes;
    // Room for the file and the one byte more that tells its end: reads stay within it, so that a
    // file of the size it had is read without the buffer growing (to twice the file, for a read
    // that asks past its end).
    bytes.reserve(static_cast<size_t>(reader.size()) + 1);
    constexpr size_t chunk = size_t(1) << 16;
    while (true) {
        const uint64_t room = maxBytes - bytes.size();
        // One byte more than the bound is asked for, so that a file that grew is told apart.
        size_t ask = room >= chunk ? chunk : static_cast<size_t>(room + 1);
        if (const size_t spare = bytes.capacity() - bytes.size(); spare > 0 && spare < ask) ask = spare;
        if (!reader.readMore(bytes, ask)) break;
        if (bytes.size() > maxBytes) throw FileError(FileError::Code::tooLarge);
    }
    return bytes;
}

}  // namespace

std::string readRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
    return readWholeRegularFile<std::string>(path, maxBytes);
}

std::vector<uint8_t> readRegularFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    return readWholeRegularFile<std::vector<uint8_t>>(path, maxBytes);
}

std::string readRegularFileStart(const std::filesystem::path& path, size_t count) {
    RegularFileReader reader(path);
    std::string bytes;
    while (bytes.size() < count && reader.readMore(bytes, count - bytes.size())) {
    }
    return bytes;
}

bool isRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(FileError::Code::readFailed);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw FileError(FileError::Code::readFailed);
    return std::move(out).str();
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

}  // namespace kn::files

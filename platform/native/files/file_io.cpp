#include "platform/native/files/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/native/files/file_error.hpp"

namespace kn::files {

namespace {

mode_t currentUmask() {
    // umask can only be read by setting it; done once, before other threads create files.
    static const mode_t mask = [] {
        mode_t value = ::umask(022);
        ::umask(value);
        return value;
    }();
    return mask;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(FileError::Code::readFailed);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw FileError(FileError::Code::readFailed);
    return std::move(out).str();
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string name = "." + path.filename().string();
    // Keep the temporary name within the file-name limit.
    if (name.size() > 200) name.resize(200);
    std::string pattern = (folder / (name + ".XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) throw FileError(FileError::Code::writeFailed);
    const std::string temporary(buffer.data());

    struct stat existing {};
    mode_t mode = (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
                      ? (existing.st_mode & 07777)
                      : (0666 & ~currentUmask());
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw FileError(FileError::Code::writeFailed);
    }
    // Make the rename itself durable.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

}  // namespace kn::files

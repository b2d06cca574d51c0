#include "platform/native/graphics/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native/graphics/graphics_error.hpp"

namespace kn::graphics_detail {

namespace {

// A new file of a random name beside the destination, created with mode 0666 so that the umask
// applies as for any other new file; its descriptor, or -1.
int createTemporary(const std::filesystem::path& folder, const std::string& stem, std::filesystem::path& created) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        const std::filesystem::path candidate = folder / (stem + suffix);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path destination) : destination_(std::move(destination)) {
    const auto folder = destination_.has_parent_path() ? destination_.parent_path() : std::filesystem::path(".");
    // The temporary name stays within the file-name limit however long the destination's name is.
    std::string stem = "." + destination_.filename().string();
    if (stem.size() > 200) stem.resize(200);
    const int fd = createTemporary(folder, stem, temporary_);
    if (fd < 0) throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
    // A document arrives in many small writes: a buffer larger than the standard one makes a few
    // system calls of them instead of one for every few kilobytes.
    buffer_ = std::make_unique<char[]>(kBufferBytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::write(const unsigned char* data, size_t length) {
    if (!file_ || failed_) return false;
    if (length > 0 && std::fwrite(data, 1, length, file_) != length) failed_ = true;
    return !failed_;
}

cairo_status_t OutputFile::cairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<OutputFile*>(closure)->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void OutputFile::commit() {
    if (!file_) throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    bool ok = !failed_ && std::fflush(file_) == 0;
    // A file that is replaced keeps its permissions.
    struct stat existing {};
    if (ok && ::stat(destination_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ok = ::fchmod(fileno(file_), existing.st_mode & 07777) == 0;
    ok = ok && ::fsync(fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary_, destination_, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary_, ec);
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
}

void OutputFile::discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
}

}  // namespace kn::graphics_detail

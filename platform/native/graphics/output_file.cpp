#include "platform/native/graphics/output_file.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/native/graphics/graphics_error.hpp"

namespace kn::graphics_detail {

OutputFile::OutputFile(std::filesystem::path destination) : destination_(std::move(destination)) {
    const auto folder = destination_.has_parent_path() ? destination_.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + destination_.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    temporary_ = pattern;
    file_ = fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    }
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::write(const unsigned char* data, size_t length) {
    if (!file_ || failed_) return false;
    if (length > 0 && std::fwrite(data, 1, length, file_) != length) failed_ = true;
    return !failed_;
}

void OutputFile::commit() {
    if (!file_) throw GraphicsError(GraphicsErrorCode::cannotCreateFile);
    bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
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

#pragma once
// A file written in place of its destination: the bytes go to a temporary file in the same folder,
// which replaces the destination only when commit() succeeds. Without commit the temporary file is
// removed and the destination left as it was. A new file gets the permissions of any new file
// (0666 less the umask); a file that is replaced keeps its own.
#include <cstdio>
#include <filesystem>
#include <memory>

#include <cairo.h>

namespace kn::graphics_detail {

class OutputFile {
public:
    // GraphicsError cannotCreateFile when the temporary file cannot be made.
    explicit OutputFile(std::filesystem::path destination);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool write(const unsigned char* data, size_t length);
    // A Cairo write function (for the *_stream calls) into the OutputFile given as the closure.
    static cairo_status_t cairoWrite(void* closure, const unsigned char* data, unsigned int length);
    // Flushes, syncs and renames over the destination; GraphicsError cannotCreateFile on failure.
    void commit();
    void discard();

private:
    std::filesystem::path destination_;
    std::filesystem::path temporary_;
    static constexpr size_t kBufferBytes = size_t{1} << 16;
    std::unique_ptr<char[]> buffer_;  // the file's buffer: outlives file_, which is closed first
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace kn::graphics_detail

#pragma once
// A file written in place of its destination through the files layer's AtomicFile: the bytes go to
// a temporary file in the same folder, which replaces the destination only when commit() succeeds.
// Without commit the temporary file is removed and the destination left as it was.
#include <filesystem>
#include <optional>

#include <cairo.h>

#include "platform/native/files/atomic_file.hpp"

namespace kn::graphics_detail {

class OutputFile {
public:
    // FileError when the temporary file cannot be made.
    explicit OutputFile(std::filesystem::path destination) : file_(std::move(destination)) {}

    bool write(const unsigned char* data, size_t length) { return file_.write(data, length); }
    // A Cairo write function (for the *_stream calls) into the OutputFile given as the closure.
    static cairo_status_t cairoWrite(void* closure, const unsigned char* data, unsigned int length);
    // Flushes, syncs and renames over the destination; FileError on failure (diskFull for a full
    // disk), the destination then unchanged.
    void commit() { file_.commit(); }
    void discard() { file_.discard(); }
    // The failure of the write that failed, if one did.
    const std::optional<FileError>& failure() const { return file_.failure(); }

private:
    files::AtomicFile file_;
};

}  // namespace kn::graphics_detail

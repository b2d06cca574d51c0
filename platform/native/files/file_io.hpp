#pragma once
// Whole-file reads and atomic writes.
#include <filesystem>
#include <string>
#include <string_view>

namespace kn::files {

// The bytes of the file; FileError (readFailed) when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Writes the bytes into a temporary file in the same folder, flushes it to disk and renames it
// onto the path, so that readers see either the old file or the whole new one. A file that exists
// keeps its permissions; a new one gets 0666 less the umask. The path's own name is replaced even
// when it is a symbolic link. On failure the temporary file is removed, the old file is untouched
// and FileError (writeFailed) is thrown.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kn::files

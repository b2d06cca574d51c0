#pragma once
// Whole-file reads and atomic writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kn::files {

// The bytes of the file; FileError (readFailed) when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Files named from outside (documents, images, fonts, PDFs, records of other programs) are read
// through these. Only a regular file is read (links followed), through one descriptor opened
// without waiting and checked after opening, so that a pipe, a device, a socket or a folder is
// refused at once (FileError notRegularFile) and never blocks or runs without end. The file is
// read to its end, not to the size once seen, and refused (tooLarge) once it holds more than
// `maxBytes`; a file that cannot be read, or that would make the reader wait (a system file that
// blocks), gives readFailed.
std::string readRegularFile(const std::filesystem::path& path, uint64_t maxBytes);
std::vector<uint8_t> readRegularFileBytes(const std::filesystem::path& path, uint64_t maxBytes);
// The first `count` bytes of a regular file (fewer when it is shorter), by the same rules.
std::string readRegularFileStart(const std::filesystem::path& path, size_t count);
// Whether the path names a regular file (links followed).
bool isRegularFile(const std::filesystem::path& path);

// Writes the bytes through an AtomicFile (atomic_file.hpp): into a temporary file in the same
// folder, flushed to disk and renamed onto the path, so that readers see either the old file or
// the whole new one. On failure the temporary file is removed, the old file is untouched and
// FileError is thrown (diskFull for a full disk or quota, else writeFailed).
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kn::files

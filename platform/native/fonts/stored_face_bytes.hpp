#pragma once
// The bytes of a big drawing copy kept in an unnamed temporary file on disk instead of in the
// process's memory. FreeType reads them through a stream of its own (see FreeTypeFace), so they
// take room in the system's file cache, which the system may drop and read again, rather than in
// memory that stays the process's for as long as the font is open: the copy of a CJK face is about
// 18 MB, and Cairo's font writer makes three more copies of its outlines beside it.
//
// The file has no name (O_TMPFILE, else a name removed at once) and is readable by its owner only;
// it goes when the last holder lets go. A folder held in memory (tmpfs, ramfs) does not count as
// disk: there the bytes stay in memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace kn {

class StoredFaceBytes {
public:
    // Drawing copies of at least this many bytes are stored; smaller ones stay in memory, where
    // FreeType reads them fastest.
    static constexpr size_t storedLength = size_t{4} << 20;

    // The bytes written to an unnamed file in the first of `folders` on disk that takes them; null
    // when none does (no such folder, a full disk, a folder in memory).
    static std::shared_ptr<const StoredFaceBytes> store(const uint8_t* bytes, size_t length,
                                                        const std::vector<std::filesystem::path>& folders);
    // The same for bytes given in pieces, written one after the other.
    static std::shared_ptr<const StoredFaceBytes> store(const std::vector<std::span<const uint8_t>>& pieces,
                                                        const std::vector<std::filesystem::path>& folders);
    // The folders store() is given for drawing copies: the temporary folder, then the user's cache
    // folder ($XDG_CACHE_HOME, else ~/.cache), for systems whose temporary folder is in memory.
    static std::vector<std::filesystem::path> defaultFolders();

    StoredFaceBytes(const StoredFaceBytes&) = delete;
    StoredFaceBytes& operator=(const StoredFaceBytes&) = delete;
    ~StoredFaceBytes();

    size_t length() const { return length_; }
    // Reads up to `count` bytes at `offset` into `buffer` (fewer at the end); the number read, 0
    // when the offset lies at or past the end or the file cannot be read.
    size_t read(size_t offset, uint8_t* buffer, size_t count) const;

private:
    StoredFaceBytes(int descriptor, size_t length) : descriptor_(descriptor), length_(length) {}
    int descriptor_ = -1;
    size_t length_ = 0;
};

// A copy of a big font file in an unnamed file on disk (as StoredFaceBytes keeps its bytes), mapped
// read only: the font layer reads a file of StoredFaceBytes::storedLength or more through it
// instead of reading it whole into memory, so that only the pages its tables are read from become
// the process's, and those are pages of the system's file cache, which it may drop and read again.
// For a proof of a few characters of Noto Sans CJK (19.5 MB) that is about 1 MB of the file. The
// file itself is never mapped: a font file written again or cut short in place while it is open (a
// font editor's export) would change the bytes under HarfBuzz, or end the process at the first read
// past its new end; the copy has no name, so nothing else can open it.
class MappedFileCopy {
public:
    // The copy of the regular file at `path` (links followed; opened without waiting, like
    // files::readRegularFileBytes), read to its end; null when it is not a regular file, cannot be
    // read, holds more than `maxBytes` or nothing, or none of `folders` on disk takes the copy.
    static std::unique_ptr<const MappedFileCopy> of(const std::filesystem::path& path, uint64_t maxBytes,
                                                     const std::vector<std::filesystem::path>& folders);

    MappedFileCopy(const MappedFileCopy&) = delete;
    MappedFileCopy& operator=(const MappedFileCopy&) = delete;
    ~MappedFileCopy();

    const uint8_t* data() const { return data_; }
    size_t length() const { return length_; }

private:
    MappedFileCopy(const uint8_t* data, size_t length) : data_(data), length_(length) {}
    const uint8_t* data_ = nullptr;
    size_t length_ = 0;
};

}  // namespace kn

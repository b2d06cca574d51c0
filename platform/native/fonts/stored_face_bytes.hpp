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

}  // namespace kn

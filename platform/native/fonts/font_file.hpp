#pragma once
// Font files: the fonts a file holds, in file order, read once and shared.
//
// A file's font list has one entry (a FontDescriptor) for each face of a collection and, for a
// variable font, one entry per named instance carrying the instance's coordinates (a variable
// font without named instances has one entry at its default coordinates). Opening the same
// unchanged file again gives the same shared FontFile while it is alive.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/native/core/error.hpp"
#include "platform/native/fonts/font_types.hpp"

namespace kn {

// A font file that gives no font: the message says why ("unitsPerEm 0 is outside 16 to 16384",
// "not a regular file", "the file is larger than 2 GiB"...).
class FontFileError : public Error {
public:
    enum class Code : int64_t { unreadableFile = 0, unusableFont = 1 };
    FontFileError(Code code, const std::string& problem)
        : Error("FontFileError", static_cast<int64_t>(code), problem) {}
    Code errorCode() const { return static_cast<Code>(code()); }
};

class Font;
class FontFile;

// One entry of a file's font list.
struct FontDescriptor {
    std::shared_ptr<const FontFile> file;
    unsigned faceIndex = 0;                  // the face of a collection; 0 for a single font
    std::optional<unsigned> namedInstance;   // index into the face's named instances ('fvar')
    FontVariation variation;                 // the instance's coordinates; empty for a static face

    // The font of this entry at a point size (0 means 12).
    Font font(double size = 0) const;
    // The names of the entry, read as a font at the default size would read them.
    std::string postScriptName() const;
    std::string familyName() const;
    std::string styleName() const;

    friend bool operator==(const FontDescriptor& l, const FontDescriptor& r) {
        return l.file == r.file && l.faceIndex == r.faceIndex && l.namedInstance == r.namedInstance &&
               l.variation == r.variation;
    }
};

class FontFile : public std::enable_shared_from_this<FontFile> {
public:
    struct Private;

    // Reads the font file at `path`. Absent when the file cannot be read; a file that holds no
    // usable font gives a FontFile with an empty font list. Files are shared while alive: opening
    // an unchanged file again (same canonical path, size and modification time) returns the same
    // object. Thread-safe.
    static std::shared_ptr<const FontFile> open(const std::filesystem::path& path);
    // The same, saying in `problem` why no file was read ("not a regular file", "the file is larger
    // than 2 GiB"...). Pipes, devices and folders are refused before they are opened.
    static std::shared_ptr<const FontFile> open(const std::filesystem::path& path, std::string& problem);

    // The file at `path` when it holds at least one usable font; FontFileError otherwise.
    static std::shared_ptr<const FontFile> openWithFonts(const std::filesystem::path& path);

    // Files larger than this are not read.
    static constexpr uint64_t maximumFileSize = uint64_t{2} << 30;
    // A face whose head table gives units per em outside this range is not usable.
    static constexpr unsigned minimumUnitsPerEm = 16;
    static constexpr unsigned maximumUnitsPerEm = 16384;
    // A font file over bytes held in memory (never shared with other opens). `label` names it in
    // messages and may be empty.
    static std::shared_ptr<const FontFile> fromData(std::vector<uint8_t> bytes,
                                                    const std::filesystem::path& label = {});

    // The path the file was read from (the label for files from memory).
    const std::filesystem::path& path() const;
    // The file's fonts in file order.
    std::vector<FontDescriptor> descriptors() const;
    size_t descriptorCount() const;
    // Number of faces (1 for a single font, the face count of a collection, 0 for no font).
    unsigned faceCount() const;
    // The font of entry `index` at `size`; the index is clamped to the list (a negative index
    // gives the first entry, one past the end the last). Absent only when the list is empty.
    std::optional<Font> font(long index, double size = 0) const;
    // The whole file's bytes (those of a mapped copy for a big file), valid while the file lives.
    std::span<const uint8_t> data() const;
    // Why a face of the file was left out of the font list, for example "unitsPerEm 0 is outside
    // 16 to 16384" (prefixed with "face N: " in a collection); empty when every face is usable.
    const std::string& problem() const;

    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // Internal state shared with the fonts made from the file.
    const Private& internals() const { return *private_; }

private:
    FontFile();
    std::unique_ptr<Private> private_;
};

}  // namespace kn

#include "platform/python/drawbot_core/font_lookup.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/installed_faces.hpp"
#include "platform/native/text/text_font.hpp"
#include "platform/python/drawbot_core/drawing.hpp"

namespace kn::drawbot {

namespace {

// What tells one state of a file from another: a file written again in place keeps its inode, and
// may keep its size and modification time (cp -p, rsync -t, a file system's coarse clock), but its
// change time moves on.
struct FileStatus {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    friend bool operator==(const FileStatus& a, const FileStatus& b) {
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
               a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

// The status of the regular file at the path (links followed); none for anything else.
std::optional<FileStatus> regularFileStatus(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileStatus{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<Font> installedFont(const std::string& name, double size) {
    if (const auto* face = installed_faces::named(name)) return installed_faces::fontOf(*face, size);
    return std::nullopt;
}

std::optional<Font> bestMatch(const std::string& name, double size) {
    const auto face = installed_faces::bestMatch(name);
    if (!face) return std::nullopt;
    return installed_faces::fontOf(*face, size);
}

// The first face of a file at its default location: a variable font's list of fonts starts with
// its first named instance, which need not be the default.
std::optional<Font> defaultFaceOf(const FontFile& file) {
    auto font = file.font(0, 10);
    if (!font) return std::nullopt;
    return installed_faces::atDefaultLocation(*font);
}

std::optional<FontLookup> findFont(const std::string& nameOrPath, const std::shared_ptr<const FontFile>& file) {
    if (file) {
        if (auto font = defaultFaceOf(*file)) return FontLookup{*font, false};
    }
    if (auto font = installedFont(nameOrPath, 10)) return FontLookup{*font, false};
    if (auto font = bestMatch(nameOrPath, 10)) return FontLookup{*font, true};
    return std::nullopt;
}

}  // namespace

std::optional<FontLookup> lookupFont(const std::string& nameOrPath, double size) {
    // Texts ask for the same fonts over and over: answers are kept, a file's only while the file is
    // unchanged (opening an unchanged file again gives the same FontFile). A file whose status
    // (device, inode, size and modification time) is the one it had is not opened again: one
    // status instead of the path's resolution and the statuses of opening it.
    struct Entry {
        std::shared_ptr<const FontFile> file;
        std::optional<FileStatus> status;
        std::optional<FontLookup> found;
    };
    // Never destroyed: letting go of thousands of faces at exit, newest first, walked FreeType's
    // list of faces from the oldest for each one.
    static auto& cache = *new std::unordered_map<std::string, Entry>;
    const std::optional<FileStatus> status = nameOrPath.empty() ? std::nullopt : regularFileStatus(nameOrPath);
    auto it = cache.find(nameOrPath);
    if (it == cache.end() || !status || it->second.status != status) {
        std::shared_ptr<const FontFile> file;
        if (status) file = FontFile::open(nameOrPath);
        if (it == cache.end() || it->second.file != file) {
            it = cache.insert_or_assign(nameOrPath, Entry{file, std::nullopt, findFont(nameOrPath, file)}).first;
        }
        it->second.status = file ? status : std::nullopt;
    }
    if (!it->second.found) return std::nullopt;
    return FontLookup{it->second.found->font.withSize(size), it->second.found->substituted};
}

Font defaultFont(double size) {
    static const std::optional<Font> font = [] {
        if (auto f = installedFont("DejaVuSans", 10)) return f;
        return text::font_access::defaultFont();
    }();
    if (!font) throw DrawBotError("The default font DejaVu Sans is not installed.");
    return font->withSize(size);
}

Font variedFont(const Font& font, const FontVariation& values) {
    if (values.empty()) return font;
    FontVariation location = font.variation();
    bool moved = false;
    for (const auto& [tag, value] : values) {
        const auto axis = location.find(tag);
        if (axis == location.end()) continue;
        axis->second = value;
        moved = true;
    }
    return moved ? font.withVariation(location) : font;
}

}  // namespace kn::drawbot

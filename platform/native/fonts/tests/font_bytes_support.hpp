#pragma once
// Fonts for the font readers' tests: every DejaVu and fixture font file, and fonts made from another
// font's bytes with one table replaced, added or left out.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

// The DejaVu fonts and every font file among the fixtures (damaged ones included).
inline std::vector<std::filesystem::path> dejaVuAndFixtureFonts() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dejaVuPath("DejaVuSans.ttf").parent_path())) {
        paths.push_back(entry.path());
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fixturePath("."))) {
        const auto extension = entry.path().extension();
        if (extension == ".ttf" || extension == ".otf" || extension == ".ttc") paths.push_back(entry.path());
    }
    return paths;
}

// Calls body(font, label) with every face of those files that opens; answers how many there were.
template <class Body>
size_t forEachDejaVuAndFixtureFace(Body body) {
    size_t faces = 0;
    for (const auto& path : dejaVuAndFixtureFonts()) {
        const auto file = FontFile::open(path);
        if (!file) continue;
        for (size_t i = 0; i < file->descriptorCount(); ++i) {
            const auto font = file->font(long(i));
            if (!font) continue;
            ++faces;
            body(*font, path.filename().string() + " #" + std::to_string(i));
        }
    }
    return faces;
}

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a single-face font with the table `tag` holding `table` (none: without it); the
// other tables are kept as they are, the directory written anew.
inline std::vector<uint8_t> withTable(const std::vector<uint8_t>& font, std::string_view tag,
                                      const std::optional<std::vector<uint8_t>>& table) {
    const auto u16 = [&](size_t at) { return uint32_t(font.at(at) << 8 | font.at(at + 1)); };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    struct Entry {
        std::string tag;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> entries;
    const uint32_t count = u16(4);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = 12 + size_t{i} * 16;
        std::string entryTag(font.begin() + std::ptrdiff_t(record), font.begin() + std::ptrdiff_t(record + 4));
        if (entryTag == tag) continue;
        const size_t offset = u32(record + 8);
        const size_t length = u32(record + 12);
        entries.push_back({entryTag, {font.begin() + std::ptrdiff_t(offset), font.begin() + std::ptrdiff_t(offset + length)}});
    }
    if (table) entries.push_back({std::string(tag), *table});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

    std::vector<uint8_t> out(font.begin(), font.begin() + 12);
    const auto put16 = [&](size_t at, uint32_t v) {
        out[at] = uint8_t(v >> 8);
        out[at + 1] = uint8_t(v);
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    };
    put16(4, uint32_t(entries.size()));
    out.resize(12 + entries.size() * 16);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t record = 12 + i * 16;
        std::copy(entries[i].tag.begin(), entries[i].tag.end(), out.begin() + std::ptrdiff_t(record));
        put32(record + 4, 0);
        put32(record + 8, uint32_t(out.size()));
        put32(record + 12, uint32_t(entries[i].bytes.size()));
        out.insert(out.end(), entries[i].bytes.begin(), entries[i].bytes.end());
        out.resize((out.size() + 3) & ~size_t{3});
    }
    return out;
}

inline std::optional<Font> fontOfBytes(std::vector<uint8_t> bytes) {
    const auto file = FontFile::fromData(std::move(bytes));
    if (!file) return std::nullopt;
    return file->font(0);
}

}  // namespace kn::test

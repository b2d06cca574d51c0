// Drawing copies kept on disk: the stored bytes read back as written, a folder in memory is not
// used, and a FreeType face reading them through its stream is the face read from memory. Big font
// files read through mapped copies: the file's bytes, and a font that keeps them when its file is
// written again in place.
#include <gtest/gtest.h>

#include <sys/vfs.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/native/fonts/embedded_face.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/stored_face_bytes.hpp"
#include "tests/support/test_support.hpp"

#include FT_TRUETYPE_TABLES_H

namespace kn {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> patternBytes(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

TEST(StoredFaceBytes, ReadsBackWhatWasStoredAndNothingPastTheEnd) {
    const test::TemporaryFolder folder;
    const auto bytes = patternBytes(100'003);
    const auto stored = StoredFaceBytes::store(bytes.data(), bytes.size(), {folder.path()});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->length(), bytes.size());
    // The file has no name a process could open.
    EXPECT_TRUE(fs::is_empty(folder.path()));

    struct Case {
        size_t offset, count, expected;
    };
    for (const Case c : {Case{0, 100'003, 100'003}, Case{5, 3, 3}, Case{65'530, 20'000, 20'000},
                         Case{100'000, 10, 3}, Case{100'003, 4, 0}, Case{200'000, 4, 0}}) {
        std::vector<uint8_t> read(c.count, 0xEE);
        EXPECT_EQ(stored->read(c.offset, read.data(), c.count), c.expected) << c.offset;
        for (size_t i = 0; i < c.expected; ++i) ASSERT_EQ(read[i], bytes[c.offset + i]) << c.offset + i;
    }
}

TEST(StoredFaceBytes, NoFolderThatTakesThemGivesNone) {
    const auto bytes = patternBytes(64);
    const test::TemporaryFolder folder;
    EXPECT_FALSE(StoredFaceBytes::store(bytes.data(), bytes.size(), {}));
    EXPECT_FALSE(StoredFaceBytes::store(bytes.data(), bytes.size(), {folder.path() / "missing"}));
    EXPECT_FALSE(StoredFaceBytes::store(bytes.data(), 0, {folder.path()}));
    // The first folder that takes them is used.
    EXPECT_TRUE(StoredFaceBytes::store(bytes.data(), bytes.size(), {folder.path() / "missing", folder.path()}));
}

TEST(StoredFaceBytes, FolderHeldInMemoryIsNotUsed) {
    struct statfs facts {};
    if (::statfs("/dev/shm", &facts) != 0 || static_cast<long>(facts.f_type) != 0x01021994) {
        GTEST_SKIP() << "/dev/shm is no tmpfs here";
    }
    const auto bytes = patternBytes(64);
    EXPECT_FALSE(StoredFaceBytes::store(bytes.data(), bytes.size(), {"/dev/shm"}));
    const test::TemporaryFolder folder;
    EXPECT_TRUE(StoredFaceBytes::store(bytes.data(), bytes.size(), {"/dev/shm", folder.path()}));
}

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MappedFileCopy, HoldsTheFileAsItWasAndNothingElse) {
    const test::TemporaryFolder folder, copies;
    const auto bytes = patternBytes(300'001);
    const fs::path path = folder.path() / "file.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto copy = MappedFileCopy::of(path, 1 << 20, {copies.path()});
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->length(), bytes.size());
    // The copy has no name a process could open, and the file cut short and written again leaves it
    // as it was.
    EXPECT_TRUE(fs::is_empty(copies.path()));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "x";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), copy->data()));

    EXPECT_FALSE(MappedFileCopy::of(path, 1 << 20, {}));                              // no folder
    EXPECT_FALSE(MappedFileCopy::of(path, 1 << 20, {copies.path() / "missing"}));     // no such folder
    EXPECT_FALSE(MappedFileCopy::of(folder.path() / "missing.bin", 1 << 20, {copies.path()}));
    EXPECT_FALSE(MappedFileCopy::of(folder.path(), 1 << 20, {copies.path()}));        // a folder
    EXPECT_FALSE(MappedFileCopy::of(path, 0, {copies.path()}));                       // more than the bound
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    EXPECT_FALSE(MappedFileCopy::of(path, 1 << 20, {copies.path()}));                 // nothing
}

// A font file of 4 MiB or more (DejaVu Sans with bytes after its tables) is read through a copy:
// the font keeps its bytes, names and outlines when the file is cut short and written again while
// it is open, as a font editor's export does, where a mapping of the file itself would end the
// process at its first read past the new end.
TEST(MappedFileCopy, BigFontKeepsItsBytesWhenItsFileIsWrittenAgain) {
    const test::TemporaryFolder folder;
    auto bytes = fileBytes(test::dejaVuPath("DejaVuSans.ttf"));
    ASSERT_FALSE(bytes.empty());
    bytes.resize(StoredFaceBytes::storedLength + 12'345, 0);
    const fs::path path = folder.path() / "Big.ttf";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const auto file = FontFile::open(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->descriptorCount(), 1u);
    const auto font = *file->font(0, 48);
    const GlyphID h = font.glyphForCharacter(U'H');
    ASSERT_NE(h, 0);
    const Rect box = font.boundingRect(h);
    EXPECT_GT(box.size.height, 0);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a font any more";
    // Glyphs not read before are read from the copy.
    const auto again = *file->font(0, 24);
    EXPECT_EQ(again.postScriptName(), "DejaVuSans");
    EXPECT_FALSE(again.boundingRectIsEmpty(again.glyphForCharacter(U'\u00C5')));
    EXPECT_EQ(font.boundingRect(h), box);
    ASSERT_EQ(file->data().size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file->data().begin()));
    // The file written again is another file: opening it reads it anew.
    const auto reopened = FontFile::open(path);
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, file);
    EXPECT_EQ(reopened->descriptorCount(), 0u);
}

struct GlyphFacts {
    long advance = 0;
    int points = 0;
    long pointSum = 0;
    bool loaded = false;
    friend bool operator==(const GlyphFacts&, const GlyphFacts&) = default;
};

std::vector<GlyphFacts> everyGlyph(const FreeTypeFace& face) {
    std::vector<GlyphFacts> glyphs;
    const auto lock = face.lock();
    FT_Set_Char_Size(face.face(), 0, 48 * 64, 72, 72);
    for (FT_Long glyph = 0; glyph < face.face()->num_glyphs; ++glyph) {
        GlyphFacts facts;
        facts.loaded = FT_Load_Glyph(face.face(), static_cast<FT_UInt>(glyph), FreeTypeFace::loadFlags) == 0;
        if (facts.loaded) {
            const FT_GlyphSlot slot = face.face()->glyph;
            facts.advance = slot->advance.x;
            facts.points = slot->outline.n_points;
            for (int i = 0; i < slot->outline.n_points; ++i)
                facts.pointSum += slot->outline.points[i].x * 3 + slot->outline.points[i].y;
        }
        glyphs.push_back(facts);
    }
    return glyphs;
}

// The glyphs, metrics and characters of faces read from stored bytes are those of the faces read
// from memory: TrueType and CFF outlines, a collection's face and a variable font's instance.
TEST(FreeTypeFaceOfStoredBytes, SameFaceAsInMemory) {
    const test::TemporaryFolder folder;
    struct Case {
        fs::path path;
        size_t entry;
    };
    for (const Case& c : {Case{test::dejaVuPath("DejaVuSans.ttf"), 0}, Case{test::fixturePath("kn-cff.otf"), 0},
                          Case{test::fixturePath("kn-collection.ttc"), 1}, Case{test::fixturePath("kn-variable.ttf"), 1}}) {
        SCOPED_TRACE(c.path.string());
        const auto file = FontFile::open(c.path);
        ASSERT_TRUE(file);
        ASSERT_GT(file->descriptorCount(), c.entry);
        const Font font = file->descriptors()[c.entry].font(12);
        const auto inMemory = font.freeTypeFace();
        ASSERT_TRUE(inMemory && inMemory->isValid());

        const EmbeddedFace copy = rewriteFace(font.harfBuzzFace(), static_cast<unsigned>(inMemory->face()->num_glyphs));
        ASSERT_TRUE(copy.data);
        const auto stored = StoredFaceBytes::store(copy.data, copy.length, {folder.path()});
        ASSERT_TRUE(stored);
        const FreeTypeFace fromDisk(stored, 0, inMemory->coordinates());
        ASSERT_TRUE(fromDisk.isValid()) << fromDisk.problem();
        EXPECT_EQ(fromDisk.ownCharacters(), inMemory->ownCharacters());
        EXPECT_EQ(fromDisk.face()->charmap, nullptr);
        EXPECT_EQ(everyGlyph(fromDisk), everyGlyph(*inMemory));

        // Whole tables, as Cairo's font writer reads them.
        for (const FT_ULong tag : {FT_MAKE_TAG('h', 'm', 't', 'x'), FT_MAKE_TAG('c', 'm', 'a', 'p'), FT_MAKE_TAG('n', 'a', 'm', 'e')}) {
            FT_ULong diskLength = 0, memoryLength = 0;
            ASSERT_EQ(FT_Load_Sfnt_Table(fromDisk.face(), tag, 0, nullptr, &diskLength), 0);
            ASSERT_EQ(FT_Load_Sfnt_Table(inMemory->face(), tag, 0, nullptr, &memoryLength), 0);
            ASSERT_EQ(diskLength, memoryLength);
            std::vector<FT_Byte> disk(diskLength), memory(memoryLength);
            FT_Load_Sfnt_Table(fromDisk.face(), tag, 0, disk.data(), &diskLength);
            FT_Load_Sfnt_Table(inMemory->face(), tag, 0, memory.data(), &memoryLength);
            EXPECT_EQ(disk, memory);
        }
    }
}

// Small drawing copies stay in memory; a font whose copy is stored draws from it.
TEST(FreeTypeFaceOfStoredBytes, SmallCopiesStayInMemory) {
    const test::TemporaryFolder folder;
    const auto file = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    const Font font = file->descriptors()[0].font(12);
    const EmbeddedFace copy = rewriteFace(font.harfBuzzFace(), hb_face_get_glyph_count(font.harfBuzzFace()), {folder.path()});
    ASSERT_LT(copy.length, StoredFaceBytes::storedLength);
    EXPECT_TRUE(copy.data);
    EXPECT_FALSE(copy.stored);
}

}  // namespace
}  // namespace kn

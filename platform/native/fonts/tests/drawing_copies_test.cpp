// Drawing copies kept for the next face of the same file: a file opened again draws from the copy
// already made (not re-written) while the copy is alive or among the last few made.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/native/files/file_io.hpp"
#include "platform/native/fonts/drawing_copies.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/font_internals.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "tests/support/test_support.hpp"

#include FT_TRUETYPE_TABLES_H

namespace kn {
namespace {

// Draws face 0 of a font file once, so that its drawing copy is made, and lets go of the file; the
// copy's key.
std::string drawOnce(const std::filesystem::path& path) {
    const auto file = FontFile::open(path);
    EXPECT_TRUE(file) << path;
    if (!file) return {};
    EXPECT_TRUE(file->font(0, 12)->freeTypeFace()) << path;
    return drawing_copies::key(file->internals().identity, 0);
}

TEST(DrawingCopies, MadeCopiesOfFilesAreKeptWhileAliveAndTheLastFewAfterwards) {
    // A file of this test's own, which no other font of the process holds.
    const test::TemporaryFolder folder;
    const auto path = folder.path() / "kn-kept-copy.ttf";
    std::filesystem::copy_file(test::fixturePath("kn-static.ttf"), path);
    const std::string key = drawOnce(path);
    ASSERT_FALSE(key.empty());
    // The font and its file are gone; the copy stays for the next opening of the file, which draws
    // from it instead of re-writing the face.
    const uint8_t* kept = drawing_copies::earlier(key).data;
    ASSERT_TRUE(kept);
    EXPECT_EQ(drawOnce(path), key);
    EXPECT_EQ(drawing_copies::earlier(key).data, kept);

    // Eight copies made later let go of it.
    for (const char* other : {"kn-italic.ttf", "kn-names.ttf", "kn-no-os2.ttf", "kn-no-style.ttf", "kn-zero-ascent.ttf",
                              "kn-variable-thin-first.ttf", "kn-variable-unnamed-axis.ttf", "kn-long-glyph-names.ttf"}) {
        const auto copy = folder.path() / other;
        std::filesystem::copy_file(test::fixturePath(other), copy);
        const std::string otherKey = drawOnce(copy);
        EXPECT_TRUE(drawing_copies::earlier(otherKey).data) << other;
    }
    EXPECT_FALSE(drawing_copies::earlier(key).data);

    // A font read from memory has no identity another opening could match.
    const auto bytes = files::readRegularFileBytes(test::fixturePath("kn-names.ttf"), 1 << 24);
    const auto memoryFile = FontFile::fromData(bytes);
    ASSERT_TRUE(memoryFile);
    ASSERT_TRUE(memoryFile->font(0, 12)->freeTypeFace());
    EXPECT_TRUE(drawing_copies::key(memoryFile->internals().identity, 0).empty());
    EXPECT_TRUE(drawing_copies::key("memory:3", 0).empty());
}

// Points of a glyph's outline in a face, -1 when FreeType cannot load it.
int outlinePoints(const FreeTypeFace& face, unsigned glyph) {
    const auto guard = face.lock();
    if (FT_Load_Glyph(face.face(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return -1;
    return face.face()->glyph->outline.n_points;
}

const std::filesystem::path kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A face of many outline bytes is drawn from copies of the glyphs drawn: ids kept, other glyphs
// empty, a copy made again only for glyphs it lacks, and taken up again when the file is opened
// anew (the next export).
TEST(GlyphsCopies, BigFaceDrawsFromCopiesOfTheGlyphsDrawn) {
    if (!std::filesystem::exists(kCjk)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    {
        const auto file = FontFile::open(kCjk);
        ASSERT_TRUE(file);
        const Font font = *file->font(0, 24);
        const GlyphID kan = font.glyphForCharacter(U'\u6F22'), ji = font.glyphForCharacter(U'\u5B57'),
                      kana = font.glyphForCharacter(U'\u4EEE');
        ASSERT_TRUE(kan && ji && kana);
        font.prepareGlyphs(std::vector<GlyphID>{kan});
        const auto prepared = font.freeTypeFace();
        ASSERT_TRUE(prepared && prepared->isValid());
        EXPECT_EQ(prepared->face()->num_glyphs, static_cast<long>(font.glyphCount()));
        EXPECT_GT(outlinePoints(*prepared, kan), 0);
        EXPECT_EQ(outlinePoints(*prepared, ji), 0);  // in the face, empty
        EXPECT_EQ(font.freeTypeFaceFor(std::vector<GlyphID>{kan}), prepared);

        const auto grown = font.freeTypeFaceFor(std::vector<GlyphID>{ji, kan});
        ASSERT_TRUE(grown && grown->isValid());
        EXPECT_NE(grown, prepared);
        EXPECT_GT(outlinePoints(*grown, kan), 0);
        EXPECT_GT(outlinePoints(*grown, ji), 0);
        EXPECT_EQ(outlinePoints(*grown, kana), 0);
        EXPECT_EQ(font.freeTypeFace(), grown);  // the face last made
        // The copy is small: the outlines of the glyphs drawn and an empty entry for each other.
        EXPECT_EQ(grown->ownCharacters()[kan], U'\u6F22');
        FT_ULong length = 0;
        ASSERT_EQ(FT_Load_Sfnt_Table(grown->face(), FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &length), 0);
        EXPECT_LT(length, 2u << 20);
    }
    // The file opened again draws the same glyphs from the copy kept: no glyph is re-written.
    const auto file = FontFile::open(kCjk);
    const Font font = *file->font(0, 12);
    const GlyphID kan = font.glyphForCharacter(U'\u6F22');
    const auto again = font.freeTypeFaceFor(std::vector<GlyphID>{kan});
    ASSERT_TRUE(again && again->isValid());
    EXPECT_GT(outlinePoints(*again, kan), 0);
    EXPECT_GT(outlinePoints(*again, font.glyphForCharacter(U'\u5B57')), 0);  // held by the kept copy
}

// Faces of few outline bytes draw from the copy of every glyph, whatever glyphs are asked for.
TEST(GlyphsCopies, SmallFaceDrawsFromTheCopyOfEveryGlyph) {
    const auto file = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    const Font font = *file->font(0, 12);
    const GlyphID a = font.glyphForCharacter(U'a'), b = font.glyphForCharacter(U'b');
    font.prepareGlyphs(std::vector<GlyphID>{a});
    const auto face = font.freeTypeFaceFor(std::vector<GlyphID>{a});
    ASSERT_TRUE(face && face->isValid());
    EXPECT_EQ(face, font.freeTypeFace());
    EXPECT_GT(outlinePoints(*face, b), 0);
}

}  // namespace
}  // namespace kn

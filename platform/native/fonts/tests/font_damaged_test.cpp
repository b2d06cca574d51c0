// Damaged font files: faces that are left out with the reason, files that are refused before they
// are read, and the re-written copy that FreeType and Cairo are given instead of the file's bytes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

std::filesystem::path damaged(const std::string& name) { return test::fixturePath("damaged/" + name); }

TEST(DamagedFont, UnitsPerEmOutsideTheRangeLeavesTheFaceOutWithTheReason) {
    struct Case {
        unsigned upem;
        bool usable;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{15, false}, Case{16, true}, Case{16384, true},
                          Case{16385, false}, Case{65535, false}}) {
        for (const std::string extension : {".ttf", ".otf"}) {
            SCOPED_TRACE(std::to_string(c.upem) + extension);
            const auto file = FontFile::open(damaged("upm" + std::to_string(c.upem) + extension));
            ASSERT_TRUE(file);
            if (c.usable) {
                ASSERT_EQ(file->descriptorCount(), 1u);
                EXPECT_EQ(file->font(0)->unitsPerEm(), c.upem);
                EXPECT_EQ(file->problem(), "");
            } else {
                EXPECT_EQ(file->descriptorCount(), 0u);
                EXPECT_EQ(file->problem(), "unitsPerEm " + std::to_string(c.upem) + " is outside 16 to 16384");
            }
        }
    }
}

TEST(DamagedFont, HeaderOfAnotherVersionIsNotReplacedByDefaults) {
    // HarfBuzz would drop the header and read the font at 1000 units per em with the wrong 'loca'.
    for (const std::string name : {"head-version0.ttf", "head-version0-dejavu.ttf"}) {
        const auto file = FontFile::open(damaged(name));
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->descriptorCount(), 0u);
        EXPECT_EQ(file->problem(), "the head table has version 0.0, not 1.0");
    }
}

TEST(DamagedFont, GlyphCountIsWhatTheOutlinesHoldNotWhatMaxpClaims) {
    const auto file = FontFile::open(damaged("maxp-overclaimed.ttf"));
    ASSERT_TRUE(file && file->descriptorCount() == 1);
    EXPECT_EQ(file->font(0)->glyphCount(), 15u);
    EXPECT_EQ(FontFile::open(damaged("small.ttf"))->font(0)->glyphCount(), 15u);
}

TEST(DamagedFont, AGlyfTableWithoutBytesLeavesTheGlyphsLocaLocates) {
    // maxp claims 28,776 glyphs; 'loca' locates 15, none of which has an outline.
    const Font font = *FontFile::open(damaged("glyf-empty.ttf"))->font(0);
    EXPECT_EQ(font.glyphCount(), 15u);
    EXPECT_FALSE(font.outline(2));
}

TEST(DamagedFont, OutlineTablesRunningPastTheEndOfTheFileLeaveTheFaceOutWithTheReason) {
    const auto file = FontFile::open(damaged("glyf-truncated.ttf"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->descriptorCount(), 0u);
    EXPECT_EQ(file->problem(), "the glyf table runs past the end of the file");
}

TEST(DamagedFont, AGlyphWhoseBytesCannotHoldItsPointsHasNoOutline) {
    // Glyph 2 claims 65,536 points; its neighbours are intact.
    const Font font = *FontFile::open(damaged("points-overclaimed.ttf"))->font(0, 10);
    const Font sound = *FontFile::open(damaged("small.ttf"))->font(0, 10);
    EXPECT_FALSE(font.outline(2));
    EXPECT_FALSE(font.outlineInFontUnits(2));
    EXPECT_FALSE(font.outlineBounds(2));
    ASSERT_TRUE(sound.outline(2));
    for (const GlyphID glyph : {3u, 4u}) {
        ASSERT_TRUE(font.outline(glyph));
        EXPECT_EQ(font.outline(glyph)->bounds(), sound.outline(glyph)->bounds());
    }
}

TEST(DamagedFont, CffGlyphCountIsWhatTheCharStringsHold) {
    // maxp claims 65,535 glyphs; the CharStrings INDEX (CFF) and 'loca' (TrueType) hold 15.
    for (const std::string name : {"cmap-every-code-point.otf", "cmap-every-code-point.ttf", "small.otf", "var2.otf"}) {
        const auto file = FontFile::open(damaged(name));
        ASSERT_TRUE(file && file->descriptorCount() >= 1) << name;
        EXPECT_EQ(file->font(0)->glyphCount(), 15u) << name;
    }
}

TEST(DamagedFont, CffOutlinesThatCannotBeReadLeaveTheFaceOutWithTheReason) {
    // Their glyph count would otherwise be the 65,535 that maxp claims, or 21,333 from an INDEX that
    // runs past the table's end.
    for (const std::string name : {"cff-major-189.otf", "cff-charstrings-past-end.otf"}) {
        const auto file = FontFile::open(damaged(name));
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->descriptorCount(), 0u) << name;
        EXPECT_EQ(file->problem(), "the CFF table's glyphs cannot be read") << name;
    }
}

TEST(DamagedFont, AFaceWithoutGlyphTablesIsLeftOutWithTheReason) {
    const auto file = FontFile::open(damaged("no-outline-table.otf"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->descriptorCount(), 0u);
    EXPECT_EQ(file->problem(), "no table of glyph outlines or images");
}

TEST(DamagedFont, CharactersOfGlyphsBeyondTheFontAreNotMapped) {
    // Each of the 18 groups maps its first 15 code points to the real glyphs (glyph 0 maps nothing).
    for (const std::string name : {"cmap-every-code-point.otf", "cmap-every-code-point.ttf", "cmap-one-group.ttf"}) {
        SCOPED_TRACE(name);
        const Font font = *FontFile::open(damaged(name))->font(0);
        const auto characters = font.characterSet();
        EXPECT_EQ(characters.size(), name == "cmap-one-group.ttf" ? 14u : 18u * 14u);
        for (const char32_t c : characters) ASSERT_LT(font.glyphForCharacter(c), font.glyphCount());
        EXPECT_EQ(font.glyphForCharacter(U'\u0005'), 5u);
        EXPECT_EQ(font.glyphForCharacter(U'\u0400'), 0u) << "glyph 1024 does not exist";

        // The drawing copy counts and maps the real glyphs, not a million characters.
        const auto face = font.withSize(12).freeTypeFace();
        ASSERT_TRUE(face->isValid()) << face->problem();
        EXPECT_EQ(static_cast<size_t>(face->face()->num_glyphs), font.glyphCount());
        // It draws by glyph index: no character map is selected; the map is walked here by selecting it.
        const auto guard = face->lock();
        EXPECT_EQ(face->face()->charmap, nullptr);
        ASSERT_EQ(FT_Select_Charmap(face->face(), FT_ENCODING_UNICODE), 0);
        size_t mapped = 0;
        FT_UInt glyph = 0;
        FT_ULong c = FT_Get_First_Char(face->face(), &glyph);
        for (; glyph != 0; c = FT_Get_Next_Char(face->face(), c, &glyph)) {
            ++mapped;
            ASSERT_LT(glyph, face->ownCharacters().size());
            EXPECT_LE(face->ownCharacters()[glyph], c);
        }
        face->face()->charmap = nullptr;
        EXPECT_EQ(mapped, characters.size());
        EXPECT_EQ(face->ownCharacters()[5], U'\u0005');
    }
}

TEST(DamagedFont, FilesThatAreNoFontOrTooLargeOrNotRegularAreRefusedWithAReason) {
    test::TemporaryFolder folder;
    std::string problem;
    EXPECT_FALSE(FontFile::open(folder / "missing.ttf", problem));
    EXPECT_EQ(problem, "the file cannot be found");

    // A pipe would block the reader: it is refused before it is opened.
    ASSERT_EQ(mkfifo((folder / "pipe.ttf").c_str(), 0600), 0);
    EXPECT_FALSE(FontFile::open(folder / "pipe.ttf", problem));
    EXPECT_EQ(problem, "not a regular file");
    EXPECT_FALSE(FontFile::open(folder.path(), problem));
    EXPECT_EQ(problem, "not a regular file");

    // A sparse file just above the limit costs no disk space.
    {
        test::writeFile(folder / "huge.ttf", "");
        std::filesystem::resize_file(folder / "huge.ttf", FontFile::maximumFileSize + 1);
    }
    EXPECT_FALSE(FontFile::open(folder / "huge.ttf", problem));
    EXPECT_EQ(problem, "the file is larger than 2 GiB");

    test::writeFile(folder / "text.ttf", "not a font at all");
    const auto text = FontFile::open(folder / "text.ttf", problem);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->descriptorCount(), 0u);
    EXPECT_EQ(text->problem(), "no font");
}

TEST(DamagedFont, DrawingFacesAreReWrittenCopiesWithEveryGlyphId) {
    for (const std::string name : {"small.ttf", "small.otf", "var.ttf", "var2.otf", "coll.ttc"}) {
        SCOPED_TRACE(name);
        const auto file = FontFile::open(damaged(name));
        ASSERT_TRUE(file);
        for (const auto& descriptor : file->descriptors()) {
            const Font font = descriptor.font(20);
            const auto face = font.freeTypeFace();
            ASSERT_TRUE(face->isValid()) << face->problem();
            EXPECT_EQ(face->problem(), "");
            EXPECT_EQ(static_cast<size_t>(face->face()->num_glyphs), font.glyphCount());
            // The copy is a font of its own, whatever the face's place in a collection.
            EXPECT_EQ(face->face()->face_index & 0xFFFF, 0);
            if (font.variationAxes().empty()) {
                const char* name = FT_Get_Postscript_Name(face->face());
                EXPECT_EQ(std::string(name ? name : "(none)"), font.postScriptName());
            }
            // One copy a face and variation.
            EXPECT_EQ(face, font.withSize(8).freeTypeFace());
        }
    }
}

TEST(DamagedFont, FacesTheSubsetterCannotReWriteAreNotGivenToFreeType) {
    struct Case {
        const char* name;
        bool valid;
    };
    // A damaged name table is left out of the copy; damaged outlines leave no face to draw with.
    for (const Case& c : {Case{"name-storage-past-end.ttf", true}, Case{"cff-charstring-offset.otf", false},
                          Case{"fuzzed-cff-a.otf", false}, Case{"fuzzed-cff-b.otf", false},
                          Case{"fuzzed-cff2.otf", true}}) {
        SCOPED_TRACE(c.name);
        const auto file = FontFile::open(damaged(c.name));
        ASSERT_TRUE(file);
        if (file->descriptorCount() == 0) {
            EXPECT_NE(file->problem(), "");
            continue;
        }
        const auto face = file->font(0)->freeTypeFace();
        EXPECT_EQ(face->isValid(), c.valid) << face->problem();
        EXPECT_EQ(face->problem().empty(), c.valid) << face->problem();
    }
}

}  // namespace
}  // namespace kn

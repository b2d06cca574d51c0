#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include FT_OUTLINE_H

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/static_true_type_copy.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The outline of a glyph at `pixels` per em, unhinted, as points in ems.
std::vector<std::pair<double, double>> emPoints(FT_Face face, unsigned glyph) {
    std::vector<std::pair<double, double>> points;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return points;
    const FT_Outline& outline = face->glyph->outline;
    const double em = face->size->metrics.x_ppem;
    for (int i = 0; i < outline.n_points; ++i)
        points.emplace_back(outline.points[i].x / 64.0 / em, outline.points[i].y / 64.0 / em);
    return points;
}

// DejaVu Sans (2,048 units per em): the copy has every glyph with the same outline to a
// fraction of a unit, advances of whole thousandths of an em within half a thousandth of the
// face's own, and the face's names.
TEST(StaticTrueTypeCopy, KeepsOutlinesAndWholeThousandthWidths) {
    const auto file = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"));
    ASSERT_TRUE(file);
    const auto face = file->font(0, 12)->freeTypeFace();
    ASSERT_TRUE(face && face->isValid());
    const auto copy = face->pdfCopy();
    ASSERT_TRUE(copy && copy->isValid());
    EXPECT_EQ(copy->pdfCopy(), nullptr);  // its own widths are whole: no copy of the copy
    FT_Face original = face->face(), made = copy->face();
    ASSERT_EQ(made->num_glyphs, original->num_glyphs);
    EXPECT_EQ(made->units_per_EM % 1000, 0u);
    EXPECT_STREQ(FT_Get_Postscript_Name(made), "DejaVuSans");
    const auto lockOriginal = face->lock();
    const auto lockCopy = copy->lock();
    FT_Set_Pixel_Sizes(original, 0, 2048);
    FT_Set_Pixel_Sizes(made, 0, 2048);
    const auto& advances = copy->storedAdvances();
    for (unsigned glyph = 0; glyph < static_cast<unsigned>(original->num_glyphs); glyph += 7) {
        const double thousandths = advances[glyph] * 1000.0 / made->units_per_EM;
        EXPECT_EQ(std::floor(static_cast<double>(advances[glyph]) / made->units_per_EM * 1000), std::round(thousandths))
            << glyph;
        EXPECT_LE(std::abs(thousandths - face->storedAdvances()[glyph] * 1000.0 / original->units_per_EM), 0.5 + 1e-9)
            << glyph;
        const auto want = emPoints(original, glyph), got = emPoints(made, glyph);
        ASSERT_EQ(got.size(), want.size()) << glyph;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1.0 / made->units_per_EM) << glyph;
            EXPECT_NEAR(got[i].second, want[i].second, 1.0 / made->units_per_EM) << glyph;
        }
    }
}

// An instance of a variable font is copied at its own outlines under its PostScript name (a named
// instance's, else the family's with the axis values); the default instance of a font whose widths
// are whole is drawn as it is.
TEST(StaticTrueTypeCopy, NamesAnInstanceByItsPostScriptName) {
    const auto file = FontFile::open(test::fixturePath("kn-variable.ttf"));
    ASSERT_TRUE(file);
    const Font base = *file->font(0, 12);
    EXPECT_EQ(base.freeTypeFace()->pdfCopy(), nullptr);
    const struct {
        FontVariation variation;
        const char* name;
    } cases[] = {
        {{{"wght", 600}, {"wdth", 75}}, "KernivaVariable-SemiBoldCondensed"},
        {{{"wght", 900}}, "KernivaVariable_900wght"},
    };
    for (const auto& c : cases) {
        const Font instance = base.withVariation(c.variation);
        const auto copy = instance.freeTypeFace()->pdfCopy();
        ASSERT_TRUE(copy && copy->isValid()) << c.name;
        EXPECT_STREQ(FT_Get_Postscript_Name(copy->face()), c.name);
        EXPECT_FALSE(FT_HAS_MULTIPLE_MASTERS(copy->face())) << c.name;
        // The copy's outlines are the instance's.
        const auto face = instance.freeTypeFace();
        const auto lockOriginal = face->lock();
        const auto lockCopy = copy->lock();
        FT_Set_Pixel_Sizes(face->face(), 0, 1000);
        FT_Set_Pixel_Sizes(copy->face(), 0, 1000);
        for (unsigned glyph = 0; glyph < static_cast<unsigned>(face->face()->num_glyphs); ++glyph) {
            const auto want = emPoints(face->face(), glyph), got = emPoints(copy->face(), glyph);
            ASSERT_EQ(got.size(), want.size()) << c.name << " " << glyph;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].first, want[i].first, 1.0 / copy->face()->units_per_EM) << c.name << " " << glyph;
                EXPECT_NEAR(got[i].second, want[i].second, 1.0 / copy->face()->units_per_EM) << c.name << " " << glyph;
            }
        }
    }
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// Compares the static copy of the face in `bytes` with the face glyph for glyph through FreeType:
// every point at the copy's em, within a unit of the copy, with its on-curve flag, and every advance
// within a thousandth and a half of an em. Empty when they agree or no copy is made (`made` says which);
// else what differs.
std::string copyDiffers(const std::string& bytes, bool& made) {
    made = false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "no FreeType";
    std::string differs;
    FT_Face source = nullptr, copy = nullptr;
    std::vector<uint8_t> copied;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                           &source) == 0) {
        copied = staticTrueTypeCopy(source, "");
    }
    if (!copied.empty()) {
        made = true;
        if (FT_New_Memory_Face(library, copied.data(), static_cast<FT_Long>(copied.size()), 0, &copy) != 0) {
            differs = "FreeType cannot read the copy";
        } else if (copy->num_glyphs != source->num_glyphs || copy->units_per_EM % 1000 != 0) {
            differs = "the copy has other glyphs or units";
        } else {
            const unsigned units = copy->units_per_EM;
            FT_Set_Pixel_Sizes(source, 0, units);
            FT_Set_Pixel_Sizes(copy, 0, units);
            constexpr FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
            for (FT_Long glyph = 0; glyph < source->num_glyphs && differs.empty(); ++glyph) {
                const std::string which = "glyph " + std::to_string(glyph) + ": ";
                if (FT_Load_Glyph(source, static_cast<FT_UInt>(glyph), flags) != 0) continue;
                const FT_Outline& want = source->glyph->outline;
                const std::vector<FT_Vector> points(want.points, want.points + want.n_points);
                const std::vector<char> tags(want.tags, want.tags + want.n_points);
                const double advance = source->glyph->linearHoriAdvance / 65536.0 * 1000 / units;
                if (FT_Load_Glyph(copy, static_cast<FT_UInt>(glyph), flags) != 0) {
                    differs = which + "the copy's does not load";
                    break;
                }
                const FT_Outline& got = copy->glyph->outline;
                if (got.n_points != static_cast<int>(points.size())) {
                    differs = which + "other points";
                    break;
                }
                for (size_t i = 0; i < points.size() && differs.empty(); ++i) {
                    if (std::abs(got.points[i].x - points[i].x) > 64 || std::abs(got.points[i].y - points[i].y) > 64 ||
                        FT_CURVE_TAG(got.tags[i]) != FT_CURVE_TAG(tags[i])) {
                        differs = which + "point " + std::to_string(i) + " moved";
                    }
                }
                const double copyAdvance = copy->glyph->linearHoriAdvance / 65536.0 * 1000 / units;
                // Half a thousandth of rounding, and up to a thousandth more that keeps a writer's division whole.
                if (differs.empty() && std::abs(copyAdvance - advance) > 1.5 + 1e-6)
                    differs = which + "advance " + std::to_string(copyAdvance) + " for " + std::to_string(advance);
            }
        }
    }
    if (copy) FT_Done_Face(copy);
    if (source) FT_Done_Face(source);
    FT_Done_FreeType(library);
    return differs;
}

// Every installed test font, and fonts whose outlines reach the fields' limits: a move of 2.15 em
// (which wrapped in 16 bits), the same under a head box that lies, an advance of 30 em. A face
// that no em of whole thousandths holds in 16 bits is left to be drawn as it is.
TEST(StaticTrueTypeCopy, TheCopyDrawsEveryGlyphOfTheFaceAsItIs) {
    std::vector<std::filesystem::path> fonts;
    for (const auto& entry : std::filesystem::directory_iterator(test::dejaVuPath("DejaVuSans.ttf").parent_path())) {
        if (entry.path().extension() == ".ttf") fonts.push_back(entry.path());
    }
    for (const char* name : {"copies/tall-bar.ttf", "copies/box-lies.ttf", "copies/wide-advance.ttf"})
        fonts.push_back(test::fixturePath(name));
    for (const auto& path : fonts) {
        bool made = false;
        EXPECT_EQ(copyDiffers(test::readFile(path), made), "") << path;
        EXPECT_TRUE(made) << path;
    }
    bool made = true;
    EXPECT_EQ(copyDiffers(test::readFile(test::fixturePath("copies/too-large.ttf")), made), "");
    EXPECT_FALSE(made);
    const auto file = FontFile::open(test::fixturePath("copies/too-large.ttf"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->font(0, 12)->freeTypeFace()->pdfCopy(), nullptr);
}

// Changed bytes of a font's outlines and metrics: whatever FreeType reads of the mutant, the copy
// draws the same, or none is made.
TEST(StaticTrueTypeCopy, AMutantIsCopiedAsFreeTypeReadsItOrNotAtAll) {
    const std::string sound = test::readFile(test::fixturePath("copies/tall-bar.ttf"));
    uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    size_t made = 0;
    for (int mutant = 0; mutant < 300; ++mutant) {
        std::string bytes = sound;
        for (int k = 0; k < 4; ++k) {
            const size_t at = 12 + (next() >> 8) % (bytes.size() - 12);
            bytes[at] = static_cast<char>(next() >> 16);
        }
        bool copied = false;
        EXPECT_EQ(copyDiffers(bytes, copied), "") << mutant;
        if (copied) ++made;
    }
    EXPECT_GT(made, 100u);
}

}  // namespace
}  // namespace kn

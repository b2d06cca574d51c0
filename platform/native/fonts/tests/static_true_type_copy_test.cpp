#include <gtest/gtest.h>

#include <cmath>

#include FT_OUTLINE_H

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/free_type_face.hpp"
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

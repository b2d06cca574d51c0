// TrueType outlines read without HarfBuzz: the same elements, coordinate for coordinate, as
// HarfBuzz's drawing of every glyph the reader takes, and the same bounds through Font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/true_type_outlines.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Collects the drawing as Font collects HarfBuzz's in font units.
struct Collect {
    GlyphOutline outline;
    // HarfBuzz's units hold `harfBuzzSubunits` to each font unit when the scale is the em times
    // that number, as the first test sets it, so dividing by it gives font units again and both
    // outlines compare in the same ones.
    static Point at(float x, float y) {
        return {x * (1.0 / Font::harfBuzzSubunits), y * (1.0 / Font::harfBuzzSubunits)};
    }
    void moveTo(float x, float y) { outline.moveTo(at(x, y)); }
    void lineTo(float x, float y) { outline.lineTo(at(x, y)); }
    void quadTo(float cx, float cy, float x, float y) { outline.quadTo(at(cx, cy), at(x, y)); }
    void close() { outline.close(); }
};

// Draws each glyph twice, once from the points `readGlyphPoints` returns and once through
// `Font::outlineInFontUnits`, and wants equal elements. A glyph the reader refuses is skipped
// rather than failed.
TEST(TrueTypeOutlines, EveryGlyphReadGivesHarfBuzzsElementsAndEveryOtherIsLeftToIt) {
    const struct {
        std::filesystem::path path;
        // The least part of the glyphs the reader must take: 0.9 of a font with 100 glyphs is 90.
        // Without it, a reader that refused everything would pass. It is 0.0 where refusing every
        // glyph is acceptable.
        double leastShareRead;
    } fonts[] = {
        {test::dejaVuPath("DejaVuSans.ttf"), 0.9},
        {test::dejaVuPath("DejaVuSerif-Italic.ttf"), 0.9},
        {test::dejaVuPath("DejaVuSansMono-Bold.ttf"), 0.9},
        {test::fixturePath("KnGridItalic.ttf"), 0.9},
        {test::fixturePath("KnContent.ttf"), 0.9},
        {test::fixturePath("kn-variable.ttf"), 0.9},
        {test::fixturePath("damaged/points-overclaimed.ttf"), 0.5},
        {test::fixturePath("damaged/glyf-empty.ttf"), 0.0},
        {test::fixturePath("damaged/maxp-overclaimed.ttf"), 0.5},
    };
    for (const auto& [path, leastShareRead] : fonts) {
        const auto file = FontFile::open(path);
        ASSERT_TRUE(file && file->font(0)) << path;
        const Font font = *file->font(0);
        const true_type::FaceTables tables(font.harfBuzzFace(), unsigned(font.glyphCount()));
        const int scale = int(font.unitsPerEm()) * Font::harfBuzzSubunits;
        // One buffer serves all glyphs, since `readGlyphPoints` clears it before each read.
        true_type::GlyphPoints points;
        unsigned read = 0;
        for (GlyphID glyph = 0; glyph < font.glyphCount(); ++glyph) {
            if (!true_type::readGlyphPoints(tables.outlines(), glyph, points)) continue;
            ++read;
            Collect drawn;
            true_type::drawGlyphPoints(points, scale, font.unitsPerEm(), drawn);
            const auto harfBuzz = font.outlineInFontUnits(glyph);
            // No outline from HarfBuzz, as for a space, has to match a drawing without elements.
            if (!harfBuzz) {
                EXPECT_TRUE(drawn.outline.isEmpty()) << path << " glyph " << glyph;
                continue;
            }
            EXPECT_EQ(drawn.outline.elements(), harfBuzz->elements()) << path << " glyph " << glyph;
        }
        EXPECT_GE(read, leastShareRead * font.glyphCount()) << path;
    }
}

TEST(TrueTypeOutlines, HarfBuzzUnitsByMultiplicationAreThoseByDivision) {
    // Whole and odd multiples, sizes of em common and not, and a scale that is no multiple.
    const struct {
        int scale;
        unsigned unitsPerEm;
    } cases[] = {{16 * 1024, 16},     {1000 * 1024, 1000}, {1024 * 1024, 1024}, {2048 * 1024, 2048},
                 {2000 * 1024, 2000}, {999 * 1024, 999},   {7 * 1024, 7},       {16383 * 1024, 16383},
                 {1000 * 1000, 1000}, {1000, 3}};
    for (const auto& c : cases) {
        const true_type::HarfBuzzUnits units(c.scale, c.unitsPerEm);
        for (int32_t v = -140000; v <= 140000; ++v) {
            // The division is the reference; 1000 / 3 is the case where the scale is no whole
            // multiple of the em.
            const float expected = true_type::harfBuzzUnits(v, c.scale, c.unitsPerEm);
            const float given = units(v);
            // The bits are compared, not the values, so 0 and -0 count as different. An assertion
            // stops at the first mismatch instead of reporting thousands.
            ASSERT_EQ(std::memcmp(&expected, &given, sizeof given), 0) << c.scale << " / " << c.unitsPerEm << " at " << v;
        }
    }
}

TEST(TrueTypeOutlines, BoundsAreThoseOfTheOutlineAtAnySizeAndSlant) {
    // Font::outlineBounds reads the outlines itself; Font::outline asks HarfBuzz.
    const AffineTransform slant{1, 0, -0.2, 1, 3, 0};
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif-BoldItalic.ttf"}) {
        const Font font = *FontFile::open(test::dejaVuPath(name))->font(0, 17);
        for (GlyphID glyph = 0; glyph < font.glyphCount(); ++glyph) {
            // The corners of a slanted box can lie outside the slanted outline, so bounds taken
            // upright and transformed afterwards would fail the second case.
            for (const AffineTransform& transform : {AffineTransform{}, slant}) {
                const auto outline = font.outline(glyph, transform);
                const auto bounds = font.outlineBounds(glyph, transform);
                // Both must agree on whether there is an outline at all; stopping here also keeps
                // `*bounds` below from being read when it is empty.
                ASSERT_EQ(bounds.has_value(), outline.has_value()) << name << " glyph " << glyph;
                if (outline) {
                    EXPECT_EQ(*bounds, outline->bounds()) << name << " glyph " << glyph;
                }
            }
        }
    }
}

// Builds tables of two glyphs in memory: glyph 0 is the case, glyph 1 the triangle that the
// composites use as their component. Reading glyph 1 after glyph 0 shows that a refusal leaves the
// tables and the buffer usable.
TEST(TrueTypeOutlines, ScaledAndPointMatchedComponentsAndDamagedGlyphsAreLeftToHarfBuzz) {
    // Component flags at offset 10 of a composite: arguments are offsets (0x0002) or points, and a
    // scale (0x0008) may follow.
    auto composite = [](uint16_t flags) {
        std::vector<uint8_t> bytes = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};  // numberOfContours -1
        // The flags, component glyph 1, then two arguments of a byte each, since flag 0x0001 is
        // unset: 16 bytes with the header.
        bytes.insert(bytes.end(), {uint8_t(flags >> 8), uint8_t(flags), 0, 1, 0, 0});
        // 0x4000 is 1.0 in the format's 2.14 numbers, so even a scale that changes nothing is
        // refused.
        if (flags & 0x0008) bytes.insert(bytes.end(), {0x40, 0x00});
        return bytes;
    };
    // Glyph 1: a triangle.
    const std::vector<uint8_t> triangle = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0x37, 0x27, 0x17, 10, 10, 10, 10, 10, 10};
    const struct {
        const char* why;
        std::vector<uint8_t> glyph;
        // Whether `readGlyphPoints` should take glyph 0. The fourth case ends at point 9, so it
        // needs ten flags but its bytes run out after two, padding included; the fifth has contour
        // ends 2 and then 1, which must rise.
        bool read;
    } cases[] = {
        {"moved component", composite(0x0002), true},
        {"scaled component", composite(0x0002 | 0x0008), false},
        {"point-matched component", composite(0x0000), false},
        {"contours claiming points past the bytes", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0x01}, false},
        {"contours out of order", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0x37, 0x27, 0x17, 10, 10, 10, 10, 10, 10}, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> glyf = c.glyph;
        // Short 'loca' entries hold half the offset, so each glyph has to start at an even byte:
        // 15 bytes are padded to 16.
        const size_t second = glyf.size() + (glyf.size() & 1);
        glyf.resize(second);
        glyf.insert(glyf.end(), triangle.begin(), triangle.end());
        const size_t end = glyf.size() + (glyf.size() & 1);
        glyf.resize(end);
        // For a composite of 16 bytes, the triangle's 23 end at 39, padded to 40, and the entries
        // are 0, 8 and 20.
        const std::vector<uint8_t> loca = {0, 0, uint8_t(second / 2 >> 8), uint8_t(second / 2), uint8_t(end / 2 >> 8),
                                           uint8_t(end / 2)};
        // At least one long entry is needed, or the reader refuses every glyph that has an
        // outline. With xMin and bearing both 0, no point is shifted.
        const std::vector<uint8_t> hmtx(8, 0);  // two glyphs, advance and side bearing 0
        const true_type::OutlineTables tables{glyf.data(), glyf.size(), loca.data(), loca.size(), 2, 2,
                                              hmtx.data(), hmtx.size(), 2};
        true_type::GlyphPoints points;
        EXPECT_EQ(true_type::readGlyphPoints(tables, 0, points), c.read) << c.why;
        ASSERT_TRUE(true_type::readGlyphPoints(tables, 1, points)) << c.why;
        // Three and not six after the moved component, whose points came from the same triangle:
        // the earlier ones were cleared.
        EXPECT_EQ(points.points.size(), 3u) << c.why;
    }
}

}  // namespace
}  // namespace kn

// Glyphs without extents told from 'loca' and the glyph headers: the same answer as HarfBuzz's
// extents for every glyph, whatever the tables hold; and the boxes the outline reader keeps as it
// reads are those of the points it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/tests/font_bytes_support.hpp"
#include "platform/native/fonts/true_type_outlines.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

void expectHarfBuzzsEmptiness(const Font& font, const std::string& label) {
    for (size_t i = 0; i < font.glyphCount(); ++i) {
        const auto glyph = static_cast<GlyphID>(i);
        EXPECT_EQ(font.boundingRectIsEmpty(glyph), font.boundingRect(glyph) == Rect{}) << label << " glyph " << glyph;
    }
}

TEST(GlyphExtents, EveryGlyphOfTheDejaVuAndFixtureFontsIsEmptyWhenHarfBuzzsExtentsAre) {
    test::forEachDejaVuAndFixtureFace(expectHarfBuzzsEmptiness);
    // An instance of a variable font away from its default.
    const Font variable = *FontFile::open(test::fixturePath("kn-variable.ttf"))->font(0);
    expectHarfBuzzsEmptiness(variable.withVariation({{"wght", 900}}), "kn-variable.ttf at wght 900");
}

void put16(std::vector<uint8_t>& bytes, size_t at, int value) {
    bytes[at] = uint8_t(unsigned(value) >> 8);
    bytes[at + 1] = uint8_t(value);
}

// A glyph's bytes: the contour count and the header box, then what follows.
std::vector<uint8_t> glyphHeader(int contours, int xMin, int yMin, int xMax, int yMax, std::vector<uint8_t> rest = {}) {
    std::vector<uint8_t> bytes(10);
    put16(bytes, 0, contours);
    put16(bytes, 2, xMin);
    put16(bytes, 4, yMin);
    put16(bytes, 6, xMax);
    put16(bytes, 8, yMax);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST(GlyphExtents, DamagedAndUnusualGlyphsAreEmptyWhenHarfBuzzsExtentsAre) {
    const auto dejaVu = test::fileBytes(test::dejaVuPath("DejaVuSans.ttf"));
    const size_t glyphs = test::fontOfBytes(dejaVu)->glyphCount();
    // A triangle: one contour of three points on the curve, coordinates as bytes.
    const std::vector<uint8_t> triangle = glyphHeader(1, 0, 0, 100, 100, {0, 2, 0, 0, 0x37, 0x37, 0x17, 0, 100, 0, 0, 0, 100});
    // A component moved by (10, 0), glyph 1.
    const std::vector<uint8_t> composite = glyphHeader(-1, 10, 0, 110, 100, {0x00, 0x02, 0x00, 0x01, 10, 0});
    const std::vector<std::vector<uint8_t>> glyphData{
        {},
        triangle,
        composite,
        glyphHeader(0, 10, 10, 100, 100, {0, 0}),       // no contours, a box
        glyphHeader(1, 0, 0, 0, 0, {0, 0, 0, 0, 0x31, 0}),  // one point at the origin
        glyphHeader(1, 50, 50, 50, 50, {0, 0, 0, 0, 0x31, 0}),
        glyphHeader(-2, 0, 0, 100, 100, {0, 0}),
        {0, 1, 0, 0},  // shorter than a header
        glyphHeader(1, -20, -20, 300, 300),  // a box, bytes cut after it
    };
    std::vector<uint8_t> glyf;
    std::vector<uint32_t> offsets;
    for (size_t i = 0; i < glyphs; ++i) {
        offsets.push_back(uint32_t(glyf.size()));
        if (i < glyphData.size()) glyf.insert(glyf.end(), glyphData[i].begin(), glyphData[i].end());
        glyf.resize((glyf.size() + 3) & ~size_t{3});
    }
    offsets.push_back(uint32_t(glyf.size()));
    const auto locaOf = [](const std::vector<uint32_t>& entries) {
        std::vector<uint8_t> loca;
        for (uint32_t offset : entries) {
            for (int shift : {24, 16, 8, 0}) loca.push_back(uint8_t(offset >> shift));
        }
        return loca;
    };
    std::vector<uint32_t> backwards = offsets;
    std::swap(backwards[10], backwards[11]);  // glyph 10 ends before it begins
    std::vector<uint32_t> beyond = offsets;
    beyond[13] = uint32_t(glyf.size() + 64);  // glyph 12 runs past the table
    std::vector<uint32_t> fewer(offsets.begin(), offsets.begin() + 20);  // entries for 19 glyphs
    const auto font = test::withTable(test::withTable(dejaVu, "glyf", glyf), "loca", locaOf(offsets));
    const auto headWith = [&](size_t at, uint8_t value) {
        auto head = *test::fontOfBytes(font)->table("head");
        head[at] = value;
        return test::withTable(font, "head", head);
    };
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"unusual glyphs", font},
        {"locations backwards", test::withTable(font, "loca", locaOf(backwards))},
        {"a location past the table", test::withTable(font, "loca", locaOf(beyond))},
        {"fewer locations than glyphs", test::withTable(font, "loca", locaOf(fewer))},
        {"an unknown glyph data format", headWith(53, 1)},
        {"colour glyphs", test::withTable(font, "COLR", std::vector<uint8_t>(14, 0))},
    };
    for (const auto& c : cases) {
        const auto made = test::fontOfBytes(c.bytes);
        ASSERT_TRUE(made) << c.why;
        expectHarfBuzzsEmptiness(*made, c.why);
    }
}

TEST(GlyphExtents, TheReadersBoxesAreThoseOfThePointsItGivesAndTheSameWithoutThem) {
    const auto same = [](const true_type::Box& a, const true_type::Box& b) {
        return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
    };
    test::forEachDejaVuAndFixtureFace([&](const Font& font, const std::string& label) {
        const true_type::FaceTables tables(font.harfBuzzFace(), unsigned(font.glyphCount()));
        true_type::GlyphPoints points;
        true_type::GlyphPoints boxes;
        // Twice over, so that the second reading takes its components from what the first kept.
        for (int pass = 0; pass < 2; ++pass) {
            for (unsigned glyph = 0; glyph < font.glyphCount(); ++glyph) {
                const bool read = true_type::readGlyphPoints(tables.outlines(), glyph, points);
                // The boxes: the same glyphs taken, the same boxes, and the same points where the
                // boxes do not give the tight box, else none.
                ASSERT_EQ(true_type::readGlyphBoxes(tables.outlines(), glyph, boxes), read) << label << " glyph " << glyph;
                if (!read) continue;
                if (true_type::tightControlBox(points) || points.points.empty()) {
                    EXPECT_TRUE(boxes.points.empty() && boxes.contourEnds.empty()) << label << " glyph " << glyph;
                } else {
                    ASSERT_EQ(boxes.points.size(), points.points.size()) << label << " glyph " << glyph;
                    for (size_t i = 0; i < points.points.size(); ++i) {
                        const auto& a = boxes.points[i];
                        const auto& b = points.points[i];
                        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.onCurve == b.onCurve) << label << " glyph " << glyph;
                    }
                    EXPECT_EQ(boxes.contourEnds, points.contourEnds) << label << " glyph " << glyph;
                }
                EXPECT_TRUE(same(boxes.bounds, points.bounds) && same(boxes.onCurveBounds, points.onCurveBounds))
                    << label << " glyph " << glyph;
                true_type::Box all = true_type::GlyphPoints::noBox;
                true_type::Box onCurve = all;
                for (const auto& point : points.points) {
                    const auto widen = [&](true_type::Box& box) {
                        box = {std::min(box.minX, point.x), std::min(box.minY, point.y), std::max(box.maxX, point.x),
                               std::max(box.maxY, point.y)};
                    };
                    widen(all);
                    if (point.onCurve) widen(onCurve);
                }
                EXPECT_TRUE(same(points.bounds, all)) << label << " glyph " << glyph;
                EXPECT_TRUE(same(points.onCurveBounds, onCurve)) << label << " glyph " << glyph;
            }
        }
    });
}

}  // namespace
}  // namespace kn

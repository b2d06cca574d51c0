// Characters and their glyphs read from 'cmap' ourselves: for every font, the very pairs that
// HarfBuzz collects and looks up; tables of other kinds, out of order or damaged are read as
// HarfBuzz reads them, and the reader stays within the table.
#include <gtest/gtest.h>

#include <hb.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/native/fonts/cmap_table.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/tests/font_bytes_support.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Pairs = std::vector<std::pair<char32_t, GlyphID>>;

// What HarfBuzz collects, each looked up, for glyphs the font holds.
Pairs harfBuzzPairs(const Font& font) {
    hb_set_t* set = hb_set_create();
    // Only the characters are collected here. The loop below asks the font for each glyph, so a
    // character the face lists but cannot look up drops out.
    hb_face_collect_unicodes(font.harfBuzzFace(), set);
    Pairs pairs;
    // The invalid value makes hb_set_next start at the lowest character, and the set is walked in
    // ascending order. The pairs come out sorted, which the vector comparisons in both tests
    // depend on.
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(set, &c);) {
        hb_codepoint_t glyph = 0;
        // The glyph is checked against the count before it is narrowed to GlyphID, so a damaged
        // map's 70000 is dropped as the number it is.
        if (hb_font_get_nominal_glyph(font.harfBuzzFont(), c, &glyph) && glyph < font.glyphCount()) {
            pairs.emplace_back(char32_t(c), GlyphID(glyph));
        }
    }
    hb_set_destroy(set);
    return pairs;
}

TEST(CmapTable, EveryDejaVuAndFixtureFontMapsAsHarfBuzzMapsIt) {
    size_t read = 0;
    test::forEachDejaVuAndFixtureFace([&](const Font& font, const std::string& label) {
        EXPECT_EQ(font.characterGlyphs(), harfBuzzPairs(font)) << label;
        const auto table = font.table("cmap");
        // A result means the reader took the table itself, and an empty one leaves it to HarfBuzz.
        // Equality alone could not show that, so such fonts are counted.
        if (table && cmap_table::characterGlyphs(table->data(), table->size(), unsigned(font.glyphCount()),
                                                 hb_face_get_glyph_count(font.harfBuzzFace()))) {
            ++read;
        }
    });
    EXPECT_GT(read, 20u);  // most fonts are read without HarfBuzz
}

void put16(std::vector<uint8_t>& bytes, uint32_t value) {
    // Big-endian, as font tables are stored. Higher bits fall away, so callers may pass a value
    // that needs masking to 16 bits.
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}
void put32(std::vector<uint8_t>& bytes, uint32_t value) {
    put16(bytes, value >> 16);
    put16(bytes, value & 0xFFFF);
}

struct Record {
    unsigned platform, encoding;
    std::vector<uint8_t> subtable;
    // Writes offset 0 in the record, while the subtable's bytes are still placed in the table.
    bool noOffset = false;
};

std::vector<uint8_t> cmapOf(const std::vector<Record>& records, unsigned version = 0) {
    std::vector<uint8_t> table;
    put16(table, version);
    put16(table, unsigned(records.size()));
    // Subtables follow the 4-byte header and the 8-byte records: with two records the first one
    // starts at byte 20.
    size_t offset = 4 + 8 * records.size();
    for (const auto& record : records) {
        put16(table, record.platform);
        put16(table, record.encoding);
        put32(table, record.noOffset ? 0 : uint32_t(offset));
        // Advances even for a record without an offset, since its bytes are appended below too;
        // otherwise later records would point at the wrong subtable.
        offset += record.subtable.size();
    }
    for (const auto& record : records) table.insert(table.end(), record.subtable.begin(), record.subtable.end());
    return table;
}

struct Segment {
    // A rangeOffset of 0 means glyph = character + delta, modulo 65536. Otherwise it counts bytes
    // from its own word in the table to the glyph array entry of the segment's first character.
    unsigned start, end, delta, rangeOffset;
};

// Format 4; `lengthChange` makes the stored length claim more or fewer bytes.
std::vector<uint8_t> segmentsOf(const std::vector<Segment>& segments, const std::vector<uint16_t>& glyphArray,
                                int lengthChange = 0) {
    std::vector<uint8_t> table;
    // Seven segments and six glyph entries give 16 + 56 + 12 = 84 bytes. A change of 40 claims
    // 124, one of -4 claims 80; the bytes written stay the same.
    const size_t length = 16 + 8 * segments.size() + 2 * glyphArray.size();
    put16(table, 4);
    put16(table, uint32_t(int(length) + lengthChange));
    put16(table, 0);
    put16(table, unsigned(segments.size() * 2));
    // The three binary search hints stay 0, so the cases marked as read here also show that the
    // reader does not need them.
    put16(table, 0);
    put16(table, 0);
    put16(table, 0);
    for (const auto& s : segments) put16(table, s.end);
    // The padding word that format 4 has between the end and start codes.
    put16(table, 0);
    for (const auto& s : segments) put16(table, s.start);
    for (const auto& s : segments) put16(table, s.delta);
    for (const auto& s : segments) put16(table, s.rangeOffset);
    for (uint16_t glyph : glyphArray) put16(table, glyph);
    return table;
}

struct Group {
    uint32_t start, end, glyph;
};

std::vector<uint8_t> groupsOf(const std::vector<Group>& groups, uint32_t claimedGroups = 0) {
    std::vector<uint8_t> table;
    put16(table, 12);
    put16(table, 0);
    put32(table, uint32_t(16 + 12 * groups.size()));
    put32(table, 0);
    // 0 stands for the true count. The length above stays true in either case, so a claim of 1000
    // groups contradicts both it and the bytes present.
    put32(table, claimedGroups ? claimedGroups : uint32_t(groups.size()));
    for (const auto& g : groups) {
        put32(table, g.start);
        put32(table, g.end);
        put32(table, g.glyph);
    }
    return table;
}

TEST(CmapTable, TablesOfEveryKindAndDamageMapAsHarfBuzzMapsThem) {
    const auto dejaVu = test::fileBytes(test::dejaVuPath("DejaVuSans.ttf"));
    const unsigned glyphs = unsigned(test::fontOfBytes(dejaVu)->glyphCount());
    // Segments by delta (one wrapping to glyph 0, one past the glyphs), by the glyph array (a 0
    // entry, an index past the array), and the end marker.
    const std::vector<Segment> segments{{0x20, 0x7E, 0x10000 - 29, 0},     {0x100, 0x105, 0x10000 - 0x100, 0},
                                        {0x200, 0x210, 0x10000 - 0x200 + 6200, 0}, {0x300, 0x306, 0, 8},
                                        {0x400, 0x40F, 5, 6},               {0xFFF0, 0xFFFE, 1, 0},
                                        {0xFFFF, 0xFFFF, 2, 0}};
    // The segment at 0x300 has three range offset words after its own, so 8 bytes lead to entry 0:
    // 0x300 gives 40, 0x301 the 0 entry, and 0x306 lies one past the array. At 0x400, 6 bytes lead
    // to the same entry and the delta of 5 makes it 45.
    const std::vector<uint16_t> glyphArray{40, 0, 41, 42, 7000, 43};
    // A group's glyphs count up from its first: 0x20 gives 3 and 0x7E gives 97. The group at 0x200
    // begins with glyph 0, and the last one runs beyond 0x10FFFF.
    const std::vector<Group> groups{{0x20, 0x7E, 3},        {0x100, 0x100, 0},       {0x200, 0x205, 0},
                                    {0x300, 0x310, 6240},   {0x400, 0x410, 70000},    {0x1F600, 0x1F650, 500},
                                    {0x10FFF0, 0x11000F, 600}};
    const auto segmentTable = segmentsOf(segments, glyphArray);
    const auto groupTable = groupsOf(groups);
    auto unsortedGroups = groups;
    std::swap(unsortedGroups[1], unsortedGroups[3]);
    auto overlappingSegments = segments;
    // Moves the start into the first segment, 0x20 to 0x7E, while the end codes still ascend.
    overlappingSegments[1].start = 0x50;
    std::vector<uint8_t> truncated = groupTable;
    // Leaves 7 of the last group's 12 bytes, with the stored length and group count unchanged.
    truncated.resize(truncated.size() - 5);

    const struct {
        const char* why;
        std::vector<uint8_t> table;
        bool readHere = false;  // else left to HarfBuzz
    } cases[] = {
        {"segments", cmapOf({{3, 1, segmentTable}}), true},
        {"groups before segments", cmapOf({{0, 3, segmentTable}, {3, 1, segmentTable}, {3, 10, groupTable}}), true},
        {"Unicode groups", cmapOf({{0, 4, groupTable}}), true},
        {"a preferred record without a subtable", cmapOf({{3, 1, segmentTable}, {3, 10, groupTable, true}}), true},
        {"a symbol subtable", cmapOf({{3, 0, segmentTable}, {3, 1, groupTable}})},
        {"Macintosh only", cmapOf({{1, 0, segmentTable}})},
        {"groups out of order", cmapOf({{3, 10, groupsOf(unsortedGroups)}})},
        {"overlapping segments", cmapOf({{3, 1, segmentsOf(overlappingSegments, glyphArray)}})},
        {"records out of order", cmapOf({{3, 10, groupTable}, {3, 1, segmentTable}})},
        {"an unknown version", cmapOf({{3, 1, segmentTable}}, 1)},
        {"a format 6 subtable", cmapOf({{3, 1, {0, 6, 0, 12, 0, 0, 0, 0x41, 0, 1, 0, 5}}})},
        {"segments claiming more bytes than there are", cmapOf({{3, 1, segmentsOf(segments, glyphArray, 40)}})},
        {"segments claiming fewer bytes", cmapOf({{3, 1, segmentsOf(segments, glyphArray, -4)}}), true},
        {"more groups claimed than there are", cmapOf({{3, 10, groupsOf(groups, 1000)}})},
        {"groups cut short", cmapOf({{3, 10, truncated}})},
        {"a record past the table", [&] {
             auto table = cmapOf({{3, 1, segmentTable}});
             // Keeps the header and the one record, whose offset of 12 now points exactly at the
             // end of the table.
             table.resize(12);
             return table;
         }()},
        {"no subtables", cmapOf({})},
    };
    for (const auto& c : cases) {
        // The other tables remain those of DejaVu Sans, so the glyph count taken above holds for
        // each case.
        const auto font = test::fontOfBytes(test::withTable(dejaVu, "cmap", c.table));
        ASSERT_TRUE(font) << c.why;
        EXPECT_EQ(font->characterGlyphs(), harfBuzzPairs(*font)) << c.why;
        // Held in a block of its own size, so that reading past it is caught.
        const std::vector<uint8_t> exact(c.table);
        // The comparison above passes whichever way the map was read; this pins down which tables
        // the reader accepts itself.
        EXPECT_EQ(cmap_table::characterGlyphs(exact.data(), exact.size(), glyphs, glyphs).has_value(), c.readHere)
            << c.why;
    }
}

}  // namespace
}  // namespace kn

// The character map of drawing copies: Cairo's subtable maps only the Windows Latin own characters
// of the glyphs, the UCS-4 subtable keeps the whole map, and maps that cannot be made small stay.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <hb.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/native/fonts/drawing_character_map.hpp"
#include "platform/native/fonts/embedded_face.hpp"
#include "platform/native/fonts/free_type_face.hpp"
#include "platform/native/fonts/tests/font_bytes_support.hpp"

namespace kn {
namespace {

using Mapping = std::map<uint32_t, uint32_t>;  // character: glyph

// Every character a charmap of the face maps, read through FreeType.
Mapping charmapMapping(FT_Face face, FT_CharMap charmap) {
    Mapping mapping;
    if (FT_Set_Charmap(face, charmap) != 0) return mapping;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        mapping[static_cast<uint32_t>(c)] = glyph;
    }
    return mapping;
}

// For a face of every DejaVu and fixture font: the drawing copy's Unicode subtables of format 4
// map exactly each glyph whose lowest character is a Windows Latin one to that character, where
// the copy has a UCS-4 subtable; that one maps what the original face maps; the own characters
// the drawing face reads are the lowest characters of the original map.
TEST(DrawingCharacterMap, CopiesMapOnlyWindowsLatinOwnCharactersForCairo) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    size_t reduced = 0;
    const size_t faces = test::forEachDejaVuAndFixtureFace([&](const Font& font, const std::string& label) {
        SCOPED_TRACE(label);
        hb_face_t* original = font.harfBuzzFace();
        const unsigned glyphCount = hb_face_get_glyph_count(original);
        const EmbeddedFace copy = rewriteFace(original, glyphCount);
        if (!copy.data) return;  // a face HarfBuzz cannot re-write is drawn as outlines

        Mapping expectedFull;
        std::map<uint32_t, uint32_t> own;  // glyph: lowest character
        {
            hb_set_t* characters = hb_set_create();
            hb_face_collect_unicodes(original, characters);
            hb_font_t* reader = hb_font_create(original);
            for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(characters, &c);) {
                hb_codepoint_t glyph = 0;
                if (!hb_font_get_nominal_glyph(reader, c, &glyph) || glyph == 0 || glyph >= glyphCount) continue;
                expectedFull[c] = glyph;
                own.try_emplace(glyph, c);
            }
            hb_font_destroy(reader);
            hb_set_destroy(characters);
        }
        Mapping expectedLatin;
        for (const auto& [glyph, c] : own) {
            if (isWindowsLatinCharacter(c)) expectedLatin[c] = glyph;
        }

        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Memory_Face(library, copy.data, static_cast<FT_Long>(copy.length), 0, &face), 0);
        bool full = false;
        std::vector<FT_CharMap> bmpMaps;
        for (FT_Int i = 0; i < face->num_charmaps; ++i) {
            FT_CharMap charmap = face->charmaps[i];
            const auto p = charmap->platform_id, e = charmap->encoding_id;
            if ((p == 3 && e == 10) || (p == 0 && (e == 4 || e == 6))) {
                full = true;
                EXPECT_EQ(charmapMapping(face, charmap), expectedFull) << p << " " << e;
            } else if (FT_Get_CMap_Format(charmap) == 4 && (p == 0 || (p == 3 && e == 1))) {
                bmpMaps.push_back(charmap);
            }
        }
        for (FT_CharMap charmap : bmpMaps) {
            const Mapping mapping = charmapMapping(face, charmap);
            if (full) {
                EXPECT_EQ(mapping, expectedLatin) << charmap->platform_id << " " << charmap->encoding_id;
            } else {
                for (const auto& [c, glyph] : mapping) EXPECT_EQ(expectedFull.at(c), glyph) << c;
            }
        }
        reduced += full && !bmpMaps.empty();
        FT_Done_Face(face);

        const auto drawing = font.freeTypeFace();
        ASSERT_TRUE(drawing && drawing->isValid());
        const auto& ownCharacters = drawing->ownCharacters();
        for (uint32_t glyph = 1; glyph < ownCharacters.size(); ++glyph) {
            const auto found = own.find(glyph);
            ASSERT_EQ(ownCharacters[glyph], found == own.end() ? FreeTypeFace::noCharacter : found->second) << glyph;
        }
    });
    FT_Done_FreeType(library);
    EXPECT_GT(faces, 10u);
    EXPECT_GT(reduced, 0u);  // DejaVu Sans among them
}

// A font of nothing but a 'cmap' of the given subtables (platform, encoding, bytes; records that
// share bytes share their offset).
std::vector<uint8_t> fontWithCharacterMap(const std::vector<std::pair<std::pair<uint16_t, uint16_t>, std::vector<uint8_t>>>& subtables) {
    std::vector<uint8_t> table(4 + 8 * subtables.size(), 0);
    const auto put16 = [](std::vector<uint8_t>& out, size_t at, uint32_t v) {
        out[at] = uint8_t(v >> 8);
        out[at + 1] = uint8_t(v);
    };
    const auto put32 = [&](std::vector<uint8_t>& out, size_t at, uint32_t v) {
        put16(out, at, v >> 16);
        put16(out, at + 2, v);
    };
    put16(table, 2, static_cast<uint32_t>(subtables.size()));
    std::map<std::vector<uint8_t>, size_t> placed;
    for (size_t k = 0; k < subtables.size(); ++k) {
        const auto& [ids, bytes] = subtables[k];
        auto [at, added] = placed.try_emplace(bytes, table.size());
        if (added) table.insert(table.end(), bytes.begin(), bytes.end());
        put16(table, 4 + 8 * k, ids.first);
        put16(table, 6 + 8 * k, ids.second);
        put32(table, 8 + 8 * k, static_cast<uint32_t>(at->second));
    }
    std::vector<uint8_t> font(28, 0);
    put32(font, 0, 0x00010000);
    put16(font, 4, 1);
    put32(font, 12, 0x636D6170);
    put32(font, 20, 28);
    put32(font, 24, static_cast<uint32_t>(table.size()));
    font.insert(font.end(), table.begin(), table.end());
    return font;
}

// A format 4 subtable with a segment for each character, and a format 12 one with a group for each.
std::vector<uint8_t> format4(const Mapping& mapping) {
    std::vector<uint8_t> out;
    const auto add16 = [&out](uint32_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    const size_t n = mapping.size() + 1;
    add16(4);
    add16(static_cast<uint32_t>(16 + 8 * n));
    add16(0);
    add16(static_cast<uint32_t>(2 * n));
    size_t power = 1, selector = 0;
    while (power * 2 <= n) power *= 2, ++selector;
    add16(static_cast<uint32_t>(2 * power));
    add16(static_cast<uint32_t>(selector));
    add16(static_cast<uint32_t>(2 * (n - power)));
    for (const auto& entry : mapping) add16(entry.first);
    add16(0xFFFF);
    add16(0);
    for (const auto& entry : mapping) add16(entry.first);
    add16(0xFFFF);
    for (const auto& [c, glyph] : mapping) add16((glyph - c) & 0xFFFF);
    add16(1);
    for (size_t i = 0; i < n; ++i) add16(0);
    return out;
}

std::vector<uint8_t> format12(const Mapping& mapping) {
    std::vector<uint8_t> out;
    const auto add32 = [&out](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    };
    add32(12u << 16);
    add32(static_cast<uint32_t>(16 + 12 * mapping.size()));
    add32(0);
    add32(static_cast<uint32_t>(mapping.size()));
    for (const auto& [c, glyph] : mapping) {
        add32(c);
        add32(c);
        add32(glyph);
    }
    return out;
}

// The replaced 'cmap' of the font, or none.
std::optional<std::vector<uint8_t>> replacedTable(const std::vector<uint8_t>& font) {
    const auto replacements = drawingCharacterMap(font.data(), font.size());
    if (replacements.empty()) return std::nullopt;
    EXPECT_EQ(replacements.size(), 2u);
    EXPECT_EQ(replacements[0].offset, 16u);  // the table's checksum
    EXPECT_EQ(replacements[1].offset, 28u);
    const std::vector<uint8_t>& table = replacements[1].bytes;
    EXPECT_EQ(table.size(), font.size() - 28);  // the same room
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < table.size() ? table[i + k] : 0);
        sum += word;
    }
    const auto& checksum = replacements[0].bytes;
    EXPECT_EQ(uint32_t(checksum[0]) << 24 | uint32_t(checksum[1]) << 16 | uint32_t(checksum[2]) << 8 | checksum[3], sum);
    return table;
}

TEST(DrawingCharacterMap, KeepsEverySubtableButTheFormat4OnesAndLeavesMapsItCannotMakeSmall) {
    // Latin letters, a character shared with a CJK one, a ligature and CJK glyphs.
    Mapping full{{'A', 1}, {'B', 2}, {0x00E9, 3}, {0x2013, 4}, {0xFB01, 5}, {0x4E00, 6}, {0x4E01, 7}, {0xFF21, 1},
                 {0x20000, 8}};
    Mapping bmp = full;
    bmp.erase(0x20000);
    const std::vector<uint8_t> variations{0, 14, 0, 0, 0, 10, 0, 0, 0, 0};  // format 14 with no records
    const auto font = fontWithCharacterMap(
        {{{0, 3}, format4(bmp)}, {{0, 4}, format12(full)}, {{0, 5}, variations}, {{3, 1}, format4(bmp)},
         {{3, 10}, format12(full)}});
    const auto table = replacedTable(font);
    ASSERT_TRUE(table);
    const auto u16 = [&](size_t at) { return uint32_t((*table)[at] << 8 | (*table)[at + 1]); };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    ASSERT_EQ(u16(2), 5u);
    std::vector<uint32_t> offsets;
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(u16(4 + 8 * k), k < 3 ? 0u : 3u);
        const std::vector<uint32_t> encodings{3, 4, 5, 1, 10};
        EXPECT_EQ(u16(6 + 8 * k), encodings[k]);
        offsets.push_back(u32(8 + 8 * k));
    }
    EXPECT_EQ(offsets[0], offsets[3]);
    EXPECT_EQ(offsets[1], offsets[4]);
    const auto bytesAt = [&](uint32_t at, size_t length) {
        return std::vector<uint8_t>(table->begin() + at, table->begin() + at + length);
    };
    EXPECT_EQ(bytesAt(offsets[1], format12(full).size()), format12(full));
    EXPECT_EQ(bytesAt(offsets[2], variations.size()), variations);
    // The Windows Latin own characters: A (not its full-width form), B, é and the en dash.
    const Mapping latin{{'A', 1}, {'B', 2}, {0x00E9, 3}, {0x2013, 4}};
    const auto reducedBytes = bytesAt(offsets[0], u16(offsets[0] + 2));
    // Read back as the segments of a format 4 subtable.
    Mapping read;
    const size_t segments = u16(offsets[0] + 6) / 2;
    for (size_t i = 0; i < segments; ++i) {
        const uint32_t end = u16(offsets[0] + 14 + 2 * i), start = u16(offsets[0] + 16 + 2 * segments + 2 * i);
        const uint32_t delta = u16(offsets[0] + 16 + 4 * segments + 2 * i);
        EXPECT_EQ(u16(offsets[0] + 16 + 6 * segments + 2 * i), 0u);
        for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) read[c] = (c + delta) & 0xFFFF;
    }
    EXPECT_EQ(read, latin);
    EXPECT_EQ(u16(offsets[0]), 4u);

    // Maps that stay: no UCS-4 subtable, no Windows BMP subtable, a collection, a subtable reaching
    // past the table, and a reduced subtable that needs more room than the table has.
    EXPECT_FALSE(replacedTable(fontWithCharacterMap({{{0, 3}, format4(bmp)}, {{3, 1}, format4(bmp)}})));
    EXPECT_FALSE(replacedTable(fontWithCharacterMap({{{0, 4}, format12(full)}, {{3, 10}, format12(full)}})));
    auto collection = font;
    collection[0] = 't', collection[1] = 't', collection[2] = 'c', collection[3] = 'f';
    EXPECT_FALSE(replacedTable(collection));
    auto cut = font;
    cut.resize(cut.size() - 4);
    const size_t cutLength = cut.size() - 28;  // the table's length, in its record
    cut[26] = uint8_t(cutLength >> 8), cut[27] = uint8_t(cutLength);
    EXPECT_FALSE(replacedTable(cut));
    Mapping scattered;
    for (uint32_t c = 0x20; c < 0x7F; c += 2) scattered[c] = 200 - c;  // a segment each
    EXPECT_FALSE(replacedTable(fontWithCharacterMap({{{3, 1}, format4({{'A', 1}})}, {{3, 10}, format12(scattered)}})));
}

}  // namespace
}  // namespace kn

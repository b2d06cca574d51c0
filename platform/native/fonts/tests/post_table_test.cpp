// Glyph names read from 'post' ourselves: for every glyph, the very name HarfBuzz gives, for real
// fonts and for tables that are damaged or of every version; the reader stays within the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/post_table.hpp"
#include "platform/native/fonts/tests/font_bytes_support.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// Every name the font gives in one go against HarfBuzz's name of the glyph.
void expectHarfBuzzsNames(const Font& font, const std::string& label) {
    // Serves both as the count and as the next glyph expected, so a glyph skipped, repeated or out
    // of order fails at once.
    size_t visited = 0;
    font.forEachGlyphName([&](GlyphID glyph, std::optional<std::string_view> name) {
        EXPECT_EQ(glyph, visited) << label;
        ++visited;
        const auto harfBuzz = font.glyphName(glyph);
        // The view is copied into an optional string so that a glyph without a name stays distinct
        // from one whose name is empty.
        EXPECT_EQ(name ? std::optional<std::string>(*name) : std::nullopt, harfBuzz) << label << " glyph " << glyph;
        return true;
    });
    // The checks above run only for glyphs that are visited, so a walk that stops early has to be
    // caught here.
    EXPECT_EQ(visited, font.glyphCount()) << label;
}

TEST(PostTableNames, EveryGlyphOfTheDejaVuAndFixtureFontsIsNamedAsHarfBuzzNamesIt) {
    const size_t fonts = test::forEachDejaVuAndFixtureFace(expectHarfBuzzsNames);
    // Guards against a pass that compared nothing, as when the font directories are found empty.
    EXPECT_GT(fonts, 30u);
}

// The fixed 32 bytes that begin every version, all zero but for the version, which is stored with
// the high byte first: 0x00020000 becomes 0, 2, 0, 0.
std::vector<uint8_t> postHeader(uint32_t version) {
    std::vector<uint8_t> table(32, 0);
    for (int i = 0; i < 4; ++i) table[size_t(i)] = uint8_t(version >> (24 - 8 * i));
    return table;
}

// A version 2.0 table: the glyph count, the indexes and the names' bytes as given.
std::vector<uint8_t> postV2(size_t count, const std::vector<uint16_t>& indexes, const std::vector<uint8_t>& names) {
    std::vector<uint8_t> table = postHeader(0x00020000);
    // The count is written as given and not taken from the indexes, so that a test can make the
    // two disagree. It fills bytes 32 and 33, and the indexes begin at 34.
    table.push_back(uint8_t(count >> 8));
    table.push_back(uint8_t(count));
    for (uint16_t index : indexes) {
        table.push_back(uint8_t(index >> 8));
        table.push_back(uint8_t(index));
    }
    table.insert(table.end(), names.begin(), names.end());
    return table;
}

// Each name is a length byte and then its characters, so "ab" becomes 2, 'a', 'b'. The length has
// one byte, so a name may have at most 255 characters.
std::vector<uint8_t> pascal(const std::vector<std::string>& names) {
    std::vector<uint8_t> bytes;
    for (const auto& name : names) {
        bytes.push_back(uint8_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    return bytes;
}

TEST(PostTableNames, TablesOfEveryVersionAndDamageGiveHarfBuzzsNamesAndStayInBounds) {
    const auto dejaVu = test::fileBytes(test::dejaVuPath("DejaVuSans.ttf"));
    const auto glyphs = size_t(test::fontOfBytes(dejaVu)->glyphCount());

    // Every glyph by a standard name, then names of its own, every other one empty.
    std::vector<uint16_t> allIndexes;
    std::vector<std::string> ownNames;
    for (size_t i = 0; i < glyphs; ++i) {
        // Indexes 0 to 257 stand for the standard names, and 258 is the first of the table's own.
        // Glyph 258 gets index 258 with an empty name, glyph 259 gets index 259 with "own259".
        if (i < 258) {
            allIndexes.push_back(uint16_t(i));
        } else {
            // The index is taken before the name is added, so it points at the name pushed next.
            allIndexes.push_back(uint16_t(258 + ownNames.size()));
            ownNames.push_back(i % 2 ? "own" + std::to_string(i) : "");
        }
    }
    std::vector<uint8_t> cut = postV2(glyphs, allIndexes, {});
    // Leaves the 34 bytes up to the indexes and 200 bytes of them, which is 100 indexes, while the
    // count still claims every glyph.
    cut.resize(34 + 200);
    std::vector<uint8_t> pastTheEnd = postV2(3, {258, 259, 260}, pascal({"a", "b"}));
    // The third name, which index 260 asks for, claims 40 bytes where only 10 follow.
    pastTheEnd.push_back(40);
    pastTheEnd.insert(pastTheEnd.end(), 10, 'c');
    std::vector<uint16_t> spread;
    // Steps of seven mix all kinds of index: glyph 36 gets 252, a standard name; glyph 37 gets
    // 259, the second own name; glyph 38 gets 266, past the three there are.
    for (size_t i = 0; i < glyphs; ++i) spread.push_back(uint16_t(i * 7 % 65536));

    const struct {
        const char* why;
        std::optional<std::vector<uint8_t>> table;
    } cases[] = {
        {"version 1.0: the standard names", postHeader(0x00010000)},
        {"version 3.0: no names", postHeader(0x00030000)},
        {"version 2.5", postV2(3, {0, 1, 2}, {})},
        {"version 4.0", postHeader(0x00040000)},
        {"no table", std::nullopt},
        {"shorter than its header", std::vector<uint8_t>(28, 0)},
        {"a header without its glyph count", postHeader(0x00020000)},
        {"standard, own and empty names", postV2(glyphs, allIndexes, pascal(ownNames))},
        {"an index list cut short", cut},
        {"fewer indexes than glyphs", postV2(10, {3, 258, 259, 4, 260, 0, 1, 2, 258, 261}, pascal({"x", "y", "z"}))},
        {"indexes past the names", postV2(glyphs, spread, pascal({"only", "three", "names"}))},
        {"a last name running past the end", pastTheEnd},
        {"zero bytes within names", postV2(4, {258, 259, 260, 261}, pascal({std::string("ab\0cd", 5), std::string("\0x", 2), "ok", ""}))},
        {"a name of 255 bytes", postV2(2, {258, 259}, pascal({std::string(255, 'n'), "short"}))},
    };
    for (const auto& c : cases) {
        const auto font = test::fontOfBytes(test::withTable(dejaVu, "post", c.table));
        ASSERT_TRUE(font) << c.why;
        expectHarfBuzzsNames(*font, c.why);
        // Without a table there are no bytes to give the reader directly; the comparison through
        // the font has already covered that case.
        if (!c.table) continue;
        // Held in a block of its own size, so that reading past it is caught.
        const std::vector<uint8_t> exact(*c.table);
        const post_table::GlyphNames names(exact.data(), exact.size());
        // Goes past every 16-bit glyph id, and so past the counts these tables claim. The names
        // are thrown away, as this loop is only about which bytes are read.
        for (unsigned glyph = 0; glyph <= 65536; ++glyph) (void)names.name(glyph);
    }
}

TEST(PostTableNames, GlyphsThePostTableLeavesUnnamedTakeTheirNamesFromTheCharset) {
    const auto cff = test::fileBytes(test::fixturePath("kn-cff.otf"));
    // The first table names two glyphs, glyph 0 "first" and glyph 1 by standard index 3, and
    // leaves the rest without an entry. Version 3.0 names none at all.
    for (const auto& table : {postV2(2, {258, 3}, pascal({"first"})), postHeader(0x00030000), postHeader(0x00010000)}) {
        const auto font = test::fontOfBytes(test::withTable(cff, "post", table));
        ASSERT_TRUE(font);
        // With two glyphs or fewer, the first table would name them all and nothing would be left
        // for the charset.
        ASSERT_GT(font->glyphCount(), 2u);
        expectHarfBuzzsNames(*font, "kn-cff.otf");
    }
}

}  // namespace
}  // namespace kn

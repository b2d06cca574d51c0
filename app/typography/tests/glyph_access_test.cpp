/*
 * Turns text into glyph IDs and lists the glyphs of a font, then covers scalar names and the
 * merging of distilled content. Two fixtures are used for glyph lookup: one maps every character
 * asked for, the other lacks some of them, which brings out the printed lines. Since those lines
 * are part of the expected behaviour, stdout is captured and compared word for word.
 */
#include "app/typography/glyph_access.hpp"

#include <gtest/gtest.h>

#include "app/typography/distilled_content.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

Font combosFont() { return *FontFile::open(test::fixturePath("kn-glyphmap-combos.ttf"))->font(0); }

TEST(GlyphAccess, GlyphsOfScalars) {
    const Font font = combosFont();
    // Empty input has to give neither glyphs nor output.
    CaptureStdout();
    EXPECT_TRUE(font::glyphs(font, "").empty());
    EXPECT_TRUE(font::glyphsForScalars(font, {}).empty());
    EXPECT_EQ(GetCapturedStdout(), "");

    // Glyph order: .notdef space A colon a a.sc f f_i A-cy CR smile ...
    EXPECT_EQ(font::glyphs(font, "A\u0391:\U0001F600 a"), (std::vector<GlyphID>{2, 2, 3, 10, 1, 4}));
    // The emoji is a surrogate pair in UTF-16; reading at offset 0 has to take both units to
    // arrive at glyph 10.
    EXPECT_EQ(font::glyphForUTF16(font, u"\U0001F600", 0), 10);
}

TEST(GlyphAccess, MissingCharactersGiveGlyphZeroWithALine) {
    const Font font = *FontFile::open(test::fixturePath("kn-glyphmap-duplicates.ttf"))->font(0);
    CaptureStdout();
    // A missing character keeps its place in the result as glyph 0, so positions still match those
    // of the input.
    EXPECT_EQ(font::glyphsForScalars(font, {U'A', U'a', U'\u0001'}), (std::vector<GlyphID>{0, 1, 0}));
    EXPECT_EQ(font::glyphs(font, "e\u0301"), (std::vector<GlyphID>{0, 0}));
    // Each line starts with the position within its own call, which is why the numbering restarts
    // at 0 for the second text. A control character has no Unicode name and prints nil.
    EXPECT_EQ(GetCapturedStdout(),
              "0 Character [65] matches glyph index zero [65], [Optional(\"LATIN CAPITAL LETTER A\")]\n"
              "2 Character [1] matches glyph index zero [1], [nil]\n"
              "0 Character [101] matches glyph index zero [101], [Optional(\"LATIN SMALL LETTER E\")]\n"
              "1 Character [769] matches glyph index zero [769], [Optional(\"COMBINING ACUTE ACCENT\")]\n");
    CaptureStdout();
    font::glyphsForScalars(font, {U'\U0001F600'});
    // The first brackets hold the UTF-16 units, two of them here, and the second the scalar value:
    // 0x1F600 is 128512.
    EXPECT_EQ(GetCapturedStdout(),
              "0 Character [55357, 56832] matches glyph index zero [128512], [Optional(\"GRINNING FACE\")]\n");
}

TEST(GlyphAccess, AllGlyphs) {
    const Font font = combosFont();
    const auto glyphs = font::allGlyphs(font);
    ASSERT_EQ(glyphs.size(), 13u);
    EXPECT_EQ(glyphs.front(), 0);
    EXPECT_EQ(glyphs.back(), 12);
    // The end of the range is exclusive: 13 glyphs have the IDs 0 to 12.
    EXPECT_EQ(font::glyphRange(font), (std::pair<int64_t, int64_t>{0, 13}));
}

TEST(GlyphAccess, ScalarValuesAndNames) {
    // The decomposed é stays two values, 101 and 769, so the text is not normalized on the way.
    EXPECT_EQ(string::scalarValues("Ae\u0301\U0001F600"), (std::vector<uint32_t>{65, 101, 769, 128512}));
    EXPECT_EQ(string::scalarNames("A\u0001"),
              (std::vector<std::optional<std::string>>{"LATIN CAPITAL LETTER A", std::nullopt}));
}

TEST(DistilledContentTest, Merging) {
    DistilledContent value{false, {U'a'}, {"a"}, {3}};
    const DistilledContent before = value;
    // Merging with empty content changes nothing, whichever side it is on.
    value.merge(DistilledContent::empty());
    EXPECT_EQ(value, before);
    EXPECT_EQ(DistilledContent::empty().merging(DistilledContent::all()), DistilledContent::all());
    // The name a occurs in both operands and once in the result.
    const DistilledContent merged = DistilledContent::merged({value, DistilledContent{false, {U'b'}, {"a", "b"}, {4}}});
    EXPECT_EQ(merged, (DistilledContent{false, {U'a', U'b'}, {"a", "b"}, {3, 4}}));
    EXPECT_EQ(DistilledContent::merged({}), DistilledContent::empty());
    EXPECT_EQ(merged.hash(), DistilledContent(merged).hash());
}

TEST(DistilledContentTest, DebugDescription) {
    // Code points are printed with the locale's digit grouping, as in 8,364, so the locale has to
    // be fixed.
    const ScopedLocaleOverride locale("en_US");
    EXPECT_EQ(DistilledContent::empty().debugDescription(), "allGlyphs: false");
    // Entries come out sorted, whatever order they were given in, and glyph IDs by number, so 2
    // comes before 10. Sections with nothing in them are left out.
    EXPECT_EQ((DistilledContent{false, {U'B', U'A'}, {"b", "a"}, {10, 2}}).debugDescription(),
              "allGlyphs: false\ncharacters: A 65  B 66\nglyphNames: a b\nglyphIDs: 2 10");
    EXPECT_EQ((DistilledContent{true, {U'\u20AC'}, {}, {}}).debugDescription(), "allGlyphs: true\ncharacters: \u20AC 8,364");
}

}  // namespace
}  // namespace kn

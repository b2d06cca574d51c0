#include "app/typography/glyph_characters.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {

inline void PrintTo(const GlyphCharacter& value, std::ostream* os) { *os << value.description(); }

namespace {

using GC = GlyphCharacter;
using Policy = SplitCharacterCombos::SeparationPolicy;
constexpr Policy partial = Policy::allowPartialCombos;
constexpr Policy allOrNone = Policy::togetherOrAllSeparate;

const GlyphCharacterMap map(CharactersPerGlyph{{".notdef", {}},
                                               {"space", {0x20, 0xA0}},
                                               {"A", {0x41, 0x391}},
                                               {"a", {0x61}},
                                               {"a.sc", {}}});

TEST(GlyphCharactersTest, WithoutASplit) {
    const std::vector<GlyphCharacter> expected{GC::unencodedGlyph(".notdef"), GC::characterCombo({0x20, 0xA0}),
                                               GC::characterCombo({0x41, 0x391}), GC::character(0x61),
                                               GC::unencodedGlyphWithAssociatedCharacter("a.sc", 0x61)};
    EXPECT_EQ(glyphCharacters(map), expected);
    for (Policy policy : {partial, allOrNone}) {
        EXPECT_EQ(glyphCharacters(map, std::nullopt, policy), expected);
        // A split without separated characters is no split, whatever its remaining combos.
        EXPECT_EQ(glyphCharacters(map, SplitCharacterCombos{{}, {{0x20}, {0x41, 0x391}}, policy}, policy), expected);
    }
}

TEST(GlyphCharactersTest, SplitsCombos) {
    // The entries the two combo glyphs (space: U+0020 U+00A0; A: U+0041 U+0391) give; characters
    // neither separated nor in a remaining combo are left out. The policy handed over decides,
    // not the one the split carries.
    const std::vector<std::tuple<SplitCharacterCombos, Policy, std::vector<GlyphCharacter>>> cases{
        {{{0xA0}, {}, allOrNone}, partial, {GC::character(0xA0)}},
        {{{0xA0}, {}, partial}, allOrNone, {GC::character(0x20), GC::character(0xA0)}},
        // The first character makes the remaining combo current, the second is skipped as added.
        {{{0x20}, {{0x41, 0x391}}, partial}, partial, {GC::character(0x20), GC::characterCombo({0x41, 0x391})}},
        // All separate: the separated U+0020 breaks its glyph into all of its characters.
        {{{0x20}, {{0x41, 0x391}}, allOrNone}, allOrNone,
         {GC::character(0x20), GC::character(0xA0), GC::characterCombo({0x41, 0x391})}},
        // A remaining combo of one character becomes a character.
        {{{0x20}, {{0x391}}, partial}, partial, {GC::character(0x20), GC::character(0x391)}},
        // A remaining combo is taken whole, in its own order, even with characters the glyph lacks.
        {{{0x30}, {{0x391, 0x41, 0x42}}, partial}, partial, {GC::characterCombo({0x391, 0x41, 0x42})}},
        // Partial: the remaining combo made before the separated character stays beside it.
        {{{0xA0, 0x391}, {{0x41, 0x1F600}}, partial}, partial,
         {GC::character(0xA0), GC::characterCombo({0x41, 0x1F600}), GC::character(0x391)}},
        // All separate: a separated character breaks the whole glyph up, dropping the combo.
        {{{0xA0, 0x391}, {{0x41, 0x1F600}}, allOrNone}, allOrNone,
         {GC::character(0x20), GC::character(0xA0), GC::character(0x41), GC::character(0x391)}},
    };
    for (const auto& [split, policy, combos] : cases) {
        std::vector<GlyphCharacter> expected{GC::unencodedGlyph(".notdef")};
        expected.insert(expected.end(), combos.begin(), combos.end());
        expected.push_back(GC::character(0x61));
        expected.push_back(GC::unencodedGlyphWithAssociatedCharacter("a.sc", 0x61));
        EXPECT_EQ(glyphCharacters(map, split, policy), expected)
            << "separated " << split.separatedCharacters.size() << ", policy " << int(policy);
    }
}

TEST(GlyphCharactersTest, CombosOfAFontFile) {
    // space is reached by U+0020 and U+00A0 (the tab and line breaks are cleaned away), A by
    // U+0041 and U+0391.
    const Font font = *FontFile::open(test::fixturePath("kn-glyphmap-combos.ttf"))->font(0, 1000);
    testing::internal::CaptureStdout();
    const GlyphCharacterMap fontMap = *GlyphCharacterMap::fromFont(font);
    testing::internal::GetCapturedStdout();
    const SplitCharacterCombos split{{0xA0, 0x391}, {}, partial};
    const std::vector<std::pair<Policy, std::vector<GlyphCharacter>>> cases{
        {partial, {GC::character(0xA0), GC::character(0x391)}},
        {allOrNone, {GC::character(0x20), GC::character(0xA0), GC::character(0x41), GC::character(0x391)}},
    };
    for (const auto& [policy, expectedCombos] : cases) {
        const std::vector<GlyphCharacter> all = glyphCharacters(fontMap, split, policy);
        ASSERT_EQ(all.size(), fontMap.glyphNames().size() - 2 + expectedCombos.size());
        EXPECT_EQ(std::vector<GlyphCharacter>(all.begin() + 1, all.begin() + 1 + expectedCombos.size()), expectedCombos);
        EXPECT_EQ(all.front(), GC::unencodedGlyph(".notdef"));
    }
}

TEST(GlyphCharactersTest, VerboseLogAndCancellation) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(glyphCharacters(GlyphCharacterMap(), std::nullopt, partial, true).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating glyph characters for a set of 0 glyphs...\nFinished creating 0 glyph characters...\n");
    const GlyphCharacterMap small(CharactersPerGlyph{{".notdef", {}}, {"space", {0x20, 0xA0}}, {"A", {0x41, 0x391}}});
    testing::internal::CaptureStdout();
    glyphCharacters(small, SplitCharacterCombos{{0xA0}, {{0x391, 0x41}}}, partial, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating glyph characters for a set of 3 glyphs...\n"
              "\t .notdef  []\n\t\t Adding unencoded glyph\n"
              "\t space   \u00A0 [\" \", \"\u00A0\"]\n"
              "\t\t\t Looking up character   \" \"\n"
              "\t\t\t Looking up character \u00A0 \"\u00A0\"\n"
              "\t\t\t Adding character \u00A0 \"\u00A0\"\n"
              "\t A A \u0391 [\"A\", \"\u0391\"]\n"
              "\t\t\t Looking up character A \"A\"\n"
              "\t\t\t\t Found a matching combo \u0391 A [\"\u0391\", \"A\"]\n"
              "\t\t\t Looking up character \u0391 \"\u0391\"\n"
              "\t\t\t Skipping already-added character \u0391 \"\u0391\"\n"
              "\t\t Adding character or combo \u0391 A [\"\u0391\", \"A\"]\n"
              "Finished creating 3 glyph characters...\n");
    testing::internal::CaptureStdout();
    glyphCharacters(small, SplitCharacterCombos{{0xA0}, {}}, allOrNone, true);
    const std::string allSeparate = testing::internal::GetCapturedStdout();
    EXPECT_NE(allSeparate.find("\t\t\t Adding all characters individually (breaking it up due to separation policy)\n"),
              std::string::npos);
    EXPECT_NE(allSeparate.find("Finished creating 3 glyph characters...\n"), std::string::npos);

    std::stop_source source;
    source.request_stop();
    EXPECT_TRUE(glyphCharacters(map, std::nullopt, partial, false, source.get_token()).empty());
    EXPECT_TRUE(glyphCharacters(map, SplitCharacterCombos{{0xA0}, {}}, partial, false, source.get_token()).empty());
}

}  // namespace
}  // namespace kn

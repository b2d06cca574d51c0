#include "app/typography/glyph_characters.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kn {
namespace {

using GC = GlyphCharacter;

// Shaped as the split of combo characters that the glyph grid hands over.
struct Split {
    enum class SeparationPolicy { allowPartialCombos, togetherOrAllSeparate };
    std::set<char32_t> separatedCharacters;
    std::set<std::vector<char32_t>> remainingCombos;
};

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
    EXPECT_EQ(glyphCharacters<Split>(map, std::nullopt, Split::SeparationPolicy::allowPartialCombos), expected);
    // A split without separated characters is no split, whatever its remaining combos.
    EXPECT_EQ(glyphCharacters<Split>(map, Split{{}, {{0x20}}}, Split::SeparationPolicy::allowPartialCombos), expected);
}

TEST(GlyphCharactersTest, SplitsCombos) {
    // The entries the two combo glyphs (space: U+0020 U+00A0; A: U+0041 U+0391) give; characters
    // neither separated nor in a remaining combo are left out.
    const Split nbsp{{0xA0}, {}};
    const std::vector<std::tuple<Split, Split::SeparationPolicy, std::vector<GlyphCharacter>>> cases{
        {nbsp, Split::SeparationPolicy::allowPartialCombos, {GC::character(0xA0)}},
        {nbsp, Split::SeparationPolicy::togetherOrAllSeparate, {GC::character(0x20), GC::character(0xA0)}},
        // The first character makes the remaining combo current, the second is skipped as added.
        {Split{{0x20}, {{0x41, 0x391}}}, Split::SeparationPolicy::allowPartialCombos,
         {GC::character(0x20), GC::characterCombo({0x41, 0x391})}},
        // A remaining combo of one character becomes a character.
        {Split{{0x20}, {{0x391}}}, Split::SeparationPolicy::allowPartialCombos,
         {GC::character(0x20), GC::character(0x391)}},
    };
    for (const auto& [split, policy, combos] : cases) {
        std::vector<GlyphCharacter> expected{GC::unencodedGlyph(".notdef")};
        expected.insert(expected.end(), combos.begin(), combos.end());
        expected.push_back(GC::character(0x61));
        expected.push_back(GC::unencodedGlyphWithAssociatedCharacter("a.sc", 0x61));
        EXPECT_EQ(glyphCharacters<Split>(map, split, policy), expected);
    }
}

TEST(GlyphCharactersTest, VerboseLogAndCancellation) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(glyphCharacters(GlyphCharacterMap(), true).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating glyph characters for a set of 0 glyphs...\nFinished creating 0 glyph characters...\n");
    testing::internal::CaptureStdout();
    glyphCharacters<Split>(GlyphCharacterMap(CharactersPerGlyph{{".notdef", {}}, {"space", {0x20, 0xA0}}}),
                           Split{{0xA0}, {}}, Split::SeparationPolicy::allowPartialCombos, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Creating glyph characters for a set of 2 glyphs...\n"
              "\t .notdef  []\n\t\t Adding unencoded glyph\n"
              "\t space   \u00A0 [\" \", \"\u00A0\"]\n"
              "\t\t\t Looking up character   \" \"\n"
              "\t\t\t Looking up character \u00A0 \"\u00A0\"\n"
              "\t\t\t Adding character \u00A0 \"\u00A0\"\n"
              "Finished creating 2 glyph characters...\n");
    std::stop_source source;
    source.request_stop();
    EXPECT_TRUE(glyphCharacters(map, false, source.get_token()).empty());
    EXPECT_TRUE(glyphCharacters<Split>(map, Split{{0xA0}, {}}, Split::SeparationPolicy::allowPartialCombos, false,
                                       source.get_token())
                    .empty());
}

}  // namespace
}  // namespace kn

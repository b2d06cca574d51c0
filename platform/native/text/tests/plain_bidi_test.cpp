// Paragraphs of letters of both directions with spaces and punctuation between them get their bidi
// levels without ICU: the levels must be ubidi_getLevels' at either base level, and any character
// that other rules concern (numbers, marks, brackets, controls, explicit embeddings) must leave the
// paragraph to ICU.
#include <gtest/gtest.h>

#include <unicode/ubidi.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/native/text/paragraph_bidi.hpp"

namespace kn::text::detail {
namespace {

std::vector<uint8_t> icuLevels(std::u16string_view text, uint8_t baseLevel) {
    static const std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_open(), ubidi_close);
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(bidi.get(), text.data(), static_cast<int32_t>(text.size()), baseLevel, nullptr, &status);
    EXPECT_TRUE(U_SUCCESS(status));
    const UBiDiLevel* levels = ubidi_getLevels(bidi.get(), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    return std::vector<uint8_t>(levels, levels + text.size());
}

std::string bidiHex(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) out += std::to_string(static_cast<int>(c)) + " ";
    return out;
}

// Latin, Arabic and Hebrew letters, the space, separators (common, European) and other neutrals.
const std::u16string kBidiAlphabet = u"a\u0628\u05D0 ,.-;!\u2028";

TEST(PlainBidi, everyShortTextHasICUsLevels) {
    std::vector<uint8_t> levels;
    std::vector<size_t> digits;
    // Every text of one to five characters of the alphabet, bare and with each terminator.
    for (size_t length = 1; length <= 5; ++length) {
        digits.assign(length, 0);
        while (true) {
            std::u16string text;
            for (const size_t d : digits) text.push_back(kBidiAlphabet[d]);
            for (const std::u16string terminator : {u"", u"\n", u"\u2029"}) {
                const std::u16string paragraph = text + terminator;
                for (const uint8_t base : {uint8_t{0}, uint8_t{1}}) {
                    ASSERT_TRUE(plainBidiLevels(paragraph, base, levels)) << bidiHex(paragraph);
                    ASSERT_EQ(levels, icuLevels(paragraph, base)) << bidiHex(paragraph) << " base " << int(base);
                }
            }
            size_t k = length;
            while (k > 0 && ++digits[k - 1] == kBidiAlphabet.size()) digits[--k] = 0;
            if (k == 0) break;
        }
    }
}

TEST(PlainBidi, longMixedTextsHaveICUsLevels) {
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, kBidiAlphabet.size() - 1);
    std::uniform_int_distribution<int> word(1, 9);
    std::vector<uint8_t> levels;
    for (int round = 0; round < 40; ++round) {
        std::u16string text;
        // Words of one script each, as mixed prose has them, with a neutral or two between them.
        while (text.size() < 600) {
            const char16_t letter = kBidiAlphabet[pick(random) % 3];
            for (int i = word(random); i > 0; --i) text.push_back(letter);
            text.push_back(kBidiAlphabet[3 + pick(random) % (kBidiAlphabet.size() - 3)]);
            if (word(random) == 1) text.push_back(u' ');
        }
        text.push_back(u'\n');
        for (const uint8_t base : {uint8_t{0}, uint8_t{1}}) {
            ASSERT_TRUE(plainBidiLevels(text, base, levels));
            ASSERT_EQ(levels, icuLevels(text, base)) << bidiHex(text);
        }
    }
}

TEST(PlainBidi, otherCharactersNeedICU) {
    std::vector<uint8_t> levels;
    // European and Arabic digits, a mark, brackets, a tab (segment separator), a terminator inside,
    // explicit embeddings and isolates, a zero width joiner (boundary neutral), a surrogate pair.
    for (const std::u16string text : {u"\u0628 1", u"\u0628\u0661", u"\u0628\u064E", u"a (\u0628)", u"a\t\u0628",
                                      u"a\n\u0628", u"a\u202B\u0628", u"a\u2067\u0628\u2069", u"\u0628\u200D",
                                      u"a\U0001F600"}) {
        EXPECT_FALSE(plainBidiLevels(text, 0, levels)) << bidiHex(text);
    }
}

// Text said to be left to right only is all at level 0 at base level 0, as ICU finds it.
TEST(PlainBidi, leftToRightOnlyTextIsAllAtLevelZero) {
    const std::u16string alphabet =
        u"a1 .\u200B\uFEFF\u0301\u2009\u00A0\u20AC\u05D0\u0660\u202B\u202C\u2067\u2069\u0628\u0300(";
    std::mt19937 random(20261220);
    size_t plain = 0;
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const int count = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 0; i < count; ++i) text += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        if (!leftToRightOnly(text)) continue;
        ++plain;
        EXPECT_EQ(icuLevels(text, 0), std::vector<uint8_t>(text.size(), 0)) << bidiHex(text);
    }
    EXPECT_GT(plain, 100u);
    for (const std::u16string text : {u"a\u05D0", u"1\u0660", u"a\u202Eb", u"a\u2067b", u"\U0001E900"}) {
        EXPECT_FALSE(leftToRightOnly(text)) << bidiHex(text);
    }
    EXPECT_TRUE(leftToRightOnly(u"as\u200Bcii\u200Bcircu\uFEFFm 12\u0301"));
    // Long texts, which are read in blocks of units: one right-to-left letter anywhere makes the
    // text other, and units whose bits together reach past U+0590 are still left to right.
    const std::u16string letters(150, u'a');
    for (const size_t at : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 127u, 128u, 149u}) {
        std::u16string text = letters;
        text[at] = u'\u05D0';
        EXPECT_FALSE(leftToRightOnly(text)) << at;
        text[at] = u'\u0580';
        text[(at + 7) % text.size()] = u'\u0010';
        EXPECT_TRUE(leftToRightOnly(text)) << at;
        text[(at + 40) % text.size()] = u'\u202E';
        EXPECT_FALSE(leftToRightOnly(text)) << at;
    }
}

}  // namespace
}  // namespace kn::text::detail

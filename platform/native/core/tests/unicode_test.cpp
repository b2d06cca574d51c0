/*
 * Pins down the Unicode helpers with literal texts whose clusters, normal forms, names, properties
 * and case mappings are known. Most expectations are fixed values, but the cluster test also
 * compares two routes through the same function: the ASCII shortcut and the ICU iterator. Inputs
 * are written as escapes, so composed and decomposed spellings stay distinct whatever an editor
 * does to the source.
 */
#include "platform/native/core/unicode.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kn::unicode {
namespace {

TEST(Unicode, GraphemeClusters) {
    struct Case {
        std::string text;
        std::vector<std::string> clusters;
    };
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {"e\u0301x", {"e\u0301", "x"}},                       // combining accent
        {"\r\n1", {"\r\n", "1"}},                             // CR LF is one character
        {"\U0001F468\u200D\U0001F469!", {"\U0001F468\u200D\U0001F469", "!"}},  // joined emoji
        {"\U0001F1E9\U0001F1EA", {"\U0001F1E9\U0001F1EA"}},  // flag
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeClusters(c.text), c.clusters) << c.text;
        EXPECT_EQ(graphemeCount(c.text), c.clusters.size());
    }
    // Boundaries are byte offsets: "a" takes one byte and U+0301 two, so the first cluster ends at
    // 3 and "b" at 4.
    EXPECT_EQ(graphemeBoundaries("a\u0301b"), (std::vector<size_t>{0, 3, 4}));
    // ASCII texts, read without ICU, break as ICU breaks them: each triple of these characters
    // against the same text followed by a non-ASCII cluster.
    const std::string ascii{'\r', '\n', 'a', ' ', '\t', '\x7f', '\0', '.'};
    // Eight characters in three positions give 512 texts, which cover CR LF at the start, at the
    // end and broken up by other characters.
    for (char a : ascii) {
        for (char b : ascii) {
            for (char c : ascii) {
                const std::string text{a, b, c};
                // One non-ASCII character is enough to send the whole text past the ASCII shortcut
                // and through ICU.
                auto byIcu = graphemeBoundaries(text + "\u00E9");
                // The appended character is a cluster of its own, so dropping the final boundary
                // leaves the one at text.size(), where the plain text ends.
                byIcu.pop_back();
                EXPECT_EQ(graphemeBoundaries(text), byIcu) << testing::PrintToString(text);
            }
        }
    }
}

TEST(Unicode, CanonicalEquivalenceComparesAndHashesAlike) {
    const std::string composed = "Caf\u00E9";
    const std::string decomposed = "Cafe\u0301";
    EXPECT_NE(composed, decomposed);
    EXPECT_TRUE(canonicallyEqual(composed, decomposed));
    EXPECT_EQ(canonicalHash(composed), canonicalHash(decomposed));
    EXPECT_EQ(nfc(decomposed), composed);
    EXPECT_EQ(nfd(composed), decomposed);
    EXPECT_FALSE(canonicallyEqual("Cafe", composed));
    // Compatibility forms are not canonical equivalents.
    EXPECT_FALSE(canonicallyEqual("\uFB01", "fi"));
    // A lookup needs both functors to agree: the hash has to land in the same bucket before
    // equality is asked.
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual> keys{composed};
    EXPECT_TRUE(keys.contains(decomposed));
    // Plain ASCII paths are their own forms; a path with one accent among them is still normalized.
    const std::string path = "/Users/me/Fonts/Dropped12.ttf";
    EXPECT_EQ(nfd(path), path);
    EXPECT_EQ(nfc(path), path);
    EXPECT_EQ(canonicalHash(path), canonicalHash(nfd(path)));
    EXPECT_TRUE(canonicallyEqual("/Fonts/Caf\u00E9.ttf", "/Fonts/Cafe\u0301.ttf"));
    EXPECT_EQ(canonicalHash("/Fonts/Caf\u00E9.ttf"), canonicalHash("/Fonts/Cafe\u0301.ttf"));
    EXPECT_FALSE(canonicallyEqual("/Fonts/Cafe.ttf", "/Fonts/Cafe\u0301.ttf"));
}

TEST(Unicode, CodePointsAndNames) {
    EXPECT_EQ(codePoints("a\u2009\U0001F600"), (std::u32string{U'a', U'\u2009', U'\U0001F600'}));
    // The byte FF can't begin a UTF-8 sequence, so it alone becomes one replacement character.
    EXPECT_EQ(codePoints("a\xFF"), (std::u32string{U'a', U'\uFFFD'}));
    EXPECT_EQ(utf8(U'\u2212'), "\u2212");
    // A surrogate is no scalar value and has no UTF-8 form.
    EXPECT_EQ(utf8(char32_t{0xD800}), "\uFFFD");
    EXPECT_EQ(characterName(U'\u2009'), "THIN SPACE");
    EXPECT_EQ(characterName(U'a'), "LATIN SMALL LETTER A");
    EXPECT_EQ(characterName(U'\n'), std::nullopt);  // control characters have no name
    // U+E000 is a private use character, which Unicode leaves unnamed.
    EXPECT_EQ(characterName(char32_t{0xE000}), std::nullopt);
    EXPECT_EQ(characterNamed("minus sign"), U'\u2212');
    EXPECT_EQ(characterNamed("NO SUCH CHARACTER"), std::nullopt);
    EXPECT_TRUE(isValidScalar(0x10FFFF));
    EXPECT_FALSE(isValidScalar(0x110000));
    EXPECT_FALSE(isValidScalar(0xDFFF));
}

TEST(Unicode, Properties) {
    EXPECT_EQ(generalCategory(U'A'), "Lu");
    EXPECT_EQ(generalCategory(U'\u0663'), "Nd");
    EXPECT_EQ(generalCategory(U'\u2007'), "Zs");
    EXPECT_TRUE(isDecimalDigit(U'\u0663'));
    EXPECT_EQ(decimalDigitValue(U'\u0663'), 3);
    EXPECT_FALSE(isDecimalDigit(U'\u00B2'));  // superscript two is no decimal digit
    EXPECT_TRUE(isWhitespace(U'\u00A0'));
    EXPECT_TRUE(isWhitespace(U'\t'));
    // The zero width space is a format character without the White_Space property, despite its
    // name.
    EXPECT_FALSE(isWhitespace(U'\u200B'));
    EXPECT_TRUE(isNewline(U'\u2028'));
    EXPECT_TRUE(isControl(U'\r'));
    EXPECT_EQ(scriptCode(U'\u0627'), "Arab");
    EXPECT_TRUE(isUppercase(U'\u00C9'));
    EXPECT_TRUE(isLowercase(U'\u00E9'));
    EXPECT_TRUE(isLetter(U'\u00E9'));
}

TEST(Unicode, CaseMappingFollowsTheLocale) {
    // In Turkish, "i" pairs with the dotted capital U+0130; in English, the same letter gives a
    // plain "I".
    EXPECT_EQ(uppercased("istanbul", Locale("tr_TR")), "\u0130STANBUL");
    EXPECT_EQ(uppercased("istanbul", Locale("en_US")), "ISTANBUL");
    // Case mapping may change the length: one sharp s becomes two letters.
    EXPECT_EQ(uppercased("stra\u00DFe", Locale("de_DE")), "STRASSE");
    EXPECT_EQ(lowercased("\u0130", Locale("tr_TR")), "i");
    EXPECT_EQ(capitalized("hello world", Locale("en_US")), "Hello World");
}

}  // namespace
}  // namespace kn::unicode

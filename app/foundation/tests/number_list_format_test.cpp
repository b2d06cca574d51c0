/*
 * Checks how free text is read as a list of numbers and how numbers are written back as text. The
 * locale decides which character is the decimal separator, so the reading and writing tests set
 * one with ScopedLocaleOverride first and the expected values hold only under it. Reading yields
 * tokens, a value plus the character range it came from, while decimals and integers give just the
 * values. The shared formats are reached through accessors such as decimalList and integerList,
 * and a format can also be built directly with its own delimiter.
 */
#include "app/foundation/number_list_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kn {
namespace {

struct ReadCase {
    const char* text;
    std::vector<double> values;
};

// The override lives until this function returns, so the whole table is read under one locale.
// Values are compared exactly, with no tolerance, and a failure prints the locale and the text
// that was read.
void expectReads(const char* locale, const std::vector<ReadCase>& cases) {
    ScopedLocaleOverride scoped(locale);
    for (const auto& c : cases) EXPECT_EQ(NumberListFormat::decimalList().decimals(c.text), c.values) << locale << " «" << c.text << "»";
}

TEST(NumberListFormat, ReadsWithADecimalPoint) {
    // With a decimal point the comma is a grouping mark when digits follow it directly, so "1,5"
    // is 15, while in "1, 5" the space ends the first number. A minus counts only when it touches
    // the number: "3-4" gives 3 and -4, but "- 2" gives 2. A second point starts a new number,
    // which is how "1.2.3" becomes 1.2 and 0.3.
    expectReads("en_US", {
                             {"12, 14, 18", {12, 14, 18}},
                             {"12 14 18", {12, 14, 18}},
                             {"12;14;18", {12, 14, 18}},
                             {"12 and 14 then 18", {12, 14, 18}},
                             {"1,5", {15}},
                             {"1, 5", {1, 5}},
                             {"1,000.25", {1000.25}},
                             {"3-4", {3, -4}},
                             {"\u22122", {-2}},
                             {"- 2", {2}},
                             {"5.", {5}},
                             {".5", {0.5}},
                             {"-.5", {-0.5}},
                             {".", {}},
                             {"-", {}},
                             {"", {}},
                             {"1.2.3", {1.2, 0.3}},
                             {"1e5", {1, 5}},
                             {"1.5,2", {1.5, 2}},
                             {"\u0661\u0662", {}},  // only ASCII digits count
                         });
}

TEST(NumberListFormat, ReadsWithADecimalComma) {
    // A point may still be the decimal separator here, depending on the text: "1.5" is 1.5, but in
    // "1.000,5" the comma is the decimal and the point only groups. A space never groups, so "1
    // 000,5" splits into 1 and 000,5, which is 0.5.
    expectReads("de_DE", {
                             {"1,5 2,5", {1.5, 2.5}},
                             {"1,5; 2,5", {1.5, 2.5}},
                             {"1.5, 2.5", {1.5, 2.5}},
                             {"1.000,5", {1000.5}},
                             {"1 000,5", {1, 0.5}},
                             {"12", {12}},
                             {"1.5", {1.5}},
                         });
}

TEST(NumberListFormat, ReadsWithAnotherDecimalSeparator) {
    expectReads("ar_EG", {
                             {"1\u066B5", {1.5}},
                             {"1.5", {1.5}},
                         });
}

TEST(NumberListFormat, SeparatorsAndTokenRanges) {
    ScopedLocaleOverride german("de_DE");
    const auto& format = NumberListFormat::decimalList();
    EXPECT_EQ(format.decimalSeparator(), ",");
    // The separators are worked out for the given text, not taken from the locale alone. Here the
    // commas are followed by a space and the points sit between digits, so the point becomes the
    // decimal separator even in German.
    EXPECT_EQ(format.separators("1.5, 2.5"), (NumberListFormat::Separators{".", {","}}));
    EXPECT_EQ(format.separators("1,5"), (NumberListFormat::Separators{",", {"."}}));
    // The format reference was taken under the German locale, yet the reads below follow English:
    // "1,000" is 1000. The locale is therefore looked up at the time of the call, not stored when
    // the format is obtained.
    ScopedLocaleOverride english("en_US");
    // Ranges count characters, not bytes: "é" and the minus sign are one character each.
    EXPECT_EQ(format.tokens("\u00E9 5. \u22123"),
              (std::vector<NumberListToken>{{5, {2, 4}}, {-3, {5, 7}}}));
    // The range covers the grouping comma too, five characters for a value with four digits, so
    // replacing the range replaces the number as typed.
    EXPECT_EQ(format.tokens("1,000"), (std::vector<NumberListToken>{{1000, {0, 5}}}));
}

TEST(NumberListFormat, IntegersRoundAndClamp) {
    ScopedLocaleOverride english("en_US");
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Rounding to even would give 2
    // and -2.
    EXPECT_EQ(NumberListFormat::integerList().integers("2.5 3.5 -2.5"), (std::vector<int64_t>{3, 4, -3}));
    std::string huge(400, '9');
    // Digits beyond the range of a double are no number, and no part of them is read as one.
    auto values = NumberListFormat::integerList().integers(huge + " -" + huge + " 99999999999999999999 7");
    // The twenty nines fit a double but not 64 bits, so they clamp to INT64_MAX, while both
    // 400-digit numbers vanish without leaving a token.
    EXPECT_EQ(values, (std::vector<int64_t>{INT64_MAX, 7}));
    // Too small is treated differently from too large: a fraction below the smallest double reads
    // as 0 and stays in the list.
    EXPECT_EQ(NumberListFormat::decimalList().decimals(huge + " 2.5 0." + std::string(400, '0') + "1"),
              (std::vector<double>{2.5, 0}));
    EXPECT_EQ(NumberListFormat::integerList().string(HUGE_VAL), "9223372036854775807");
}

TEST(NumberListFormat, Writing) {
    ScopedLocaleOverride english("en_US");
    EXPECT_EQ(NumberListFormat::integerList().stringFromIntegers({12, 14, 18}), "12\u200714\u200718");
    // Two fraction digits at most, with trailing zeros left out: 3.14159 becomes 3.14 and 2 stays
    // 2.
    EXPECT_EQ(NumberListFormat::decimalList().string(std::vector<double>{1.5, 2, 3.14159}), "1.5\u20072\u20073.14");
    EXPECT_EQ(NumberListFormat::decimalList().string(std::vector<double>{}), "");
    EXPECT_EQ(NumberListFormat::integerList().string(2.5), "3");
    EXPECT_EQ(NumberListFormat::decimals(3).string(3.14159), "3.142");
    ScopedLocaleOverride german("de_DE");
    EXPECT_EQ(NumberListFormat::decimalList().string(std::vector<double>{1.5, 2}), "1,5\u20072");
    // A null formatter is accepted for integers, and the delimiter given here replaces the figure
    // space.
    NumberListFormat custom(NumberListFormat::Numbers::integers, nullptr, ", ");
    EXPECT_EQ(custom.stringFromIntegers({1, 2}), "1, 2");
}

TEST(NumberListFormat, TokensAtACaretOrSelection) {
    ScopedLocaleOverride english("en_US");
    const auto& format = NumberListFormat::decimalList();
    // An empty range selects nothing here, even with the caret inside 20. The selection 1 to 4
    // below touches 10 and 20 only in part, and both come back whole.
    EXPECT_TRUE(format.tokens("10 20 30", CharacterRange{4, 4}).empty());
    EXPECT_EQ(format.tokens("10 20 30", CharacterRange{1, 4}),
              (std::vector<NumberListToken>{{10, {0, 2}}, {20, {3, 5}}}));
    // Unlike tokens, token accepts a caret: 4 lies inside 20, and 8 is the end of the text, right
    // after 30.
    EXPECT_EQ(format.token("10 20 30", CharacterRange{4, 4})->value, 20);
    EXPECT_EQ(format.token("10 20 30", CharacterRange{8, 8})->value, 30);
    // The caret is one character away from both numbers, 10 ending at 2 and 20 starting at 4, and
    // the earlier one wins.
    EXPECT_EQ(format.token("10  20", CharacterRange{3, 3})->value, 10);
    EXPECT_EQ(format.token("no numbers", CharacterRange{0, 0}), std::nullopt);
}

TEST(NumberListToken, EqualityAndHashing) {
    // 0.0 and -0.0 compare equal but have different bits, so a hash over the raw bytes would break
    // the rule that equal tokens hash alike.
    NumberListToken a{0.0, {1, 2}}, b{-0.0, {1, 2}}, c{0.0, {1, 3}};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<NumberListToken>{}(a), std::hash<NumberListToken>{}(b));
    EXPECT_FALSE(a == c);
}

}  // namespace
}  // namespace kn

/*
 * Checks the text helpers: reading code points and their names, indenting, trimming, cutting,
 * making file names, and packing short ASCII tags into integers. Strings are UTF-8, but the
 * helpers measure them in different units, namely bytes, code points, UTF-16 units or grapheme
 * clusters, and many cases exist to tell these apart. Non-ASCII input is mostly spelled as byte
 * escapes so that its length can be seen. File names bring several parts together: the disallowed
 * character set, replacement, trimming and two length limits.
 */
#include <gtest/gtest.h>

#include "app/foundation/data_extensions.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/foundation/string_extensions.hpp"

namespace kn {
namespace {

TEST(StringExtensions, CodePointsAndNames) {
    EXPECT_EQ(string::firstUnicodeScalar(""), std::nullopt);
    EXPECT_EQ(string::firstUnicodeScalar("\xF0\x9F\x98\x80x"), U'\U0001F600');
    EXPECT_EQ(string::firstScalarName("A"), "LATIN CAPITAL LETTER A");
    EXPECT_EQ(string::firstScalarName("\xE2\x80\x89"), "THIN SPACE");
    EXPECT_EQ(string::firstScalarName(""), "");
    // The string is built with a length because a literal holding only a zero byte would convert
    // to an empty string and repeat the case above.
    EXPECT_EQ(string::firstScalarName(std::string(1, '\0')), "") << "control characters have no name";
    EXPECT_EQ(string::firstScalarName("\xEF\xBF\xBF"), "") << "a noncharacter has no name";
}

TEST(StringExtensions, UpperHexDigits) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Only ASCII 0 to 9 and A to F count. The last case is the fullwidth letter A, U+FF21, which
    // looks like a hex digit but is not one.
    for (const Case& c : {Case{"0041", true}, Case{"F3", true}, Case{"f3", false}, Case{"", false},
                          Case{"G", false}, Case{"\xEF\xBC\xA1", false}}) {
        EXPECT_EQ(string::startsWithUpperHexDigit(c.text), c.expected) << c.text;
    }
    EXPECT_TRUE(unicode_scalar::isUpperHexDigit(U'9'));
    EXPECT_FALSE(unicode_scalar::isUpperHexDigit(U'a'));
}

TEST(StringExtensions, Indented) {
    // Empty lines are dropped, including the one after the final break, so two lines remain. Text
    // without any line content still yields one indent, as the next two cases show.
    EXPECT_EQ(string::indented("a\n\nb\n", 1), "\ta\n\tb");
    EXPECT_EQ(string::indented("", 2), "\t\t");
    EXPECT_EQ(string::indented("\n\n", 1), "\t");
    EXPECT_EQ(string::indented("x", 0), "x");
    EXPECT_EQ(string::indented("a\r\nb\nc", 1), "\ta\r\nb\n\tc") << "CR LF is one character and does not split";
}

TEST(StringExtensions, SmallTextOperations) {
    // Spaces are replaced one for one, so a double space stays two characters wide.
    EXPECT_EQ(string::replacingSpacesWithNoBreakSpaces("a b  c"),
              "a" + string::noBreakSpace + "b" + string::noBreakSpace + string::noBreakSpace + "c");
    // Counted in UTF-16 units, not bytes: one for "a", one for "é" and two for the emoji make 4,
    // though the text is 7 bytes long.
    EXPECT_EQ(string::fullUTF16Range("a\xC3\xA9\xF0\x9F\x98\x80"), (string::Utf16Range{0, 4}));
    EXPECT_EQ(string::fullUTF16Range(""), (string::Utf16Range{0, 0}));
    auto isDigit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    // Empty text passes any test, so a caller that needs at least one digit must check for
    // emptiness as well.
    EXPECT_TRUE(string::consists("", isDigit));
    EXPECT_TRUE(string::consists("123", isDigit));
    EXPECT_FALSE(string::consists("12a", isDigit));
    EXPECT_EQ(string::prefixed("b", "a"), "ab");
    EXPECT_EQ(string::suffixed("a", "b"), "ab");
    EXPECT_EQ(string::removingPrefix("Book.ufo", "Book"), ".ufo");
    // A prefix that is longer than the text does not match, and the text comes back unchanged.
    EXPECT_EQ(string::removingPrefix("Book", "Books"), "Book");
    EXPECT_EQ(string::removingSuffix("Book.ufo", ".ufo"), "Book");
    EXPECT_EQ(string::removingSuffix("ufo", "x.ufo"), "ufo");
    // Characters are grapheme clusters: "e" with a combining acute accent is one.
    EXPECT_EQ(string::leadingCharacters("e\xCC\x81" "abc", 2), "e\xCC\x81" "a");
    EXPECT_EQ(string::leadingCharacters("ab", 5), "ab");
    EXPECT_EQ(string::leadingCharacters("ab", 0), "");
    // A negative count is treated like zero.
    EXPECT_EQ(string::leadingCharacters("ab", -3), "");
}

TEST(StringExtensions, SanitizedFileName) {
    struct Case {
        std::string text;
        std::string separator;
        std::optional<std::string> expected;
    };
    // Disallowed characters are replaced first and the ends trimmed afterwards. With an empty
    // separator " :: " shrinks to blanks and then to nothing, which gives no name. The results "."
    // and ".." are refused as well, since they stand for directories, but "..-x" is an ordinary
    // name. The separator is inserted as given, even if it holds a colon.
    const Case cases[] = {
        {"Proof: A/B", "-", "Proof- A-B"},
        {" :: ", "", std::nullopt},
        {" Name \xE2\x80\x83", "-", "Name"},
        {"\t Name", "-", "- Name"},  // a tab is a control character: replaced before trimming
        {"line\nbreak\x07" "bell", "_", "line_break_bell"},
        {"zero\xE2\x80\x8Bwidth", "", "zerowidth"},  // a format character (Cf)
        {".", "-", std::nullopt},
        {"..", "-", std::nullopt},
        {" .. ", "-", std::nullopt},
        {"../x", "-", "..-x"},
        {"a:b", "::", "a::b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(string::sanitizedFileName(c.text, c.separator), c.expected) << c.text;
    }
}

TEST(StringExtensions, SanitizedFileNameIsCutToOneHundredCharactersAnd255Bytes) {
    EXPECT_EQ(string::sanitizedFileName(std::string(150, 'x'), "-"), std::string(100, 'x'));
    // 100 three-byte characters are 300 bytes: cut to 85 whole characters (255 bytes).
    std::string wide;
    for (int i = 0; i < 100; ++i) wide += "\xE2\x82\xAC";  // EURO SIGN
    auto cut = string::sanitizedFileName(wide, "-");
    // The value is dereferenced below, so the test has to stop here if there is none.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 255u);
    EXPECT_EQ(*cut, wide.substr(0, 255));
    // Four-byte characters never split: 63 of them (252 bytes).
    std::string emoji;
    // Eighty characters stay under the limit of one hundred, so only the byte limit can cut this
    // text.
    for (int i = 0; i < 80; ++i) emoji += "\xF0\x9F\x98\x80";
    EXPECT_EQ(string::sanitizedFileName(emoji, "-")->size(), 252u);
    // Combining marks stay with their letter when the bytes run out.
    std::string accented;
    for (int i = 0; i < 90; ++i) accented += "e\xCC\x81\xCC\x81";  // 5 bytes a character
    // 255 bytes hold exactly 51 characters of 5 bytes.
    EXPECT_EQ(string::sanitizedFileName(accented, "-")->size(), 255u);
}

TEST(StringExtensions, TrimmingBlanksKeepsLineBreaks) {
    // Trimming stops at the first character that is not a blank, and a line break is not one: " \n
    // Name" loses only its first space.
    const std::pair<const char*, const char*> cases[] = {
        {"  Waterfall\t", "Waterfall"},
        {"\xC2\xA0\xE2\x80\x83Name\xE3\x80\x80", "Name"},  // no-break, em and ideographic spaces
        {"Two  words", "Two  words"},
        {"\nName\n", "\nName\n"},
        {" \n Name", "\n Name"},
        {" \t ", ""},
        {"", ""},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(string::trimmingBlanks(text), trimmed) << text;
}

TEST(StringExtensions, AsciiTagValue) {
    // The first character lands in the highest byte: "wght" is 0x77676874, or 2003265652.
    EXPECT_EQ(string::asciiTagValue("wght"), 2003265652);
    EXPECT_EQ(string::asciiTagValue("A"), 0x41);
    // Eight ASCII characters still fit a signed 64-bit value, because the top bit of an ASCII byte
    // is clear.
    EXPECT_EQ(string::asciiTagValue("abcdefgh"), 0x6162636465666768);
    EXPECT_EQ(string::asciiTagValue(""), std::nullopt);
    EXPECT_EQ(string::asciiTagValue("w\xC3\xA9ght"), std::nullopt);
    EXPECT_EQ(string::asciiTagValue("abcdefghi"), std::nullopt);
    // The explicit length of 9 keeps the leading zero byte, which a plain literal would turn into
    // an empty string.
    EXPECT_EQ(string::asciiTagValue(std::string("\0abcdefgh", 9)), 0x6162636465666768) << "leading zero bytes fit";
}

TEST(DataExtensions, HexByteStrings) {
    const uint8_t bytes[] = {0x00, 0xAB, 0x0A, 0xFF};
    // Digits are lower case here, whereas integer::hexByteString writes upper case.
    EXPECT_EQ(data::hexByteStrings(std::span<const uint8_t>(bytes)), (std::vector<std::string>{"00", "ab", "0a", "ff"}));
    EXPECT_TRUE(data::hexByteStrings(std::string_view()).empty());
}

TEST(CharacterSet, FileNameDisallowed) {
    // Beyond the separators and control characters this covers line and format characters, a
    // noncharacter (U+FFFE) and an unassigned code point (U+0378).
    for (char32_t c : {U':', U'/', U'\n', U'\r', U'\u2028', U'\u0085', U'\0', U'\x7F', U'\u200D', U'\uFFFE',
                       U'\U000E0001', U'\u0378'}) {
        EXPECT_TRUE(character_set::isFileNameDisallowed(c)) << std::hex << static_cast<uint32_t>(c);
    }
    // The full stop is allowed as a character; sanitizedFileName refuses "." and ".." only as
    // whole names.
    for (char32_t c : {U'a', U' ', U'-', U'\u00E9', U'\u4E00', U'\u20AC', U'.'}) {
        EXPECT_FALSE(character_set::isFileNameDisallowed(c)) << std::hex << static_cast<uint32_t>(c);
    }
}

}  // namespace
}  // namespace kn

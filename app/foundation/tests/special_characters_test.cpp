/*
 * Checks that the string, character and scalar constants for each special character agree, and
 * that similar-looking ones differ. The rows are generated from the KN_SPECIAL_CHARACTERS list, so
 * a new entry there is tested without being added here. Properties that hold for each row are
 * checked in a loop, and a few names are compared with the Unicode ones.
 */
#include "app/foundation/special_characters.hpp"

#include <gtest/gtest.h>

#include "platform/native/core/unicode.hpp"

namespace kn {
namespace {

struct Row {
    // A reference, not a copy, so the string constant must outlive the row.
    const std::string& text;
    char32_t character;
    uint32_t scalar;
    const char* unicodeName;
};

TEST(SpecialCharacters, EveryFormOfEveryRowIsTheSameNamedCharacter) {
// One name is looked up in three namespaces, so a constant missing from any of them stops the
// build. The bytes argument is taken only because the list passes it.
#define KN_ROW(name, codePoint, bytes) Row{string::name, character::name, unicode_scalar::name, #name},
    const Row rows[] = {KN_SPECIAL_CHARACTERS(KN_ROW)};
#undef KN_ROW
    // Changes to the list must update this count, which catches an entry added or lost by
    // accident.
    ASSERT_EQ(std::size(rows), 30u);
    for (const auto& row : rows) {
        EXPECT_EQ(unicode::graphemeCount(row.text), 1u) << row.unicodeName;
        EXPECT_EQ(unicode::codePoints(row.text), std::u32string(1, row.character)) << row.unicodeName;
        EXPECT_EQ(row.scalar, static_cast<uint32_t>(row.character));
        // UTF-8 lengths for code points up to U+FFFF; a character above that takes four bytes and
        // would need another step here.
        size_t expectedBytes = row.scalar < 0x80 ? 1 : row.scalar < 0x800 ? 2 : 3;
        EXPECT_EQ(row.text.size(), expectedBytes) << row.unicodeName;
    }
    // Spot checks against the Unicode names.
    EXPECT_EQ(unicode::characterName(character::thinSpace), "THIN SPACE");
    EXPECT_EQ(unicode::characterName(character::modifierLetterColon), "MODIFIER LETTER COLON");
    EXPECT_EQ(unicode::characterName(character::zeroWidthNoBreakSpace), "ZERO WIDTH NO-BREAK SPACE");
    EXPECT_EQ(unicode::characterName(character::doublePrime), "DOUBLE PRIME");
}

TEST(SpecialCharacters, LookAlikesStayDistinct) {
    // Two spaces are two characters, so this constant could not pass the one-character check on
    // the rows above.
    EXPECT_EQ(string::doubleSpace, string::space + string::space);
    EXPECT_EQ(unicode::graphemeCount(string::doubleSpace), 2u);
    EXPECT_NE(string::minusSign, string::hyphenMinus);
    EXPECT_NE(string::noBreakSpace, string::narrowNoBreakSpace);
    EXPECT_NE(string::narrowNoBreakSpace, string::figureSpace);
    for (const std::string* invisible : {&string::zeroWidthJoiner, &string::zeroWidthNonJoiner,
                                         &string::zeroWidthSpace, &string::zeroWidthNoBreakSpace}) {
        EXPECT_FALSE(invisible->empty());
    }
}

}  // namespace
}  // namespace kn

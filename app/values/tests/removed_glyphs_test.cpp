/*
 * Checks the text form of the removed glyphs, their JSON form, and the two guards against repeats:
 * decoding throws on a repeated element, while insert silently skips it.
 */
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/values/removed_glyphs.hpp"

namespace kn {
namespace {

RemovedGlyphs decodeRemoved(const std::string& json) { return sharedJSONDecoder().decode<RemovedGlyphs>(json); }

TEST(RemovedGlyphs, TextFormListsCountsAndEntries) {
    const auto empty = decodeRemoved(
        R"({"missingGlyphs": [], "missingCharacters": [], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []})");
    EXPECT_EQ(empty.debugDescription(), "no glyphs removed");
    // Characters are stored as decimal numbers and printed in hex: 65 gives 41 and 8364 gives
    // 20AC. The lists without entries show just their count of 0.
    const auto characters = decodeRemoved(
        R"({"missingGlyphs": [], "missingCharacters": [65, 8364], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []})");
    EXPECT_EQ(characters.debugDescription(),
              "missing glyphs:\t\t 0\nmissing characters:\t 2\n\t\t41 20AC\nempty glyphs:\t\t 0\nempty characters:\t 0");
    // "b.alt" stands before "a" to show that file order is kept, not sorted, in the text and in
    // the JSON written back. The 9 is padded to "09".
    const auto all = decodeRemoved(
        R"({"missingGlyphs": ["b.alt", "a"], "missingCharacters": [], "invalidlyEmptyGlyphs": ["space.x"], "invalidlyEmptyCharacters": [9]})");
    EXPECT_EQ(all.debugDescription(),
              "missing glyphs:\t\t 2\n\t\tb.alt a\nmissing characters:\t 0\nempty glyphs:\t\t 1\n\t\tspace.x\n"
              "empty characters:\t 1\n\t\t09");
    EXPECT_EQ(sharedJSONEncoder().encode(all),
              R"({"missingGlyphs":["b.alt","a"],"missingCharacters":[],"invalidlyEmptyGlyphs":["space.x"],"invalidlyEmptyCharacters":[9]})");
}

TEST(RemovedGlyphs, RequiresAllKeysAndUniqueElements) {
    // In turn: the fourth key is absent, "a" is given twice, and a text stands where a number is
    // expected.
    for (const char* json : {
             R"({"missingGlyphs": [], "missingCharacters": [], "invalidlyEmptyGlyphs": []})",
             R"({"missingGlyphs": ["a", "a"], "missingCharacters": [], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []})",
             R"({"missingGlyphs": [], "missingCharacters": ["A"], "invalidlyEmptyGlyphs": [], "invalidlyEmptyCharacters": []})",
         }) {
        EXPECT_THROW(decodeRemoved(json), DecodingError) << json;
    }
    RemovedGlyphs removed;
    RemovedGlyphs::insert(removed.missingGlyphs, "b");
    RemovedGlyphs::insert(removed.missingGlyphs, "a");
    // The second "b" is ignored, so "b" keeps its first place.
    RemovedGlyphs::insert(removed.missingGlyphs, "b");
    EXPECT_EQ(removed.missingGlyphs, (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace kn

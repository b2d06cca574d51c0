/*
 * Checks the map that ties glyph indexes, glyph names and Unicode characters together, along with
 * the ordered name table beneath it and the rules for glyph names. Tests either build a map from a
 * fixture font or hand a ready ordered table to the constructor, then query it in several
 * directions. An entry's position in the table is its glyph index, so many expectations rest on
 * the order of names. Building can print notes about odd fonts, so output is captured, and
 * compared where it matters. The last test checks whole fonts against what the font object reports
 * glyph by glyph.
 */
#include "app/typography/glyph_character_map.hpp"

#include <gtest/gtest.h>

#include "app/typography/glyph_name_rules.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using GC = GlyphCharacter;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Size 1000 is just a fixed choice; maps built from the same font at different sizes are equal.
// The name has to be that of a readable fixture, since the file is dereferenced after the check.
Font fontAt1000(const std::string& name) {
    auto file = FontFile::open(test::fixturePath(name));
    EXPECT_TRUE(file);
    return *file->font(0, 1000);
}

// Drops what the build prints. A test that compares the output calls fromFont itself, because
// gtest does not allow one stdout capture inside another.
GlyphCharacterMap mapOf(const Font& font) {
    CaptureStdout();
    auto map = GlyphCharacterMap::fromFont(font);
    GetCapturedStdout();
    EXPECT_TRUE(map);
    return *map;
}

TEST(GlyphCharacterMapTest, CleansSpaceAndColonAndFindsCombos) {
    const GlyphCharacterMap map = mapOf(fontAt1000("kn-glyphmap-combos.ttf"));
    EXPECT_EQ(map.glyphCount(), 13);
    EXPECT_EQ(map.glyphNames().size(), 13u);
    // Of the characters the font maps to its space glyph, the space and the no-break space remain;
    // tabs, line feeds and the line and paragraph separators are taken away. The colon glyph loses
    // U+A789 in the same way.
    EXPECT_EQ(map.charactersForGlyphNamed("space"), (std::vector<char32_t>{0x20, 0xA0}));
    for (char32_t c : {0x09, 0x0A, 0x2028, 0x2029, 0xA789}) EXPECT_FALSE(map.glyphNameFor(c)) << unsigned(c);
    EXPECT_EQ(map.glyphNameFor(0x0D), "CR");  // a line break with a glyph of its own keeps it
    EXPECT_EQ(map.glyphNameFor(0xA0), "space");
    // The character set has to be sorted for binary_search. It still lists the characters taken
    // from the space and colon glyphs, so finding a character here does not mean that a glyph can
    // be looked up for it.
    EXPECT_TRUE(std::binary_search(map.characterSet().begin(), map.characterSet().end(), U'\t'));
    EXPECT_TRUE(std::binary_search(map.characterSet().begin(), map.characterSet().end(), U'\uA789'));
    // A combo is a glyph with more than one character; here those are space and A. What was
    // cleaned away is missing from the reverse table too, as the tab shows.
    EXPECT_EQ(map.characterCombosByGlyphName().size(), 2u);
    EXPECT_EQ(map.characterCombosByGlyphName().at("A"), (std::vector<char32_t>{0x41, 0x391}));
    EXPECT_EQ(map.characterComboGlyphNamesByCharacter().at(0xA0), "space");
    EXPECT_EQ(map.characterComboGlyphNamesByCharacter().count(0x09), 0u);
    EXPECT_EQ(map.charactersForGlyphNamed("colon"), (std::vector<char32_t>{0x3A}));
}

TEST(GlyphCharacterMapTest, GlyphCharactersOfEveryGlyph) {
    const GlyphCharacterMap map = mapOf(fontAt1000("kn-glyphmap-combos.ttf"));
    // A glyph without characters gets an associated one from the start of its name: a.sc and
    // a.sc.ss01 give a, f_i gives f and A-cy gives A. Neither .notdef nor ornament yields a
    // character, so they stay plain unencoded glyphs.
    const std::vector<std::pair<std::string, GlyphCharacter>> expected{
        {".notdef", GC::unencodedGlyph(".notdef")},
        {"space", GC::characterCombo({0x20, 0xA0})},
        {"A", GC::characterCombo({0x41, 0x391})},
        {"colon", GC::character(0x3A)},
        {"a", GC::character(0x61)},
        {"a.sc", GC::unencodedGlyphWithAssociatedCharacter("a.sc", 0x61)},
        {"f_i", GC::unencodedGlyphWithAssociatedCharacter("f_i", 0x66)},
        {"A-cy", GC::unencodedGlyphWithAssociatedCharacter("A-cy", 0x41)},
        {"CR", GC::character(0x0D)},
        {"smile", GC::character(0x1F600)},
        {"a.sc.ss01", GC::unencodedGlyphWithAssociatedCharacter("a.sc.ss01", 0x61)},
        {"ornament", GC::unencodedGlyph("ornament")},
    };
    // Goes from a name to its glyph character and back to index and name. The way back works
    // because no two glyphs of the font share a glyph character.
    for (const auto& [name, glyphCharacter] : expected) {
        EXPECT_EQ(map.glyphCharacterForGlyphNamed(name), glyphCharacter) << name;
        EXPECT_EQ(map.glyphForGlyphCharacter(glyphCharacter), map.glyphNamed(name)) << name;
        EXPECT_EQ(map.glyphNameForGlyphCharacter(glyphCharacter), name) << name;
    }
}

TEST(GlyphCharacterMapTest, Lookups) {
    const GlyphCharacterMap map = mapOf(fontAt1000("kn-glyphmap-combos.ttf"));
    EXPECT_EQ(map.glyphNamed("A"), GlyphID(2));
    EXPECT_EQ(map.glyphFor(0x391), GlyphID(2));
    EXPECT_EQ(map.glyphFor(0x1F600), GlyphID(10));
    EXPECT_FALSE(map.glyphNamed("B"));
    EXPECT_FALSE(map.glyphFor(0x42));
    EXPECT_EQ(map.glyphNameAt(0), ".notdef");
    EXPECT_EQ(map.glyphNameForGlyph(12), "ornament");
    // Valid indexes run from 0 to 12. The index is signed, so a negative one can be passed and
    // gives no value, just as one past the end does.
    EXPECT_FALSE(map.glyphNameAt(13));
    EXPECT_FALSE(map.glyphNameAt(-1));
    EXPECT_FALSE(map.glyphCharacterAt(13));
    EXPECT_EQ(map.glyphCharacterAt(3), GC::character(0x3A));
    EXPECT_EQ(map.glyphCharacterFor(0xA0), GC::characterCombo({0x20, 0xA0}));
    EXPECT_FALSE(map.charactersForGlyphNamed("B"));
    // A known glyph without characters gives an empty list, whereas the unknown name above gives
    // no value at all.
    EXPECT_EQ(map.charactersForGlyphNamed("a.sc"), std::vector<char32_t>{});
    EXPECT_TRUE(map.containsGlyph(12));
    EXPECT_FALSE(map.containsGlyph(13));

    // Both lookups go through the same complaint, so its line is expected twice.
    CaptureStdout();
    EXPECT_FALSE(map.glyphForGlyphCharacter(GC::characterCombo({})));
    EXPECT_FALSE(map.glyphNameForGlyphCharacter(GC::characterCombo({})));
    EXPECT_EQ(GetCapturedStdout(), "⚠️ Encountered a character combo with no characters. Should not be possible\n"
                                   "⚠️ Encountered a character combo with no characters. Should not be possible\n");
}

TEST(GlyphCharacterMapTest, MapsOfOneFontAreEqual) {
    const Font font = fontAt1000("kn-glyphmap-combos.ttf");
    const GlyphCharacterMap a = mapOf(font);
    // The other size shows that the comparison looks at names and characters, not at the font the
    // map came from.
    const GlyphCharacterMap b = mapOf(font.withSize(12));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, mapOf(fontAt1000("kn-glyphmap-duplicates.ttf")));
}

TEST(GlyphCharacterMapTest, RepeatedNamesInTheFontGetUnusedSuffixes) {
    CaptureStdout();
    auto map = GlyphCharacterMap::fromFont(fontAt1000("kn-glyphmap-duplicates.ttf"));
    const std::string output = GetCapturedStdout();
    ASSERT_TRUE(map);
    // The font names its glyphs .notdef, a, a, a.001, a, space, b: the second a cannot be a.001.
    EXPECT_EQ(map->glyphNames(), (std::vector<std::string>{".notdef", "a", "a.002", "a.001", "a.003", "space", "b"}));
    // Renaming moves no glyph: b is still the seventh entry, found at index 6 by name and by
    // character.
    EXPECT_EQ(map->glyphNamed("b"), GlyphID(6));
    EXPECT_EQ(map->glyphFor(U'b'), GlyphID(6));
    // The suffix is treated like any other ending after a dot, so the renamed glyph is associated
    // with the letter a.
    EXPECT_EQ(map->glyphCharacterForGlyphNamed("a.002"), GC::unencodedGlyphWithAssociatedCharacter("a.002", U'a'));
    // The count in the message is the number of earlier appearances. For the second a the suffix
    // .001 is already the name of another glyph, so it gets .002, and the third gets .003.
    EXPECT_EQ(output,
              "\t Duplicate glyph name: a has appeared 1 times. Appending a number suffix...\n\t\t\t\t a.002\n"
              "\t Duplicate glyph name: a has appeared 2 times. Appending a number suffix...\n\t\t\t\t a.003\n");
}

TEST(GlyphCharacterMapTest, UniqueGlyphNames) {
    // Names the list already contains are reserved, even when they come later: in a, a, a.001 the
    // second a skips .001 and becomes a.002. In the third case .001 and .002 are both taken, so
    // the repeats become a.003 and a.004.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases{
        {{".notdef", "a", "a", "a"}, {".notdef", "a", "a.001", "a.002"}},
        {{"a", "a", "a.001"}, {"a", "a.002", "a.001"}},
        {{"a", "a.001", "a", "a.002", "a"}, {"a", "a.001", "a.003", "a.002", "a.004"}},
        {{"b", "c"}, {"b", "c"}},
        // Canonically equivalent names are the same name.
        {{"\u00E9", "e\u0301"}, {"\u00E9", "e\u0301.001"}},
        {{}, {}},
    };
    for (const auto& [names, expected] : cases) {
        CaptureStdout();
        EXPECT_EQ(uniqueGlyphNames(names), expected);
        GetCapturedStdout();
    }
}

TEST(GlyphCharacterMapTest, GlyphsWithoutNames) {
    CaptureStdout();
    auto map = GlyphCharacterMap::fromFont(fontAt1000("kn-no-glyph-names.ttf"));
    const std::string output = GetCapturedStdout();
    ASSERT_TRUE(map);
    // A glyph without a name gets one made from its index. The expected output has a single line
    // for glyph 0, although later glyphs lack names as well.
    EXPECT_EQ(map->glyphNameAt(7), "glyph.number.7");
    EXPECT_EQ(output, "When iterating through the glyph indexes known to be in the font, none should be missing a "
                      "glyph name. But glyph index 0 has no name.\n");
}

TEST(GlyphCharacterMapTest, SuppliedNames) {
    const Font font = fontAt1000("kn-glyphmap-duplicates.ttf");
    CaptureStdout();
    // Supplied names replace those of the font but go through the same step that makes them
    // unique, hence y.001. There has to be one for each of the 7 glyphs; lists of 2 and 8 are
    // refused. Characters still come from the font, so the letter a leads to the new name x.
    auto map = GlyphCharacterMap::fromFont(font, std::vector<std::string>{".notdef", "x", "y", "y", "z", "sp", "q"});
    EXPECT_FALSE(GlyphCharacterMap::fromFont(font, std::vector<std::string>{".notdef", "x"}));
    EXPECT_FALSE(GlyphCharacterMap::fromFont(font, std::vector<std::string>(8, "n")));
    GetCapturedStdout();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->glyphNames(), (std::vector<std::string>{".notdef", "x", "y", "y.001", "z", "sp", "q"}));
    EXPECT_EQ(map->glyphNameFor(U'a'), "x");
}

// Each function has its own way to show that it was stopped: the two that read a font return no
// value, while the one that makes the glyph characters returns an empty list.
TEST(GlyphCharacterMapTest, CancelledBuilds) {
    std::stop_source source;
    source.request_stop();
    const Font font = fontAt1000("kn-glyphmap-combos.ttf");
    EXPECT_FALSE(GlyphCharacterMap::fromFont(font, std::nullopt, source.get_token()));
    EXPECT_FALSE(font::glyphNames(font, source.get_token()));
    const CharactersPerGlyph perGlyph{{".notdef", {}}, {"a", {U'a'}}};
    EXPECT_TRUE(glyphCharactersPerGlyph(perGlyph, source.get_token()).empty());
    // The same input without a token gives one entry per glyph, so the empty list above is due to
    // the stop request.
    EXPECT_EQ(glyphCharactersPerGlyph(perGlyph).size(), 2u);
    // Cancelled while the glyph characters are made: the map without them.
    const GlyphCharacterMap map(perGlyph, source.get_token());
    // A constructor cannot return nothing, so the map keeps its names and count. An empty list
    // next to a count above zero is the sign of a cancelled build.
    EXPECT_EQ(map.glyphCount(), 2);
    EXPECT_TRUE(map.glyphCharactersPerGlyph().empty());
}

TEST(GlyphCharacterMapTest, FromAReadyOrderedMap) {
    // The entry .notdef is given last but moved to the front, because index 0 belongs to it. The
    // others keep their order, which makes A glyph 2.
    const GlyphCharacterMap map(CharactersPerGlyph{{"a", {U'a'}}, {"A", {U'A', U'\u0391'}}, {".notdef", {}}});
    EXPECT_EQ(map.glyphNames(), (std::vector<std::string>{".notdef", "a", "A"}));
    EXPECT_EQ(map.glyphCount(), 3);
    // The set is sorted by code point, not by glyph: 0x41, 0x61, 0x391.
    EXPECT_EQ(map.characterSet(), (std::vector<char32_t>{U'A', U'a', U'\u0391'}));
    EXPECT_EQ(map.glyphFor(U'\u0391'), GlyphID(2));
    EXPECT_EQ(map.characterCombosByGlyphName().at("A"), (std::vector<char32_t>{U'A', U'\u0391'}));

    // A missing .notdef is put in front, which moves a to index 1.
    const GlyphCharacterMap added(CharactersPerGlyph{{"a", {U'a'}}});
    EXPECT_EQ(added.glyphNames(), (std::vector<std::string>{".notdef", "a"}));

    // A table with no entries is the exception: it gets no .notdef and equals a default map.
    const GlyphCharacterMap empty{CharactersPerGlyph{}};
    EXPECT_EQ(empty.glyphCount(), 0);
    EXPECT_TRUE(empty.glyphNames().empty());
    EXPECT_TRUE(empty.characterSet().empty());
    EXPECT_EQ(empty, GlyphCharacterMap());
}

TEST(GlyphCharacterMapTest, NamesPastTheGlyphRangeGiveNoGlyph) {
    CharactersPerGlyph perGlyph;
    perGlyph.append(".notdef");
    // Gives each glyph a character of its own, from U+20001 up, so that the lookup by character
    // can be tried beyond the range as well.
    for (int i = 1; i < 65540; ++i) perGlyph.append("g" + std::to_string(i), {static_cast<char32_t>(0x20000 + i)});
    const GlyphCharacterMap map(std::move(perGlyph));
    EXPECT_EQ(map.glyphCount(), 65540);
    // GlyphID has 16 bits, so 65535 is the last index it can express. Cut down to 16 bits, 65536
    // would turn into 0 and name the wrong glyph, so lookups past the limit give no value.
    EXPECT_EQ(map.glyphNamed("g65535"), GlyphID(65535));
    EXPECT_FALSE(map.glyphNamed("g65536"));
    EXPECT_FALSE(map.glyphFor(0x20000 + 65539));
    // Lookup by position takes a wider integer and still reaches the last entry.
    EXPECT_EQ(map.glyphNameAt(65539), "g65539");
}

TEST(GlyphCharacterMapTest, NamesCompareByCanonicalEquivalence) {
    const GlyphCharacterMap map(CharactersPerGlyph{{".notdef", {}}, {"\u00E9", {U'\u00E9'}}});
    // The name was stored as the single character U+00E9 and is looked up as e followed by a
    // combining accent. Both lookups by name have to treat the two as one.
    EXPECT_EQ(map.glyphNamed("e\u0301"), GlyphID(1));
    EXPECT_EQ(map.glyphCharacterForGlyphNamed("e\u0301"), GC::character(U'\u00E9'));
}

// The name index keeps finding every entry, by any canonically equivalent spelling, as entries
// are added, removed and put first; a refused name is left with its caller.
TEST(CharactersPerGlyphTest, FindsNamesThroughChanges) {
    CharactersPerGlyph perGlyph;
    for (int i = 0; i < 100; ++i) perGlyph.append("g" + std::to_string(i));
    // The 100 names before it take positions 0 to 99, so this one gets 100.
    EXPECT_TRUE(perGlyph.append("e\u0301", {U'\u00E9'}));
    std::string repeated = "\u00E9";
    EXPECT_FALSE(perGlyph.appendName(repeated));
    EXPECT_EQ(repeated, "\u00E9");
    std::string fresh = "z";
    EXPECT_TRUE(perGlyph.appendName(fresh));
    // Removing g0 moves the entries after it down by one, and putting .notdef in front moves them
    // up again. So g1 is back at 1 and z at 101, but an index that was not updated in both steps
    // would fail below.
    EXPECT_TRUE(perGlyph.remove("g0"));
    EXPECT_TRUE(perGlyph.prepend(".notdef"));
    // A name that is there already is refused, and its entry stays where it is.
    EXPECT_FALSE(perGlyph.prepend("g5"));

    const std::vector<std::pair<std::string, std::optional<size_t>>> cases{
        {".notdef", 0}, {"g1", 1}, {"g99", 99}, {"\u00E9", 100}, {"e\u0301", 100}, {"z", 101}, {"g0", std::nullopt},
        {"g100", std::nullopt}, {"", std::nullopt}};
    for (const auto& [name, position] : cases) EXPECT_EQ(perGlyph.index(name), position) << name;
    // 100 numbered names, the accented one and z, less g0, plus .notdef.
    EXPECT_EQ(perGlyph.size(), 102u);
    // The entry keeps the spelling it was added with, even though the other one finds it.
    EXPECT_EQ(perGlyph.key(100), "e\u0301");
    EXPECT_EQ(*perGlyph.find("\u00E9"), std::vector<char32_t>{U'\u00E9'});
    EXPECT_FALSE(CharactersPerGlyph().contains("a"));

    // A list goes in up to its first name that is there already, by any equivalent spelling; the
    // rest is left with the caller.
    CharactersPerGlyph listed;
    std::vector<std::string> names{"a", "b", "e\u0301", "c", "\u00E9", "d"};
    // The fifth name is equivalent to the third, so four are taken. The d after it is not tried,
    // although it would be new.
    EXPECT_EQ(listed.appendNames(names), 4u);
    EXPECT_EQ(listed.keys(), (std::vector<std::string>{"a", "b", "e\u0301", "c"}));
    EXPECT_EQ(names[4], "\u00E9");
    EXPECT_EQ(listed.index("\u00E9"), 2u);
    // A later call continues at the end: x gets position 4 and y 5.
    std::vector<std::string> more{"x", "y"};
    EXPECT_EQ(listed.appendNames(more), 2u);
    EXPECT_EQ(listed.index("y"), 5u);
}

TEST(GlyphCharacterTest, MadeFromCharacters) {
    // With neither characters nor a name there is nothing to make a glyph character from.
    EXPECT_FALSE(GC::fromCharacters(std::vector<char32_t>{}));
    EXPECT_EQ(GC::fromCharacters({U'A'}), GC::character(U'A'));
    EXPECT_EQ(GC::fromCharacters({U'A', U'B'}), GC::characterCombo({U'A', U'B'}));
    EXPECT_EQ(GC::fromCharacters({}, "x"), GC::unencodedGlyph("x"));
    // The name is used when there are no characters; given both, the character wins.
    EXPECT_EQ(GC::fromCharacters({U'A'}, "x"), GC::character(U'A'));
    // The order of the characters is part of a combo's identity.
    EXPECT_NE(GC::characterCombo({0x41, 0x391}), GC::characterCombo({0x391, 0x41}));
    EXPECT_NE(GC::unencodedGlyph("a"), GC::unencodedGlyphWithAssociatedCharacter("a", U'a'));
    EXPECT_EQ(GC::characterCombo({0x41, 0x391}).hash(), GC::characterCombo({0x41, 0x391}).hash());
    EXPECT_EQ(GC::characterCombo({0x41, 0x391}).description(), "characterCombo(U+0041, U+0391)");
}

TEST(GlyphNameRules, IsGlyphName) {
    // A name starts with an ASCII letter and goes on with letters, digits, dots, underscores or
    // hyphens, up to 100 characters. The exception is .notdef, which may start with a dot while
    // .null may not.
    const std::vector<std::pair<std::string, bool>> cases{
        {"A", true}, {"a1", true}, {"1a", false}, {"_a", false}, {".notdef", true}, {".null", false},
        {std::string(100, 'a'), true}, {std::string(101, 'a'), false}, {"\u00E9", false}, {"a\u00E9", false},
        {"", false}, {"f_i.liga-x", true}, {"a b", false}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(string::isGlyphName(text), expected) << text;
    // This check looks at the characters alone. The rules on the first character and on empty text
    // do not apply, so it cannot stand in for isGlyphName.
    EXPECT_TRUE(string::consistsOfGlyphNameCharacters(""));
    EXPECT_TRUE(string::consistsOfGlyphNameCharacters("_1"));
    EXPECT_FALSE(string::consistsOfGlyphNameCharacters("a/b"));
}

TEST(GlyphNameRules, GlyphNamesInText) {
    // Slashes and spaces both separate names, and the dot and underscore within a name do not.
    EXPECT_EQ(glyphNames("/a/b.sc f_i"), (std::vector<std::string>{"a", "b.sc", "f_i"}));
    // Pieces that break the naming rules are dropped whole and not trimmed to a valid rest.
    EXPECT_TRUE(glyphNames("1a .null _x").empty());
    // Any character that cannot be part of a name separates too, so é splits b from c. Repeated
    // names are kept.
    EXPECT_EQ(glyphNames("a,a\nb\u00E9c"), (std::vector<std::string>{"a", "a", "b", "c"}));
    EXPECT_TRUE(glyphNames("").empty());
}

TEST(GlyphNameRules, UniGlyphName) {
    // Up to U+FFFF the name is uni with four digits; from U+10000 on it is u with the five or six
    // digits needed.
    const std::vector<std::pair<char32_t, std::string>> cases{
        {0x20, "uni0020"}, {0xE9, "uni00E9"}, {0x41, "uni0041"}, {0xFB01, "uniFB01"},
        {0x10000, "u10000"}, {0x1F600, "u1F600"}, {0x10FFFF, "u10FFFF"}};
    for (const auto& [c, expected] : cases) EXPECT_EQ(unicode_scalar::uniGlyphName(c), expected);
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

TEST(GlyphCharacterMapTest, CopiesShareOneBuildAndAMovedFromMapStaysWhole) {
    const Font font = fontAt1000("kn-glyphmap-combos.ttf");
    const GlyphCharacterMap built = mapOf(font);
    GlyphCharacterMap copy = built;
    EXPECT_TRUE(copy.sharesTablesWith(built));
    EXPECT_EQ(copy, built);
    EXPECT_EQ(copy.hash(), built.hash());

    // Built apart from the same font: equal, not shared.
    const GlyphCharacterMap again = mapOf(font);
    // Since these two share nothing, their equality has to come from comparing contents.
    EXPECT_FALSE(again.sharesTablesWith(built));
    EXPECT_EQ(again, built);
    EXPECT_NE(GlyphCharacterMap(), built);

    // The source of the move has to stay a complete map. A move that left it empty would fail the
    // two lookups on copy below.
    const GlyphCharacterMap moved = std::move(copy);
    EXPECT_EQ(moved, built);
    EXPECT_EQ(copy.glyphCount(), built.glyphCount());  // NOLINT(bugprone-use-after-move): kept whole on purpose
    EXPECT_EQ(copy.glyphNameFor(0xA0), "space");
    EXPECT_EQ(GlyphCharacterMap().glyphCount(), 0);
}

// The ordered map's characters held in one buffer: edits keep every entry's own characters, names
// are taken whole or not at all; and a font's map holds, glyph by glyph, the names and characters
// that HarfBuzz gives one at a time.
using Characters = std::vector<char32_t>;

// Copies each entry's characters into a vector of its own, so that a whole table can be compared
// at once and a character that slipped to a neighbour shows up.
std::vector<Characters> charactersOf(const CharactersPerGlyph& perGlyph) {
    std::vector<Characters> result;
    for (size_t i = 0; i < perGlyph.size(); ++i) result.push_back(perGlyph.value(i).vector());
    return result;
}

TEST(CharactersPerGlyphStorage, EditsKeepEachEntrysCharacters) {
    // An entry without characters sits between entries that have some, so the edits below also
    // have to keep its empty range in place.
    CharactersPerGlyph perGlyph{{"a", {U'a'}}, {"empty", {}}, {"A", {U'A', U'\u0391'}}, {"b", {U'b'}}};
    EXPECT_TRUE(perGlyph.prepend(".notdef", {U'\uFFFD', U'?'}));
    // Removes an entry with two characters from the middle; b after it still has to find its own
    // character.
    EXPECT_TRUE(perGlyph.remove("A"));
    EXPECT_TRUE(perGlyph.append("c", {U'c', U'C'}));
    EXPECT_EQ(perGlyph.keys(), (std::vector<std::string>{".notdef", "a", "empty", "b", "c"}));
    EXPECT_EQ(charactersOf(perGlyph), (std::vector<Characters>{{U'\uFFFD', U'?'}, {U'a'}, {}, {U'b'}, {U'c', U'C'}}));
    EXPECT_EQ(*perGlyph.find("c"), (Characters{U'c', U'C'}));
    EXPECT_TRUE(perGlyph.find("empty")->empty());
    EXPECT_FALSE(perGlyph.find("A"));

    // Given in any order, each entry's characters keep the order they came in; owners past the
    // entries are left out.
    perGlyph.assignCharacters(6, [](size_t i) {
        // Each pair is an entry's position and a character. Position 3 collects x, w and u in that
        // order, while 9 lies past the five entries and loses its z. What the entries held before
        // is replaced, so positions 2 and 4 end up empty.
        const std::pair<uint32_t, char32_t> pairs[] = {{3, U'x'}, {0, U'y'}, {3, U'w'}, {9, U'z'}, {1, U'v'}, {3, U'u'}};
        return pairs[i];
    });
    EXPECT_EQ(charactersOf(perGlyph), (std::vector<Characters>{{U'y'}, {U'v'}, {}, {U'x', U'w', U'u'}, {}}));
    EXPECT_EQ(perGlyph, (CharactersPerGlyph{{".notdef", {U'y'}}, {"a", {U'v'}}, {"empty", {}}, {"b", {U'x', U'w', U'u'}}, {"c", {}}}));
    // Read in one run, the characters are the same y, v, x, w, u as in the table, but v belongs to
    // another entry. Equality therefore has to compare where each entry's characters end, not just
    // the characters themselves.
    EXPECT_NE(perGlyph, (CharactersPerGlyph{{".notdef", {U'y', U'v'}}, {"a", {}}, {"empty", {}}, {"b", {U'x', U'w', U'u'}}, {"c", {}}}));
}

TEST(CharactersPerGlyphStorage, NamesAreAdoptedWholeOrNotAtAll) {
    const std::vector<std::string> distinct{".notdef", "a", "e\u0301", "b"};
    // Adopting may take the strings out of the vector, so it works on a copy and the original list
    // stays for comparison.
    std::vector<std::string> names = distinct;
    CharactersPerGlyph adopted;
    ASSERT_TRUE(adopted.adoptNames(names));
    EXPECT_EQ(adopted.keys(), distinct);
    EXPECT_EQ(adopted.index("\u00E9"), 2u);
    // Adopted names start without characters, and the table can still be extended afterwards.
    EXPECT_TRUE(adopted.value(3).empty());
    EXPECT_TRUE(adopted.append("c", {U'c'}));
    EXPECT_EQ(adopted.index("c"), 4u);

    // A repeat, by any canonically equivalent spelling, leaves the names with their owner and the
    // map empty; so does a map that has entries already.
    std::vector<std::string> repeating{"a", "\u00E9", "b", "e\u0301"};
    // The fourth name is equivalent to the second, so the repeat comes to light after several
    // names have been looked at.
    CharactersPerGlyph refused;
    EXPECT_FALSE(refused.adoptNames(repeating));
    EXPECT_EQ(repeating, (std::vector<std::string>{"a", "\u00E9", "b", "e\u0301"}));
    EXPECT_TRUE(refused.empty());
    // The refused attempt must leave nothing in the name index either; otherwise the append that
    // follows would be taken for a repeat.
    EXPECT_FALSE(refused.contains("a"));
    EXPECT_TRUE(refused.append("a"));
    std::vector<std::string> more{"x"};
    // The name is new, but the table already has an entry, and adopting works on an empty one
    // only.
    EXPECT_FALSE(refused.adoptNames(more));
    EXPECT_EQ(more, std::vector<std::string>{"x"});
}

// The names as HarfBuzz gives them glyph by glyph, made unique; the characters of each glyph as
// the font maps them one by one, less those the map's cleaning rules take from the space and
// colon glyphs.
TEST(GlyphCharacterMapFromFonts, EachGlyphHoldsHarfBuzzsNameAndCharacters) {
    // Besides large fonts the list has fixtures with shared glyphs, repeated names, no names, long
    // names and CFF outlines.
    const std::filesystem::path paths[] = {
        test::dejaVuPath("DejaVuSans.ttf"), test::dejaVuPath("DejaVuSerif-Italic.ttf"),
        test::dejaVuPath("DejaVuSansMono-Bold.ttf"), test::fixturePath("kn-glyphmap-combos.ttf"),
        test::fixturePath("kn-glyphmap-duplicates.ttf"), test::fixturePath("kn-no-glyph-names.ttf"),
        test::fixturePath("kn-cff.otf"), test::fixturePath("kn-long-glyph-names.ttf"),
    };
    for (const auto& path : paths) {
        const Font font = *FontFile::open(path)->font(0, 1000);
        CaptureStdout();
        const auto map = GlyphCharacterMap::fromFont(font);
        std::vector<std::string> names;
        for (size_t i = 0; i < font.glyphCount(); ++i) {
            // The fallback has to be spelled exactly as the map spells it for a glyph without a
            // name.
            names.push_back(font.glyphName(GlyphID(i)).value_or("glyph.number." + std::to_string(i)));
        }
        // Making names unique prints a line for each repeat, so it has to happen before the
        // capture ends.
        names = uniqueGlyphNames(std::move(names));
        GetCapturedStdout();
        ASSERT_TRUE(map) << path;
        EXPECT_EQ(map->glyphNames(), names) << path;

        std::vector<Characters> expected(font.glyphCount());
        const GlyphID space = font.glyphForCharacter(U' ');
        const GlyphID colon = font.glyphForCharacter(U':');
        // Characters are added in the order of the font's character set, so the comparison also
        // fixes their order within each glyph.
        for (char32_t c : font.characterSet()) {
            const GlyphID glyph = font.glyphForCharacter(c);
            // Glyph 0 means that the font has no glyph for the character, so it must not be
            // counted as one of .notdef's.
            if (glyph == 0) continue;
            // The checks against 0 keep a font without a space or colon from matching. A carriage
            // return counts as stray only if it shares the space glyph; the no-break space is not
            // listed and so stays with the space.
            const bool stray = (space != 0 && glyph == space &&
                                (c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u2028' || c == U'\u2029')) ||
                               (colon != 0 && glyph == colon && c == U'\uA789');
            if (!stray) expected[glyph].push_back(c);
        }
        EXPECT_EQ(charactersOf(map->charactersPerGlyph()), expected) << path;
        // A glyph character looked up alone is the one in the list of all of them.
        const auto& all = map->glyphCharactersPerGlyph();
        ASSERT_EQ(all.size(), font.glyphCount()) << path;
        // Lookup by position and the full list have to agree for each glyph of the font.
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(map->glyphCharacterAt(int64_t(i)), all[i]) << path << " " << i;
    }
}

}  // namespace
}  // namespace kn

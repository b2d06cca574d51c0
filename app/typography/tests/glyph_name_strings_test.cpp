/*
 * Checks the display form of glyph names, in which invisible markers show where a line may break
 * and where it must not, along with the tables, word search and cache behind it. Names are split
 * into words first and then corrected. The helpers make the markers readable, or strip them to
 * prove that no character of a name was lost. The cache tests follow the number of stored texts
 * through lookups, a full cache, paused storing and several threads.
 */
#include "app/typography/glyph_name_strings.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_name_replacements.hpp"
#include "app/typography/glyph_name_word_trie.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The text with each break marker replaced by `breakText` and each join marker by `joinText`.
std::string replacingMarkers(const std::string& text, std::string_view breakText, std::string_view joinText) {
    std::string result;
    for (size_t i = 0; i < text.size();) {
        // Both markers take three bytes in UTF-8, hence the steps of three. Near the end,
        // compare() looks at whatever bytes remain and simply finds no match. Other characters are
        // copied byte by byte, which keeps multi-byte ones such as é intact.
        if (text.compare(i, 3, "\u200B") == 0) {
            result += breakText;
            i += 3;
        } else if (text.compare(i, 3, "\uFEFF") == 0) {
            result += joinText;
            i += 3;
        } else {
            result += text[i++];
        }
    }
    return result;
}

// Writes the break marker as "|" and the join marker as "~".
std::string readable(const std::string& text) { return replacingMarkers(text, "|", "~"); }
std::string withoutMarkers(const std::string& text) { return replacingMarkers(text, "", ""); }

TEST(GlyphNameDisplayText, SplitsNamesIntoWords) {
    // In names of two or more characters the last one is tied to its neighbour, so that it can't
    // end up alone on a line: "Ab" gives "A~b", while "A" stays bare. Longer words win over
    // shorter ones inside them: "seventeen" isn't cut after "seven".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"uni0041", "uni|004~1"},
        {"uni00410042", "uni|0041|004~2"},
        {"uniFB01.alt", "uni|FB01|.al~t"},
        {"u1F600", "u1F60~0"},
        {"uni004", "uni|00~4"},          // three digits: not a uni name
        {"uni00e9", "uni|00|e~9"},       // lower-case digits: not a uni name
        {"A.sc", "A|.s~c"},
        {"a.sc1", "a|.sc~1"},
        {"ornm.001", "ornm|.|00~1"},
        {"A_ring", "A|_|rin~g"},
        {"f_f_i", "f|_|f|_~i"},
        {"dotaccentcomb", "dot|accent|com~b"},
        {"acutecomb.case", "acute|comb|.cas~e"},
        {"threequarters", "three|quarter~s"},
        {"seveneighths", "seven|eighth~s"},
        {"seventeen", "seventee~n"},
        {".notdef", ".not|de~f"},
        {"Adieresis", "A|dieresi~s"},
        {"quotedblleft", "quote|dbl|lef~t"},
        {"circledieresis", "circled|ieresi~s"},
        {"A", "A"},
        {"Ab", "A~b"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(readable(glyphNameDisplayText(name)), expected) << name;
    }
}

TEST(GlyphNameDisplayText, BothStagesAreReachableOnTheirOwn) {
    // Each word brings its own breaks, so neighbouring words leave two in a row after the first
    // stage. The finished text has a single one there, as "acutecomb.case" shows above.
    EXPECT_EQ(readable(splitGlyphNameIntoWords("acutecomb")), "acute||comb");
    EXPECT_EQ(readable(applyFinalCorrections("acute\u200Bcomb")), "acute|com~b");
    EXPECT_EQ(splitGlyphNameIntoWords(""), "");
    EXPECT_EQ(applyFinalCorrections(""), "");
}

TEST(GlyphNameDisplayText, VisibleMarkers) {
    // Visible markers are an emoji each, a symbol followed by U+FE0F, and so are compared
    // literally: readable() knows only the invisible pair.
    EXPECT_EQ(glyphNameDisplayText("dotaccentcomb", true), "dot\u2702\uFE0Faccent\u2702\uFE0Fcom\u25AA\uFE0Fb");
    EXPECT_EQ(glyphNameDisplayText("A.sc", true), "A\u2702\uFE0F.s\u25AA\uFE0Fc");
    EXPECT_EQ(glyphNameDisplayText("A", true), "A");
}

TEST(GlyphNameDisplayText, RemovingTheMarkersGivesTheNameBack) {
    // Besides ordinary names, these include doubled periods and underscores, a non-ASCII letter
    // and a line break, where replacing text could most easily drop or alter a byte.
    const std::vector<std::string> names{
        "uni0041", "uni00410042", "uniFB01.alt", "u1F600", "a.sc1", "ornm.001", "A_ring", "f_f_i", "dotaccentcomb",
        "acutecomb.case", "threequarters", "seventeen", ".notdef", "circledieresis", "Oslash", "uni1E9E.ss01",
        "grinningfaceonelargeandoneeye", "thousandsseparator", "network", "hundreds", "zero.tf", "a..b", "__x",
        "é.alt", "x\r\ny", "twelfths", "eighteen", "W", "weights", "question_exclam"};
    for (const auto& name : names) {
        EXPECT_EQ(withoutMarkers(glyphNameDisplayText(name)), name) << name;
    }
}

TEST(GlyphNameDisplayText, EveryGlyphOfTheFixturesGivesItsNameBack) {
    for (const auto& path : {test::fixturePath("kn-glyphmap-combos.ttf"), test::fixturePath("kn-glyphmap-duplicates.ttf"),
                             test::fixturePath("kn-static.ttf"), test::fixturePath("kn-cff.otf"),
                             test::dejaVuPath("DejaVuSans.ttf")}) {
        const Font font = *FontFile::open(path)->font(0);
        // Keeps anything printed while the names are read out of the test's own output.
        testing::internal::CaptureStdout();
        const auto names = font::glyphNames(font);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(names);
        EXPECT_EQ(names->size(), font.glyphCount()) << path;
        for (const std::string& name : *names) EXPECT_EQ(withoutMarkers(glyphNameDisplayText(name)), name);
    }
}

TEST(GlyphNameReplacementsTables, HaveTheirSizesAndForms) {
    const auto& tables = GlyphNameReplacements::standard();
    EXPECT_EQ(tables.orderedWordReplacements.size(), 333u);
    EXPECT_EQ(tables.finalCorrections.size(), 65u);
    EXPECT_EQ(GlyphNameReplacements::singleWords().size(), 271u);
    EXPECT_EQ(GlyphNameReplacements::compoundWords().size(), 58u);
    // The replacements are applied in order, so positions matter as well as the count. This entry
    // also shows where the doubled break between two words comes from.
    EXPECT_EQ(tables.orderedWordReplacements[18].replaceWith, "\u200Bdot\u200B\u200Baccent\u200B");
    EXPECT_EQ(tables.orderedWordReplacements.back().replaceWith, "nine\u200B");
    EXPECT_EQ(tables.breakBeforePeriod, "\u200B.");
    // Each table set strips its own kind of marker, so a text that already has breaks can still be
    // searched for plain words.
    EXPECT_EQ(tables.searchBytes("a\u200Bring\uFEFF"), "aring");
    EXPECT_EQ(GlyphNameReplacements::visible().searchBytes("a\u2702\uFE0Fb\u25AA\uFE0Fc"), "abc");
}

TEST(GlyphNameWordTrieTest, FindsEveryListedWordOnce) {
    const GlyphNameWordTrie trie({"ab", "", "b", "abc", "b", "x"});
    // In "zabcab" the trie finds "ab" (0), "b" (2 and 4, as it is listed twice) and "abc" (3). The
    // empty word 1 never matches, 5 isn't there, and the second "ab" adds nothing. The IDs come
    // out in ascending order.
    EXPECT_EQ(trie.replacementIDs(std::string("zabcab")), (std::vector<int64_t>{0, 2, 3, 4}));
    EXPECT_TRUE(trie.replacementIDs(std::string()).empty());
    // "a" is only the beginning of listed words, and a prefix doesn't count as a match.
    EXPECT_TRUE(trie.replacementIDs(std::string("a")).empty());
}

TEST(GlyphNameStringsTest, CachesAndStores) {
    GlyphNameStrings strings;
    EXPECT_EQ(readable(strings.displayName("A.sc")), "A|.s~c");
    EXPECT_EQ(strings.cachedCount(), 1u);
    EXPECT_EQ(readable(strings.displayName("A.sc")), "A|.s~c");
    EXPECT_EQ(strings.cachedCount(), 1u);
    strings.displayName("B.sc", false);  // computed without the cache, stored all the same
    EXPECT_EQ(strings.cachedCount(), 2u);
    EXPECT_EQ(strings.displayNames({"a", "Ab"}), (std::vector<std::string>{"a", "A\uFEFFb"}));
    strings.clearCache();
    EXPECT_EQ(strings.cachedCount(), 0u);
}

TEST(GlyphNameStringsTest, AFullCacheIsEmptiedBeforeTheNextStore) {
    // With a limit of three, a, b and c fill the cache. Storing d drops all three, not just the
    // oldest, and leaves d alone: a count of 1.
    GlyphNameStrings strings(3);
    for (const char* name : {"a", "b", "c"}) strings.displayName(name);
    EXPECT_EQ(strings.cachedCount(), 3u);
    strings.displayName("a");  // found: nothing stored
    EXPECT_EQ(strings.cachedCount(), 3u);
    strings.displayName("d");
    EXPECT_EQ(strings.cachedCount(), 1u);
}

// While the storing is paused on a thread, its texts are computed alike and cached ones still
// used, but none is stored; other threads and the time after the pause store as before.
TEST(GlyphNameStringsTest, PausedStoringStoresNothingOnThatThreadOnly) {
    GlyphNameStrings strings;
    strings.displayName("A.sc");
    {
        const GlyphNameStrings::StoringPaused paused;
        // Pauses may overlap on one thread; both objects end with this block, and storing resumes
        // only after that.
        const GlyphNameStrings::StoringPaused nested;
        EXPECT_EQ(readable(strings.displayName("A.sc")), "A|.s~c");
        EXPECT_EQ(readable(strings.displayName("B.sc")), "B|.s~c");
        EXPECT_EQ(strings.displayNames({"a", "Ab"}), (std::vector<std::string>{"a", "A\uFEFFb"}));
        EXPECT_EQ(strings.cachedCount(), 1u);
        // Joined at once, so the count below is read after the other thread has stored its text.
        std::thread([&strings] { strings.displayName("C.sc"); }).join();
        EXPECT_EQ(strings.cachedCount(), 2u);
    }
    strings.displayName("B.sc");
    // B.sc raises the count only now, from 2 to 3, which shows that its lookup during the pause
    // left nothing behind.
    EXPECT_EQ(strings.cachedCount(), 3u);
}

TEST(GlyphNameStringsTest, ServesSeveralThreads) {
    GlyphNameStrings strings(50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&strings, t] {
            // The threads run through the same 60 names, uni1000 to uni1059, from shifted starts.
            // That is more than the limit of 50, so the cache has to be emptied while other
            // threads are using it.
            for (int i = 0; i < 200; ++i) strings.displayName("uni" + std::to_string(1000 + (i + t) % 60));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_LE(strings.cachedCount(), 50u);
    // Whether this text is still cached depends on the timing of the threads; it must read the
    // same either way.
    EXPECT_EQ(readable(strings.displayName("uni1000")), "uni|100~0");
}

}  // namespace
}  // namespace kn

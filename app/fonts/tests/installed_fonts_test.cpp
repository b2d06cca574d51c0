/*
 * Checks how installed fonts are named, listed and sorted. A saved font name is one text of up to
 * two lines, and the test for PostScript names decides which line is which, so the first two tests
 * belong together. The listing test points Fontconfig at a folder with eight known files and then
 * follows the shared list through a refresh, its observer and lookups by PostScript name. The last
 * test sorts families under two locales.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/fonts/installed_fonts.hpp"
#include "platform/native/core/locale.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using SavedFontName = InstalledFonts::SavedFontName;

TEST(SavedFontName, WritesOneTextAndReadsEitherOrder) {
    // When both names are equal the text is written once; otherwise the PostScript name comes
    // first and a line break divides them.
    EXPECT_EQ(sharedJSONEncoder().encode(SavedFontName{"AvenirNext-Regular", "AvenirNext-Regular"}), R"("AvenirNext-Regular")");
    EXPECT_EQ(sharedJSONEncoder().encode(SavedFontName{"AvenirNext-Regular", "Avenir Next Regular"}),
              R"("AvenirNext-Regular\nAvenir Next Regular")");
    // Going through Json(text).dump() turns the raw line break into its JSON escape, so the
    // decoder gets valid JSON.
    auto read = [](const std::string& text) { return sharedJSONDecoder().decode<SavedFontName>(Json(text).dump()); };
    // "Avenir Next Regular" has spaces and cannot be a PostScript name, while the second line can,
    // so the two are swapped.
    EXPECT_EQ(read("Avenir Next Regular\nAvenirNext-Regular"), (SavedFontName{"AvenirNext-Regular", "Avenir Next Regular"}));
    EXPECT_EQ(read("AvenirNext-Regular"), (SavedFontName{"AvenirNext-Regular", "AvenirNext-Regular"}));
    // An empty half takes the value of the other one. Only the first line break divides, so later
    // ones stay in the display name, and a text with both halves empty throws.
    EXPECT_EQ(read("\nOnly"), (SavedFontName{"Only", "Only"}));
    EXPECT_EQ(read("A-B\nline\nmore"), (SavedFontName{"A-B", "line\nmore"}));
    for (const char* text : {"", "\n"}) EXPECT_THROW(read(text), InstalledFonts::SavedFontNameError) << text;
    const std::string long127(127, 'A'), long128(128, 'A');
    // The limit is 127 characters. The empty text passes the test, so a caller that needs a name
    // has to check for emptiness itself.
    EXPECT_TRUE(looksLikePostScriptName(long127));
    EXPECT_FALSE(looksLikePostScriptName(long128));
    EXPECT_FALSE(looksLikePostScriptName("A(B)"));
    EXPECT_TRUE(looksLikePostScriptName(""));
    // Lines are swapped only if the first fails the test and the second passes. Here 128 letters
    // fail and "Short-Name" passes; in the next case both fail, so the order is kept.
    EXPECT_EQ(read(long128 + "\nShort-Name"), (SavedFontName{"Short-Name", long128})) << "swapped";
    EXPECT_EQ(read("Short Name\n" + long128), (SavedFontName{"Short Name", long128})) << "kept";
}

TEST(PostScriptName, TheCharacterSetAndTheTest) {
    const std::u32string_view set = postScriptNameCharacters();
    // ASCII has 94 printable characters besides the space, and the ten delimiters [](){}<>/% are
    // excluded, which leaves 84.
    ASSERT_EQ(set.size(), 84u);
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
    EXPECT_EQ(set.front(), U'!');
    EXPECT_EQ(set.back(), U'~');
    EXPECT_EQ(std::u32string(set.substr(0, 10)), U"!\"#$&'*+,-");
    // The list and the predicate must agree in both directions. Going up to 0x300 also covers
    // control characters and accented Latin letters, which belong to neither.
    for (char32_t c = 0; c < 0x300; ++c) {
        EXPECT_EQ(isPostScriptNameCharacter(c), set.find(c) != std::u32string_view::npos) << uint32_t(c);
    }
    for (char32_t c : std::u32string_view(U"[](){}<>/% \x7F\x1F\u00E9")) EXPECT_FALSE(isPostScriptNameCharacter(c)) << uint32_t(c);
    for (char32_t c : std::u32string_view(U"-_.\\^`|~\"'")) EXPECT_TRUE(isPostScriptNameCharacter(c)) << uint32_t(c);

    const std::vector<std::pair<std::string, bool>> names{
        {"Inter-Bold2", true},     {"", true},       {"Inter Bold", false}, {"Inter/Bold", false},
        {"Inter%Bold", false},     {"Inter(", false}, {"Caf\u00E9", false},  {"Cafe\u0301", false},
    };
    for (const auto& [name, expected] : names) EXPECT_EQ(looksLikePostScriptName(name), expected) << name;
}

TEST(InstalledFonts, ListsTheFamiliesOfFontconfigInOrder) {
    test::TemporaryFolder folder;
    const auto fonts = folder / "fonts";
    std::filesystem::create_directories(fonts);
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-BoldOblique.ttf",
                             "DejaVuSans-ExtraLight.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSansCondensed.ttf",
                             "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
        std::filesystem::copy_file(test::dejaVuPath(file), fonts / file);
    }
    test::writeFile(folder / "fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + fonts.string() +
                                               "</dir><cachedir>" + (folder / "cache").string() +
                                               "</cachedir></fontconfig>");
    // The variable must be set before the first query, so that Fontconfig reads the folder made
    // above and not the fonts of the machine. It is declared after the folder and is therefore
    // restored before the folder is deleted.
    test::ScopedEnvironment config("FONTCONFIG_FILE", (folder / "fonts.conf").string());
    const auto families = InstalledFonts::deduplicatedFontFamilies();
    std::vector<std::string> names;
    for (const auto& family : families) names.push_back(family.name);
    // Eight files give three families: the condensed file is a style of DejaVu Sans, not a family
    // of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}));
    ASSERT_FALSE(families.empty());
    // By weight, then width (condensed before normal), then slant; not by the names' letters.
    std::vector<std::string> styles;
    for (const auto& style : families[0].styles) styles.push_back(style.nonLocalizedStyleName);
    EXPECT_EQ(styles, (std::vector<std::string>{"ExtraLight", "Condensed", "Book", "Oblique", "Bold", "Bold Oblique"}));
    // This list comes without full names; they are filled in by the refresh further down.
    EXPECT_FALSE(families[0].styles[0].fullFontName);
    EXPECT_EQ(InstalledFonts::installedFontFamilies(), families) << "the same order every time";

    auto& installed = InstalledFonts::shared();
    int published = 0;
    const int observer = installed.addChangeObserver([&] { ++published; });
    // The count is read right after this call, so both lists have to be published before refresh()
    // returns.
    installed.refresh();
    EXPECT_EQ(published, 2) << "the quick list, then the one with full names";
    installed.removeChangeObserver(observer);
    EXPECT_TRUE(installed.haveCompleteInstalledFontsInfo());
    auto bold = installed.fontStyle("DejaVuSans-Bold");
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->fullFontName, "DejaVu Sans Bold");
    EXPECT_EQ(bold->searchText(), "DejaVu Sans Bold DejaVuSans-Bold DejaVu Sans Bold");
    EXPECT_FALSE(installed.fontStyle("Nothing"));
    for (const auto& family : installed.allFontNames()) {
        for (const auto& style : family.styles) EXPECT_TRUE(style.fullFontName) << style.postScriptName;
    }
    installed.refresh();
    EXPECT_EQ(published, 2) << "nothing changed: nothing is published, and a removed observer hears nothing";
}

TEST(InstalledFonts, SortsFamiliesWithoutCaseInTheLocalesOrder) {
    auto order = [](std::vector<std::string> names, const std::string& locale) {
        // The override lasts until the lambda returns, so the sort runs under the given locale and
        // the next call starts from the previous one.
        ScopedLocaleOverride scoped(locale);
        std::vector<FontFamilyNames> families;
        for (auto& name : names) families.push_back({std::move(name), {}});
        InstalledFonts::sortFamilies(families);
        std::vector<std::string> sorted;
        for (const auto& family : families) sorted.push_back(family.name);
        return sorted;
    };
    const std::vector<std::string> names{"beta", "Zeta", "alpha", "\u00C9mile", "Alpha", "Emile", "\u00C5land"};
    // Byte order would put Zeta before alpha and the accented names last. Here case matters only
    // between names that are otherwise equal, which puts Alpha before alpha, and É follows the
    // plain E.
    EXPECT_EQ(order(names, "en_US"),
              (std::vector<std::string>{"\u00C5land", "Alpha", "alpha", "beta", "Emile", "\u00C9mile", "Zeta"}));
    // Swedish sorts Å after Z.
    EXPECT_EQ(order(names, "sv_SE"),
              (std::vector<std::string>{"Alpha", "alpha", "beta", "Emile", "\u00C9mile", "Zeta", "\u00C5land"}));
}

}  // namespace
}  // namespace kn

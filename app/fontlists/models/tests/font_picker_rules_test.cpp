/*
 * Checks the rules behind the font picker: how tall its popover is, which problem a style reports,
 * which rows stay selected and how refreshed font information is merged back. The height rules
 * work on plain numbers. The style problems depend on the shared FontProjectDirectory, which has
 * to be filled before styleProblem is called and is reset by the fixture after each test. The
 * merge tests replay a refresh that ends after the collection has changed.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"

namespace kn {
namespace {

using font_picker::StyleProblem;
using Type = FontProject::FontProjectType;
using StyleType = FontProject::StyleType;

// The height has steps at 3 and 8 styles: 2 give 540, 3 to 7 give 740. From 8 on it follows the
// screen, with 950 on a screen of 1000 and 1200 on one of 2000; without a known screen it stays at
// 740.
TEST(FontPickerHeight, FollowsTheStyleCountAndTheScreen) {
    struct Case {
        size_t count;
        std::optional<double> screen;
        double height;
    };
    for (const Case& c : std::initializer_list<Case>{{0, 900, 540}, {2, 900, 540}, {3, 900, 740}, {5, 900, 740},
                                                     {7, std::nullopt, 740}, {8, 1000, 950}, {12, 1000, 950},
                                                     {12, 2000, 1200}, {12, std::nullopt, 740}}) {
        EXPECT_EQ(font_picker::popoverHeight(c.count, c.screen), c.height) << c.count;
    }
}

// A value comes back when the new count reaches a higher step, as from 2 to 3 or from 7 to 12.
// Going from 3 to 7 stays within a step and going from 8 to 2 would shrink, so both give nullopt
// and the popover keeps its height.
TEST(FontPickerHeight, GrowsAcrossASizeStepAndNeverShrinks) {
    struct Case {
        size_t from, to;
        std::optional<double> height;
    };
    for (const Case& c : std::initializer_list<Case>{{2, 3, 740}, {0, 9, 950}, {3, 8, 950}, {7, 12, 950},
                                                     {3, 7, std::nullopt}, {8, 20, std::nullopt},
                                                     {8, 2, std::nullopt}, {5, 1, std::nullopt}, {2, 2, std::nullopt}}) {
        EXPECT_EQ(font_picker::grownPopoverHeight(c.from, c.to, 1000), c.height) << c.from << " to " << c.to;
    }
}

class StyleProblems : public test::FontListFixture {};

TEST_F(StyleProblems, NameWhatIsMissingInOrder) {
    auto& directory = FontProjectDirectory::shared();
    const auto openGlyphs = project(Type::GlyphsFormat3);
    auto closedGlyphs = project(Type::GlyphsFormat3);
    closedGlyphs.fileURL = folder / "Closed.glyphs";
    test::writeFile(*closedGlyphs.fileURL, "");
    const auto closedUFO = project(Type::UFO);
    auto gone = project(Type::GlyphsFormat3, true, false);
    gone.fileURL = folder / "Gone.glyphs";
    const auto unknown = project(Type::UFO);
    // Styles the projects no longer hold.
    auto deletedMaster = openGlyphs;
    // Removes the source style from the registered copy. Fonts built from openGlyphs still refer
    // to it, so their lookup finds the project but not the master.
    deletedMaster.styles.erase(deletedMaster.styles.begin());
    directory.setOpenProjects({deletedMaster});
    directory.setOtherProjects({closedGlyphs, closedUFO, gone});

    struct Case {
        const char* what;
        ProofFont font;
        StyleProblem problem;
    };
    // An empty StyleProblem means that the style can be used. The first field is sourceIsMissing:
    // a closed Glyphs project has a problem text but its source isn't missing, and a closed UFO
    // project has no problem at all.
    const Case cases[] = {
        {"file", file(), {}},
        {"deleted file", deletedFile(), {true, "Cannot find file"}},
        {"unknown project", styleOf(unknown, StyleType::source), {true, "Cannot find project"}},
        {"project file gone", styleOf(gone, StyleType::source), {true, "Cannot find file"}},
        {"closed Glyphs project", styleOf(closedGlyphs, StyleType::staticInstance), {false, "Project not open"}},
        {"closed UFO project", styleOf(closedUFO, StyleType::source), {}},
        {"master deleted", styleOf(openGlyphs, StyleType::source), {true, "Cannot find master in project"}},
        {"open project", styleOf(openGlyphs, StyleType::iconSet), {}},
        {"neither", ProofFont{}, {true, "Cannot find font"}},
    };
    for (const auto& c : cases) EXPECT_EQ(font_picker::styleProblem(c.font), c.problem) << c.what;

    // The indices rely on the order in which project() adds its styles: 1 is the static instance
    // and 3 the icon set.
    EXPECT_EQ(font_picker::styleKind(closedUFO.styles[1], closedUFO), "Style");
    EXPECT_EQ(font_picker::styleKind(openGlyphs.styles[3], openGlyphs), "Icon Set");
    EXPECT_EQ(font_picker::lowerCasedKind("Icon Set"), "icon set");
}

TEST_F(StyleProblems, PickerItemsNameTheStyleThenItsProblem) {
    auto named = file();
    named.storedFamilyName = "DejaVu Sans";
    named.storedStyleName = "Book";
    auto onlyFamily = deletedFile();
    onlyFamily.storedFamilyName = "Gone Sans";
    // The three fonts cover a stored name without a problem, a stored name followed by an em space
    // and the problem, and no stored name, where the file name stands in.
    const auto items = font_picker::pickerItems({named, onlyFamily, deletedFile("Nameless.otf")});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text(), "DejaVu Sans Book");
    EXPECT_TRUE(items[0].nameIsPrimary);
    EXPECT_EQ(items[1].text(), "Gone Sans\u2003Cannot find file");
    EXPECT_FALSE(items[1].nameIsPrimary);
    EXPECT_TRUE(items[1].problem.sourceIsMissing);
    EXPECT_EQ(items[2].name, "Nameless.otf");
}

TEST_F(StyleProblems, SelectionKeepsOnlyStylesOfTheList) {
    const auto a = file(), b = deletedFile();
    const Uuid removed = Uuid::random();
    // The selection holds ids, so an id whose font has left the list is dropped and the others are
    // kept. If none is left the result is an empty set.
    EXPECT_EQ(font_picker::prunedSelection({a.id, removed, b.id}, {a, b}), (std::set<Uuid>{a.id, b.id}));
    EXPECT_EQ(font_picker::prunedSelection({removed}, {a, b}), std::set<Uuid>{});
}

class RefreshMerge : public test::FontListFixture {
protected:
    // Takes the font by value and keeps its id, by which the merge finds the font again in the
    // collection.
    static ProofFont refreshed(ProofFont font, const std::string& family) {
        FontInfo info;
        info.familyName = family;
        info.styleName = "Book";
        font.storedInfo = info;
        font.storedFamilyName = family;
        font.storedStyleName = "Book";
        return font;
    }
};

TEST_F(RefreshMerge, KeepsFontsAddedRemovedAndSwitchedOffWhileItRan) {
    const auto a = file(), b = file("DejaVuSans-Bold.ttf");
    ProofFontCollection collection;
    collection.setStyles({a, b});
    // This has to be a copy taken before the next setStyles, since it stands for the fonts the
    // refresh began with.
    const auto startCopy = collection.styles();
    // Meanwhile: b is removed, c added, a switched off.
    const auto c = file("DejaVuSerif.ttf");
    auto switchedOff = a;
    switchedOff.active = false;
    collection.setStyles({switchedOff, c});

    // The refreshed A still has active set to true from the start copy, but the collection's false
    // wins: the merge carries over font information and leaves the switch alone. The refreshed B
    // has no match and isn't added back, and c keeps its empty names.
    EXPECT_TRUE(font_picker::applyRefreshedFonts(collection, {refreshed(startCopy[0], "A"), refreshed(startCopy[1], "B")}));
    ASSERT_EQ(collection.styles().size(), 2u);
    EXPECT_EQ(collection.styles()[0].id, a.id);
    EXPECT_FALSE(collection.styles()[0].active);
    EXPECT_EQ(collection.styles()[0].storedFamilyName, "A");
    EXPECT_EQ(collection.styles()[1].id, c.id);
    EXPECT_EQ(collection.styles()[1].storedFamilyName, std::nullopt);
}

TEST_F(RefreshMerge, WritesNothingWhenNoInformationChanged) {
    ProofFontCollection collection;
    collection.setStyles({refreshed(file(), "A")});
    // Set before the copy is taken, so the final comparison covers this flag as well as the
    // styles. Merging identical information, or no fonts at all, has to return false and leave the
    // collection equal.
    collection.sortActively = true;
    const auto before = collection;
    EXPECT_FALSE(font_picker::applyRefreshedFonts(collection, collection.styles()));
    EXPECT_FALSE(font_picker::applyRefreshedFonts(collection, {}));
    EXPECT_EQ(collection, before);
}

}  // namespace
}  // namespace kn

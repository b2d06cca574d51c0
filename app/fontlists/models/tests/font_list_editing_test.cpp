/*
 * Checks the editing rules of the font list on plain ProofFontCollection values, without widgets.
 * The tests build styles from fixture files, projects or made-up weights, apply a rule and compare
 * identifiers or names with what is expected. Many rules share one step: a clicked row stands for
 * the whole selection when it belongs to it, and for itself alone otherwise. Whether a project
 * counts as open is read from the shared FontProjectDirectory, so tests that use projects fill it
 * before they ask for menus or files.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/font_list_editing.hpp"
#include "app/fontlists/models/tests/font_list_support.hpp"

namespace kn {
namespace {

using namespace font_list_editing;
using StyleType = FontProject::StyleType;
using ProjectType = FontProject::FontProjectType;

// The path leads to no real file; the information is set by hand, so tests can sort by weight and
// compare styles without reading a font.
ProofFont withWeight(const std::string& name, int64_t weight) {
    ProofFont font = ProofFont::file("/nowhere/" + name + ".otf");
    FontInfo info;
    info.familyName = "Family";
    info.styleName = name;
    info.fontWeight = weight;
    font.storedInfo = info;
    return font;
}

// A style without a name becomes "?", so a wrong list shows up as a readable difference in the
// comparison.
std::vector<std::string> styleNames(const ProofFontCollection& fonts) {
    std::vector<std::string> names;
    for (const auto& font : fonts.styles()) names.push_back(font.styleName().value_or("?"));
    return names;
}

std::vector<std::string> entryNames(const std::vector<RowMenuEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    return names;
}

// Returns a reference into the given vector, so a caller that passes a temporary menu must use the
// entry within the same expression. A missing name throws, which fails the test with that name.
const RowMenuEntry& entryNamed(const std::vector<RowMenuEntry>& entries, const std::string& name) {
    for (const auto& entry : entries) {
        if (entry.name == name) return entry;
    }
    throw std::logic_error("no entry " + name);
}

TEST(FontListAddMenu, ConnectLabelAndRemoveHelp) {
    // Without an editor to connect there is no label at all. A single editor is named and carried
    // along in the label; with two the text turns general and the editor stays empty.
    EXPECT_FALSE(connectEditorLabel({}));
    const auto one = connectEditorLabel({FontEditor::robofont4});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text, "Connect RoboFont 4\u2026");
    EXPECT_EQ(one->editor, FontEditor::robofont4);
    const auto two = connectEditorLabel({FontEditor::glyphs3, FontEditor::robofont4});
    EXPECT_EQ(two->text, "Connect to a Font Editor\u2026");
    EXPECT_FALSE(two->editor);

    struct Case {
        size_t count;
        const char* help;
    };
    for (const Case& c : std::initializer_list<Case>{{0, ""}, {1, "Remove this font from the proof."},
                                                     {3, "Remove these 3 fonts from the proof."},
                                                     {12, "Remove these 12 fonts from the proof."}}) {
        EXPECT_EQ(removeHelp(c.count), c.help);
    }
}

TEST(FontListAddMenu, OneSectionPerRunningPluginInIDOrder) {
    const ActiveCompanionPlugin robofont("R");
    const ActiveCompanionPlugin glyphs("G");
    FontProject a, b;
    a.id = Uuid::random();
    b.id = Uuid::random();
    // "G" has a running plug-in but no projects and still gets a section, while "G3 gone" has a
    // project but no running plug-in and gets none. The sections come in the order of the
    // identifiers, so "G" is first and "R" second.
    const std::map<std::string, std::vector<FontProject>> open{{"R", {a, b}}, {"G", {}}, {"G3 gone", {a}}};
    const std::map<std::string, ActiveCompanionPlugin> running{{"R", robofont}, {"G", glyphs}};
    const auto menu = addMenu(open, running, {});
    ASSERT_EQ(menu.projectSections.size(), 2u) << "a record without a running plug-in gets no section";
    EXPECT_EQ(menu.projectSections[0].pluginID, "G");
    EXPECT_EQ(menu.projectSections[0].header, "\u2002Open in Glyphs 3:");
    EXPECT_TRUE(menu.projectSections[0].projects.empty());
    EXPECT_FALSE(menu.projectSections[0].showsAllProjects);
    EXPECT_EQ(menu.projectSections[1].header, "\u2002Open in RoboFont 4:");
    EXPECT_TRUE(menu.projectSections[1].showsAllProjects);
    EXPECT_FALSE(menu.connect);
    EXPECT_TRUE(addMenu({}, {}, {FontEditor::glyphs4}).connect);
}

class FontListEditing : public test::FontListFixture {
protected:
    // Each call gives a style with its own identifier, so two calls stand for two rows of the same
    // variable file.
    ProofFont variable() { return ProofFont::file(test::fixturePath("kn-variable.ttf")); }
    // Setting the styles also settles the default style: with a readable file in front, that first
    // style becomes the default.
    ProofFontCollection collectionOf(std::vector<ProofFont> styles) {
        ProofFontCollection collection;
        collection.setStyles(std::move(styles));
        return collection;
    }
};

TEST_F(FontListEditing, TargetsAreTheSelectionWhenTheRowIsSelected) {
    const auto a = file(), b = file("DejaVuSans-Bold.ttf"), c = variable();
    const std::vector<ProofFont> styles{a, b, c};
    // The clicked row c is part of the selection, so both selected rows are targets. With b
    // clicked, which lies outside it, the selection is ignored and b is the only target.
    EXPECT_EQ(identifiers(targetFonts(styles, {c.id, a.id}, c.id)), (std::set<Uuid>{a.id, c.id}));
    EXPECT_EQ(targetFonts(styles, {c.id, a.id}, c.id).front().id, a.id) << "in list order";
    EXPECT_EQ(identifiers(targetFonts(styles, {c.id, a.id}, b.id)), std::set<Uuid>{b.id});
    EXPECT_EQ(targetIDs({c.id, a.id}, b.id), std::set<Uuid>{b.id});
    EXPECT_EQ(targetIDs({c.id, a.id}, a.id), (std::set<Uuid>{a.id, c.id}));
}

TEST_F(FontListEditing, RowMenuEntriesFollowTheClickedStyleAndTheTargets) {
    auto closed = project(ProjectType::GlyphsFormat3);
    auto open = project(ProjectType::UFO, false);
    // The directory is shared by the whole process, and rowMenu consults it rather than taking
    // projects as arguments, so both lists have to be set before the menus are built.
    FontProjectDirectory::shared().setOtherProjects({closed});
    FontProjectDirectory::shared().setOpenProjects({open});
    const auto staticFile = file();
    const auto gone = deletedFile();
    const auto var = variable();
    const auto closedSource = styleOf(closed, StyleType::source);
    const auto closedGeneric = styleOf(closed, StyleType::generic);
    const auto openSource = styleOf(open, StyleType::source);
    const auto fonts = collectionOf({staticFile, gone, var, closedSource, closedGeneric, openSource});
    // The check below that "rowMenuMakeDefault" is disabled for the default row relies on this
    // style being the default.
    ASSERT_EQ(fonts.defaultID, staticFile.id);

    // An empty selection means that the clicked row is the only target.
    struct Case {
        const char* what;
        Uuid clicked;
        std::set<Uuid> selection;
        std::vector<std::string> names;
    };
    // The expected names show what each entry depends on. One variable style among the targets is
    // enough for "rowMenuDuplicate", so a static row offers it when selected together with a
    // variable one, but not when only the variable one is selected. "rowMenuSelectProject" needs a
    // master, "rowMenuOpenProjects" a project that isn't open, and "rowMenuReveal" is missing for
    // a project that has never been saved.
    const std::vector<Case> cases{
        {"a static file", staticFile.id, {}, {"rowMenuActive", "rowMenuMakeDefault", "rowMenuRefresh", "rowMenuReveal", "rowMenuRemove"}},
        {"a variable file", var.id, {}, {"rowMenuActive", "rowMenuMakeDefault", "rowMenuRefresh", "rowMenuDuplicate", "rowMenuReveal", "rowMenuRemove"}},
        {"a static file selected with a variable one", staticFile.id, {staticFile.id, var.id},
         {"rowMenuActive", "rowMenuMakeDefault", "rowMenuRefresh", "rowMenuDuplicate", "rowMenuReveal", "rowMenuRemove"}},
        {"a static file not in the selection of a variable one", staticFile.id, {var.id},
         {"rowMenuActive", "rowMenuMakeDefault", "rowMenuRefresh", "rowMenuReveal", "rowMenuRemove"}},
        {"a master of a closed project", closedSource.id, {},
         {"rowMenuActive", "rowMenuMakeDefault", "rowMenuSelectProject", "rowMenuOpenProjects", "rowMenuReveal", "rowMenuRemove"}},
        {"a generic style of a closed project", closedGeneric.id, {},
         {"rowMenuActive", "rowMenuMakeDefault", "rowMenuOpenProjects", "rowMenuReveal", "rowMenuRemove"}},
        {"a master of an open project never saved", openSource.id, {}, {"rowMenuActive", "rowMenuMakeDefault", "rowMenuSelectProject", "rowMenuRemove"}},
    };
    for (const auto& c : cases) EXPECT_EQ(entryNames(rowMenu(fonts, c.selection, c.clicked)), c.names) << c.what;

    const auto menu = rowMenu(fonts, {}, staticFile.id);
    EXPECT_EQ(entryNamed(menu, "rowMenuActive").title, "Disable");
    EXPECT_FALSE(entryNamed(menu, "rowMenuMakeDefault").enabled) << "the default row";
    EXPECT_EQ(entryNamed(menu, "rowMenuReveal").title, "Show in Folder");
    EXPECT_FALSE(entryNamed(rowMenu(fonts, {}, gone.id), "rowMenuMakeDefault").enabled) << "a missing file";
    EXPECT_TRUE(entryNamed(rowMenu(fonts, {}, var.id), "rowMenuMakeDefault").enabled);

    // Works on a copy, so the styles in the first collection stay active.
    auto switchedOff = fonts;
    setActive(switchedOff, {var.id}, false);
    EXPECT_EQ(entryNamed(rowMenu(switchedOff, {}, var.id), "rowMenuActive").title, "Enable");
    EXPECT_EQ(entryNamed(rowMenu(switchedOff, {}, var.id), "rowMenuActive").symbol, "eye");
}

TEST_F(FontListEditing, ProjectsToOpenAndFilesToReveal) {
    auto first = project(ProjectType::GlyphsFormat3);
    auto second = project(ProjectType::UFO);
    auto open = project(ProjectType::UFO, false);
    auto unknownFile = project(ProjectType::UFO, true, false);
    // Nothing is written at this path. The project still counts as one to open, but it has no file
    // to reveal.
    unknownFile.fileURL = folder / "Missing.ufo";
    FontProjectDirectory::shared().setOtherProjects({first, second, unknownFile});
    FontProjectDirectory::shared().setOpenProjects({open});
    const auto f1 = styleOf(first, StyleType::source), f2 = styleOf(first, StyleType::staticInstance);
    const auto s1 = styleOf(second, StyleType::source), o1 = styleOf(open, StyleType::source);
    const auto missing = styleOf(unknownFile, StyleType::source);
    const auto binary = file();
    const auto gone = deletedFile();
    const std::vector<ProofFont> styles{f1, binary, f2, s1, o1, gone, missing};
    const std::set<Uuid> everything = identifiers(styles);

    // f1 and f2 belong to the same project, which is listed once at the place of its first style.
    // The third entry is the project whose file is missing.
    const auto distinct = projectsToOpen(styles, everything, f2.id);
    ASSERT_EQ(distinct.size(), 3u) << "each closed project once; the open one left out";
    EXPECT_EQ(distinct[0].id, first.id);
    EXPECT_EQ(distinct[1].id, second.id);
    EXPECT_EQ(entryNamed(rowMenu(collectionOf(styles), everything, f2.id), "rowMenuOpenProjects").title, "Open These Projects");
    EXPECT_EQ(entryNamed(rowMenu(collectionOf(styles), {}, f2.id), "rowMenuOpenProjects").title, "Open This Project");
    // The clicked f2 is outside the selection, so its own project is returned and not that of s1.
    EXPECT_EQ(projectsToOpen(styles, {s1.id}, f2.id).front().id, first.id);

    // Selected: the projects' files and the binaries that exist.
    const auto files = filesToReveal(styles, everything, f1.id);
    // Unlike the projects to open, files aren't merged: f1 and f2 each contribute the file of
    // their project, so it appears twice. The styles o1, gone and missing contribute nothing.
    EXPECT_EQ(files, (std::vector<url::Url>{*first.fileURL, *binary.binaryURL, *first.fileURL, *second.fileURL}));
    // For a single clicked row the address is returned even though the file has been deleted; only
    // within a larger selection is such a file left out.
    EXPECT_EQ(filesToReveal(styles, {}, gone.id), std::vector<url::Url>{*gone.binaryURL}) << "the clicked row alone";
    EXPECT_EQ(stylesOfProject(styles, first.id), (std::set<Uuid>{f1.id, f2.id}));
}

TEST_F(FontListEditing, DuplicatesFollowTheirVariableOriginals) {
    const auto a = variable(), b = file(), c = variable();
    auto fonts = collectionOf({a, b, c});
    // A static style can't be duplicated: the result is empty and the list stays as it was.
    EXPECT_TRUE(duplicateVariableFonts(fonts, {b.id}).empty());
    EXPECT_EQ(fonts.styles().size(), 3u);
    EXPECT_FALSE(canDuplicate(fonts.styles(), {b.id}));
    EXPECT_TRUE(canDuplicate(fonts.styles(), {b.id, c.id}));
    // The static b is passed over. The list a, b, c becomes a, copy of a, b, c, copy of c, so the
    // returned identifiers are those at positions 1 and 4.
    const auto copies = duplicateVariableFonts(fonts, {a.id, b.id, c.id});
    ASSERT_EQ(fonts.styles().size(), 5u);
    const auto& styles = fonts.styles();
    EXPECT_EQ(styles[0].id, a.id);
    EXPECT_EQ(styles[2].id, b.id);
    EXPECT_EQ(styles[3].id, c.id);
    EXPECT_EQ(copies, (std::set<Uuid>{styles[1].id, styles[4].id}));
    EXPECT_EQ(styles[1].binaryURL, a.binaryURL);
}

TEST_F(FontListEditing, RemovingKeepsTheOthersAndAValidDefault) {
    const auto a = file(), b = file("DejaVuSans-Bold.ttf"), gone = deletedFile(), c = file("DejaVuSerif.ttf");
    auto fonts = collectionOf({a, gone, b, c});
    // This removes the default style. The next one in the list is the deleted file, which can't be
    // the default, so the choice falls on b.
    removeFonts(fonts, {a.id});
    EXPECT_EQ(fonts.defaultID, b.id) << "the first available style";
    // The list is now gone, b, c: offset 0 removes the deleted file and offset 7 lies past the end
    // and is ignored. Of the selected rows only c is left.
    const auto selection = deleteFonts(fonts, {0, 7}, {gone.id, c.id});
    EXPECT_EQ(selection, std::set<Uuid>{c.id}) << "the other selected rows stay selected";
    EXPECT_EQ(identifiers(fonts.styles()), (std::set<Uuid>{b.id, c.id}));
    // With no styles left there is nothing to fall back on, so the default must be cleared too.
    removeFonts(fonts, identifiers(fonts.styles()));
    EXPECT_TRUE(fonts.styles().empty());
    EXPECT_FALSE(fonts.defaultID);
}

TEST_F(FontListEditing, MovingSwitchesToManualSortingOnlyAgainstTheSortedOrder) {
    SortCriterion weight;
    weight.attribute = SortAttribute(SortAttribute::Kind::weight);
    struct Case {
        const char* what;
        bool sorting;
        bool criteria;
        std::set<size_t> offsets;
        long destination;
        bool switchesOff;
        std::vector<std::string> order;
    };
    // The styles start as Light, Regular, Black, which is their order by weight. Moving offset 0
    // to 3 gives Regular, Black, Light, which contradicts the criterion, so automatic sorting goes
    // off. Moving 0 to 0 changes nothing and keeps it on. Without criteria no sorted order exists
    // to contradict, so the flag stays on although Black moves to the front. In the last case
    // offset 9 is ignored and destination 99 acts as the end of the list.
    const std::vector<Case> cases{
        {"a move out of order", true, true, {0}, 3, true, {"Regular", "Black", "Light"}},
        {"a move onto the sorted place", true, true, {0}, 0, false, {"Light", "Regular", "Black"}},
        {"no criteria", true, false, {2}, 0, false, {"Black", "Light", "Regular"}},
        {"sorting off", false, true, {2}, 0, false, {"Black", "Light", "Regular"}},
        {"offsets past the end and a far destination", true, true, {0, 9}, 99, true, {"Regular", "Black", "Light"}},
    };
    for (const auto& c : cases) {
        ProofFontCollection fonts;
        // Criteria and flag are in place before the styles are set. The styles are also passed in
        // ascending weight, so each case starts from the same order whether or not sorting is in
        // effect.
        if (c.criteria) fonts.setSortCriteria({weight});
        fonts.sortActively = c.sorting;
        fonts.setStyles({withWeight("Light", 300), withWeight("Regular", 400), withWeight("Black", 900)});
        // The result tells whether this move switched sorting off, so it is false when sorting was
        // off already.
        EXPECT_EQ(moveFonts(fonts, c.offsets, c.destination), c.switchesOff) << c.what;
        EXPECT_EQ(fonts.sortActively, c.sorting && !c.switchesOff) << c.what;
        EXPECT_EQ(styleNames(fonts), c.order) << c.what;
    }
}

TEST_F(FontListEditing, PastingInsertsAfterTheSelectionAndSelectsNewAndMatching) {
    const auto a = withWeight("A", 1), b = withWeight("B", 2), c = withWeight("C", 3);
    auto fonts = collectionOf({a, b, c});
    // Without a selection the index is the end of the list; otherwise it is the place after the
    // last selected style, so selecting A and B gives 2.
    EXPECT_EQ(pasteInsertionIndex(fonts.styles(), {}), 3u);
    EXPECT_EQ(pasteInsertionIndex(fonts.styles(), {a.id, b.id}), 2u);
    EXPECT_EQ(pasteInsertionIndex(fonts.styles(), {a.id}), 1u);

    auto twin = b.duplicated();  // equal to b: a match, not a new font
    const auto d = withWeight("D", 4);
    // Only D is inserted, at index 1 behind the selected A. The twin equals B, so the existing B
    // is selected in its place and the twin's own identifier doesn't appear in the result.
    const auto selection = pasteFonts(fonts, {d, twin}, {a.id});
    EXPECT_EQ(styleNames(fonts), (std::vector<std::string>{"A", "D", "B", "C"}));
    EXPECT_EQ(selection, (std::set<Uuid>{d.id, b.id}));
    // This D has a new identifier but equal content, so the row already in the list is found and
    // selected.
    const auto again = pasteFonts(fonts, {withWeight("D", 4)}, {});
    EXPECT_EQ(fonts.styles().size(), 4u) << "fonts already there are not inserted again";
    EXPECT_EQ(again, std::set<Uuid>{d.id});
}

TEST_F(FontListEditing, CuttingRemovesTheSelectedStylesByIdentifier) {
    const auto a = variable();
    const auto twin = a.duplicated();
    const auto b = file();
    auto fonts = collectionOf({a, twin, b});
    // The test depends on this: the two styles compare equal and differ only in their identifiers.
    // Removing by equality would take the twin along with a.
    ASSERT_TRUE(a == twin);
    const auto taken = cutSelection(fonts, {a.id, b.id});
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].id, a.id);
    EXPECT_EQ(taken[1].id, b.id);
    ASSERT_EQ(fonts.styles().size(), 1u) << "the unselected twin stays";
    EXPECT_EQ(fonts.styles()[0].id, twin.id);
}

TEST_F(FontListEditing, DroppedFilesSelectTheirRows) {
    // The first and third styles come from the same file but are separate rows, so dropping that
    // file must select both of them.
    const auto a = file(), b = file("DejaVuSans-Bold.ttf"), copy = file();
    const std::vector<ProofFont> styles{a, b, copy};
    EXPECT_EQ(stylesOfFiles(styles, {fontFile()}), (std::set<Uuid>{a.id, copy.id}));
    EXPECT_TRUE(stylesOfFiles(styles, {}).empty());
}

}  // namespace
}  // namespace kn

/*
 * Checks the menus that add styles of font projects to a proof. projectMenu turns one project into
 * either a button or sections of entries, allProjectsMenu does the same over several projects, and
 * projectLabel describes a project in the list. A StyleIsInProof callback tells which styles the
 * proof already has, and decides on check marks and disabled entries. The projects are built in
 * memory by the helpers below, so no directory or file is involved.
 */
#include <gtest/gtest.h>

#include "app/fontlists/models/font_project_menus.hpp"

namespace kn {
namespace {

using namespace font_project_menus;
using ProjectType = FontProject::FontProjectType;
using StyleKind = FontProject::StyleType;

// The id doubles as the style name, so tests can compare ids and menu texts using the same words.
// Without a family the style has no info at all, which differs from info with an empty family
// name.
FontProject::Style menuStyle(const FontProject& project, const std::string& id, StyleKind type, bool active = true,
                             std::optional<std::string> family = std::nullopt) {
    FontProject::Style style;
    style.id = id;
    style.parentID = project.id;
    style.styleName = id;
    style.type = type;
    style.active = active;
    if (family) {
        FontInfo info;
        info.familyName = *family;
        style.info = info;
    }
    return style;
}

// Leaves fileURL unset, so a project counts as never saved until a test gives it a URL.
FontProject menuProject(ProjectType type, const std::vector<std::tuple<std::string, StyleKind, bool>>& styles) {
    FontProject project;
    project.id = Uuid::random();
    project.type = type;
    project.familyName = "Sans";
    for (const auto& [id, kind, active] : styles) project.styles.push_back(menuStyle(project, id, kind, active));
    return project;
}

// Uses text() and not title, so the comparison includes the leading en space, a family prefix and
// the (Inactive) mark.
std::vector<std::string> texts(const Section& section) {
    std::vector<std::string> result;
    for (const auto& entry : section.entries) result.push_back(entry.text());
    return result;
}

std::vector<std::string> ids(const std::vector<FontProject::Style>& styles) {
    std::vector<std::string> result;
    for (const auto& style : styles) result.push_back(style.id);
    return result;
}

const StyleIsInProof noneInProof = [](const FontProject::Style&) { return false; };

TEST(FontProjectMenu, GlyphsProjectListsMastersExportsAndGroups) {
    // Two masters and two exports are the smallest project that yields all three sections, and the
    // inactive Black adds the entry for active exports.
    const auto project = menuProject(ProjectType::GlyphsFormat3, {{"Regular", StyleKind::source, true},
                                                                  {"Bold", StyleKind::source, true},
                                                                  {"Light", StyleKind::staticInstance, true},
                                                                  {"Black", StyleKind::staticInstance, false}});
    const auto menu = projectMenu(project, noneInProof);
    ASSERT_FALSE(menu.isButton);
    ASSERT_EQ(menu.sections.size(), 3u);
    EXPECT_EQ(menu.sections[0].heading, "Masters");
    EXPECT_EQ(texts(menu.sections[0]), (std::vector<std::string>{"\u2002Regular", "\u2002Bold"}));
    EXPECT_EQ(menu.sections[1].heading, "Exports");
    EXPECT_EQ(texts(menu.sections[1]), (std::vector<std::string>{"\u2002Light", "\u2002Black\u2003(Inactive)"}));
    EXPECT_TRUE(menu.sections[1].entries[1].enabled) << "an inactive export can be added on its own";
    EXPECT_EQ(menu.sections[2].heading, "");
    // The section without a heading holds the group entries. All Exports takes Light and the
    // inactive Black, while All Active Exports takes Light alone.
    EXPECT_EQ(texts(menu.sections[2]), (std::vector<std::string>{"All Masters", "All Exports", "All Active Exports"}));
    EXPECT_EQ(ids(menu.sections[2].entries[0].styles), (std::vector<std::string>{"Regular", "Bold"}));
    EXPECT_EQ(ids(menu.sections[2].entries[1].styles), (std::vector<std::string>{"Light", "Black"}));
    EXPECT_EQ(ids(menu.sections[2].entries[2].styles), (std::vector<std::string>{"Light"}));
    EXPECT_FALSE(menu.showsVariableExportsNote);
}

TEST(FontProjectMenu, ShapesByTheProjectsStyles) {
    struct Case {
        const char* what;
        ProjectType type;
        std::vector<std::tuple<std::string, StyleKind, bool>> styles;
        bool isButton;
        std::vector<std::string> headings;
        std::vector<std::string> groups;
    };
    // A single style makes a button, whatever its kind in these cases. Otherwise a kind needs at
    // least two styles for a group entry, so one master and one export get headings but no groups.
    // The active entry appears when some export is inactive, as with C and D in the UFO case; with
    // both active it is left out. Icon sets and generic styles get no section.
    const std::vector<Case> cases{
        {"one generic style is a button", ProjectType::GlyphsFormat3, {{"Icons", StyleKind::generic, true}}, true, {}, {}},
        {"one icon set is a button", ProjectType::UFO, {{"Set", StyleKind::iconSet, true}}, true, {}, {}},
        {"no styles: an empty menu", ProjectType::GlyphsFormat3, {}, false, {}, {}},
        {"only other kinds: an empty menu", ProjectType::GlyphsFormat3,
         {{"A", StyleKind::iconSet, true}, {"B", StyleKind::generic, true}}, false, {}, {}},
        {"one of each: no group entries", ProjectType::GlyphsFormat3,
         {{"Regular", StyleKind::source, true}, {"Bold", StyleKind::staticInstance, true}}, false, {"Masters", "Exports"}, {}},
        {"UFO words", ProjectType::UFO,
         {{"A", StyleKind::source, true}, {"B", StyleKind::source, true}, {"C", StyleKind::staticInstance, true},
          {"D", StyleKind::staticInstance, false}},
         false, {"Styles", "Styles", ""}, {"All Styles", "All Styles", "All Active Styles"}},
        {"all exports active: no active entry", ProjectType::GlyphsFormat3,
         {{"C", StyleKind::staticInstance, true}, {"D", StyleKind::staticInstance, true}}, false, {"Exports", ""}, {"All Exports"}},
    };
    for (const auto& c : cases) {
        // The project is a temporary that is gone after this statement, so the menu can't refer
        // back into it and needs its own copies of the styles.
        const auto menu = projectMenu(menuProject(c.type, c.styles), noneInProof);
        EXPECT_EQ(menu.isButton, c.isButton) << c.what;
        if (c.isButton) {
            EXPECT_EQ(menu.buttonStyles.size(), 1u) << c.what;
        }
        std::vector<std::string> headings, groups;
        for (const auto& section : menu.sections) {
            headings.push_back(section.heading);
            // The empty heading is what marks the group section. Cases without one leave groups
            // empty, which matches their expected list.
            if (section.heading.empty()) groups = texts(section);
        }
        EXPECT_EQ(headings, c.headings) << c.what;
        EXPECT_EQ(groups, c.groups) << c.what;
    }
}

TEST(FontProjectMenu, VariableExportsAreDisabledWithTheNote) {
    // One variable export is active and one is not, so both group entries appear. They are
    // disabled all the same, because variable exports can't be added and there is no static one to
    // take their place.
    const auto project = menuProject(ProjectType::GlyphsFormat3,
                                     {{"Var", StyleKind::variableInstance, true}, {"Var Italic", StyleKind::variableInstance, false}});
    const auto menu = projectMenu(project, noneInProof);
    ASSERT_EQ(menu.sections.size(), 2u);
    for (const auto& entry : menu.sections[0].entries) {
        EXPECT_FALSE(entry.enabled);
        EXPECT_TRUE(entry.variableInstance);
    }
    EXPECT_TRUE(menu.showsVariableExportsNote);
    ASSERT_EQ(menu.sections[1].entries.size(), 2u);
    EXPECT_EQ(menu.sections[1].entries[0].title, "All Exports");
    EXPECT_FALSE(menu.sections[1].entries[0].enabled) << "no static export to add";
    EXPECT_FALSE(menu.sections[1].entries[1].enabled);
}

TEST(FontProjectMenu, StylesInTheProofAreCheckedAndDisabledAndFamiliesPrefixExportsOnly) {
    auto project = menuProject(ProjectType::GlyphsFormat3, {{"Regular", StyleKind::source, true}, {"Bold", StyleKind::source, true}});
    // The info has to be created before its family name can be set. This gives the master Bold a
    // family other than the project's Sans, and its menu text still shows no prefix.
    project.styles[1].info = FontInfo();
    project.styles[1].info->familyName = "Other";
    project.styles.push_back(menuStyle(project, "Light", StyleKind::staticInstance, true, "Other"));
    project.styles.push_back(menuStyle(project, "Black", StyleKind::staticInstance, true, "Sans"));
    // One master and one export are in the proof, so each section has an entry that is disabled
    // next to one that can be added.
    const StyleIsInProof inProof = [](const FontProject::Style& style) { return style.id == "Bold" || style.id == "Light"; };
    const auto menu = projectMenu(project, inProof);
    EXPECT_EQ(texts(menu.sections[0]), (std::vector<std::string>{"\u2002Regular", "\u2002Bold"}));
    // Light has the family Other, which differs from the project's Sans, and gets it as a prefix.
    // Black has the family Sans and shows its style name alone.
    EXPECT_EQ(texts(menu.sections[1]), (std::vector<std::string>{"\u2002Other\u2002Light", "\u2002Black"}));
    EXPECT_FALSE(menu.sections[0].entries[1].enabled);
    EXPECT_TRUE(menu.sections[0].entries[1].checked);
    EXPECT_FALSE(menu.sections[1].entries[0].enabled);
    EXPECT_TRUE(menu.sections[1].entries[1].enabled);
    // Two of the four styles are in the proof, and that is enough for the project's check mark.
    EXPECT_TRUE(projectLabel(project, inProof).checked);
    EXPECT_FALSE(projectLabel(project, noneInProof).checked);
    // A one-style project's button adds its style even when it is in the proof.
    const auto single = menuProject(ProjectType::UFO, {{"Bold", StyleKind::source, true}});
    const auto button = projectMenu(single, [](const auto&) { return true; });
    EXPECT_TRUE(button.isButton);
    EXPECT_EQ(ids(button.buttonStyles), (std::vector<std::string>{"Bold"}));
}

TEST(FontProjectMenu, LabelNamesTheFileOrNotYetSaved) {
    auto project = menuProject(ProjectType::GlyphsFormat3, {{"Regular", StyleKind::source, true}, {"Bold", StyleKind::source, true}});
    auto label = projectLabel(project, noneInProof);
    EXPECT_EQ(label.familyName, "Sans");
    EXPECT_EQ(label.summary, "2 Masters");
    EXPECT_EQ(label.fileName, "Not yet saved");
    EXPECT_TRUE(label.neverSaved);
    // The trailing slash marks a package folder. The label still has to name its last path
    // component, without the slash, and having a URL is enough to end the never-saved state.
    project.fileURL = url::Url("/tmp/Sans.glyphspackage/");
    label = projectLabel(project, noneInProof);
    EXPECT_EQ(label.fileName, "Sans.glyphspackage");
    EXPECT_FALSE(label.neverSaved);
}

TEST(AllFontProjectsMenu, ButtonOrGroupEntriesOverAllProjects) {
    // With no projects the result is a button that adds nothing, not a menu without entries.
    EXPECT_TRUE(allProjectsMenu({}).isButton);
    EXPECT_TRUE(allProjectsMenu({}).buttonStyles.empty());
    const auto one = menuProject(ProjectType::GlyphsFormat3, {{"A", StyleKind::source, true}});
    const auto other = menuProject(ProjectType::UFO, {{"B", StyleKind::generic, true}});
    // Neither project has more than one style, so there is nothing to choose between: a single
    // button adds both, in the order of the projects.
    const auto both = allProjectsMenu({one, other});
    EXPECT_TRUE(both.isButton);
    EXPECT_EQ(ids(both.buttonStyles), (std::vector<std::string>{"A", "B"}));

    // Each project has one master and one export, too few for group entries in its own menu.
    // Counted together they are two of each, so the menu over all projects has them. The UFO
    // project comes first, which is why the titles say Styles and not Masters.
    const auto ufo = menuProject(ProjectType::UFO, {{"U1", StyleKind::source, true}, {"U2", StyleKind::staticInstance, false}});
    const auto glyphs = menuProject(ProjectType::GlyphsFormat3, {{"G1", StyleKind::source, true}, {"G2", StyleKind::staticInstance, false}});
    const auto menu = allProjectsMenu({ufo, glyphs});
    ASSERT_FALSE(menu.isButton);
    std::vector<std::string> titles;
    for (const auto& entry : menu.entries) {
        titles.push_back(entry.text());
        EXPECT_TRUE(entry.enabled);
    }
    // The first project's words; every export inactive still shows the active entry, adding none.
    EXPECT_EQ(titles, (std::vector<std::string>{"All Styles", "All Styles", "All Active Styles"}));
    EXPECT_EQ(ids(menu.entries[0].styles), (std::vector<std::string>{"U1", "G1"}));
    EXPECT_EQ(ids(menu.entries[1].styles), (std::vector<std::string>{"U2", "G2"}));
    EXPECT_TRUE(menu.entries[2].styles.empty());

    // Without any export in the projects, both export entries are left out and the masters entry
    // stands alone.
    const auto mastersOnly = allProjectsMenu({menuProject(ProjectType::GlyphsFormat3, {{"A", StyleKind::source, true}, {"B", StyleKind::source, true}})});
    ASSERT_EQ(mastersOnly.entries.size(), 1u);
    EXPECT_EQ(mastersOnly.entries[0].title, "All Masters");
}

}  // namespace
}  // namespace kn

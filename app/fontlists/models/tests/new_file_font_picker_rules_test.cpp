/*
 * Checks the picker's rules as plain function calls on values, with no window or event loop.
 * Installed plug-ins and running editors go through inactiveEditorNames, whose result hintText
 * turns into a sentence, while connectButtonTitle works from the plug-in list alone. Further tests
 * cover when the picker shows over a proof, how adding fonts replaces the proof's sections, and
 * how open projects are grouped under running plug-ins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/attributes/layout_lexicon.hpp"
#include "app/fontlists/models/new_file_font_picker_rules.hpp"

namespace kn::new_file_font_picker {
namespace {

// Sets just the two fields that the hint depends on; the rest keep their defaults.
CompanionPlugin plugin(FontEditor type, bool installed) {
    CompanionPlugin made;
    made.type = type;
    made.isInstalled = installed;
    return made;
}

TEST(NewFileFontPickerRules, HintNamesEachIdleEditorOnceInOrder) {
    using E = FontEditor;
    struct Case {
        const char* name;
        std::vector<CompanionPlugin> plugins;
        std::vector<FontEditor> active;
        std::vector<std::string> names;
        std::optional<std::string> hint;
    };
    // An editor is named when its plug-in is installed and it is not running. In the fourth case
    // two of three installed editors run; the remaining one is still named, although another
    // version of it is active. Names follow a fixed order, not that of the list.
    const std::vector<Case> cases{
        {"none installed", {plugin(E::glyphs3, false), plugin(E::glyphs4, false), plugin(E::robofont4, false)}, {}, {}, std::nullopt},
        {"both Glyphs plug-ins idle name Glyphs once",
         {plugin(E::glyphs3, true), plugin(E::glyphs4, true), plugin(E::robofont4, false)}, {}, {"Glyphs"},
         "Or open Glyphs to proof a current font project."},
        {"RoboFont listed first still comes after Glyphs",
         {plugin(E::robofont4, true), plugin(E::glyphs4, true)}, {}, {"Glyphs", "RoboFont"},
         "Or open Glyphs or RoboFont to proof a current font project."},
        {"a running plug-in's editor is not idle",
         {plugin(E::glyphs3, true), plugin(E::glyphs4, true), plugin(E::robofont4, true)}, {E::glyphs4, E::robofont4},
         {"Glyphs"}, "Or open Glyphs to proof a current font project."},
        {"every installed editor runs", {plugin(E::glyphs3, true), plugin(E::robofont4, true)}, {E::glyphs3, E::robofont4}, {},
         std::nullopt},
    };
    const Locale english("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto names = inactiveEditorNames(c.plugins, c.active);
        EXPECT_EQ(names, c.names);
        // The names from the step before go straight in; an empty list gives no hint instead of a
        // sentence with a gap.
        EXPECT_EQ(hintText(names, english), c.hint);
    }
    // The locale affects only the word that joins the names: the sentence around "oder" stays
    // English.
    EXPECT_EQ(hintText({"Glyphs", "RoboFont"}, Locale("de_DE")), "Or open Glyphs oder RoboFont to proof a current font project.");
}

TEST(NewFileFontPickerRules, ConnectButtonNamesTheOnlyEditorOrAnyEditor) {
    // No plug-in gives no title, a single one is named with its version number, and two give the
    // general wording.
    EXPECT_EQ(connectButtonTitle({}), std::nullopt);
    EXPECT_EQ(connectButtonTitle({plugin(FontEditor::robofont4, false)}), "Connect to RoboFont 4\u2026");
    EXPECT_EQ(connectButtonTitle({plugin(FontEditor::glyphs3, false)}), "Connect to Glyphs 3\u2026");
    EXPECT_EQ(connectButtonTitle({plugin(FontEditor::glyphs4, false), plugin(FontEditor::robofont4, false)}),
              "Connect to a Font Editor\u2026");
}

}  // namespace
}  // namespace kn::new_file_font_picker

namespace kn::new_file_font_picker {
namespace {

// The path leads to no file; the rules under test need a font entry, not its data.
ProofFont gone(const std::string& name) { return ProofFont::file(url::fromUserPath("/nonexistent/" + name)); }

TEST(NewFileFontPickerRules, ShowsOverANewProofUntilItHasFontsOrIsPutOff) {
    Proof created;
    created.info = ProofInfo::newProof();
    Proof read;
    read.info = ProofInfo();  // as read from a file: never new
    Proof withFont = created;
    // Set on a copy, so the proof without fonts remains available for the first two checks.
    withFont.fonts.setStyles({gone("A.ttf")});
    // The three refusals below each change one condition of this accepted case: the flag, the
    // new-proof information or the empty font list.
    EXPECT_TRUE(shouldShow(true, created));
    EXPECT_FALSE(shouldShow(false, created));
    EXPECT_FALSE(shouldShow(true, read));
    EXPECT_FALSE(shouldShow(true, withFont));
}

TEST(NewFileFontPickerRules, TwoOrMoreFontsStartOneStyleComparisonSection) {
    Proof proof;
    proof.info = ProofInfo::newProof();
    // Two different units, so that the design compared below shows whether the proof's own
    // settings were used.
    proof.settings.units = UnitSettings{.layout = GraphicLengthUnit::millimeters, .typography = GraphicLengthUnit::points};
    proof.sections.items = {ProofSection(LayoutType::waterfall), ProofSection(LayoutType::image)};
    // A copy, because the call with two fonts replaces the sections whose identifiers are compared
    // afterwards.
    const auto before = proof.sections.items;
    // Below two added fonts there is nothing to compare, so both existing sections must stay.
    for (size_t added : {size_t(0), size_t(1)}) {
        applyStyleComparisonStart(proof, added);
        EXPECT_EQ(proof.sections.items.size(), 2u) << added;
        EXPECT_EQ(proof.sections.items[0].id, before[0].id);
    }
    // Both former sections give way to a single new one with its own identifier; neither is
    // converted.
    applyStyleComparisonStart(proof, 2);
    ASSERT_EQ(proof.sections.items.size(), 1u);
    const ProofSection& section = proof.sections.items[0];
    EXPECT_NE(section.id, before[0].id);
    EXPECT_TRUE(section.active);
    EXPECT_EQ(section.name, "New Section");
    EXPECT_EQ(section.layout(), LayoutType::styleComparison);
    EXPECT_EQ(section.design, layout_type::lexicon(LayoutType::styleComparison).startingDesignAttributes(proof.settings.units));
    // Stops the test here if the recipe holds no text input, since the next lines dereference the
    // pointer.
    ASSERT_NE(section.content.recipe.textInput(), nullptr);
    EXPECT_EQ(section.content.recipe.textInput()->text, "Hello");
    EXPECT_EQ(section.content.recipe.textInput()->interpretation, StringInterpretation::text);
    EXPECT_EQ(section.unusedDesign, DesignAttributeContainer());
    EXPECT_TRUE(section.userRemovedDesignAttrs.empty());
}

}  // namespace
}  // namespace kn::new_file_font_picker

namespace kn::new_file_font_picker {
namespace {

TEST(NewFileFontPickerRules, PluginGroupsInIDOrderWithAllOpenFontsForTwoProjects) {
    auto project = [](const std::string& family) {
        FontProject made;
        made.familyName = family;
        return made;
    };
    // A std::map iterates by key, so the groups come as G then R whatever order they are written
    // in. H has two projects but no entry among the active plug-ins, so it yields no group.
    const std::map<std::string, std::vector<FontProject>> open{
        {"R", {project("Sans")}},
        {"G", {project("Serif"), project("Mono")}},
        {"H", {project("Orphan"), project("Orphan 2")}},  // its plug-in stopped
    };
    const std::map<std::string, ActiveCompanionPlugin> plugins{{"R", ActiveCompanionPlugin("R")},
                                                               {"G", ActiveCompanionPlugin("G")}};
    const auto groups = pluginGroups(open, plugins);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].plugin.id, "G");
    EXPECT_EQ(groups[0].projects.size(), 2u);
    // G has two projects and offers all open fonts; R has one, where that choice would add
    // nothing.
    EXPECT_TRUE(groups[0].offersAllOpenFonts);
    EXPECT_EQ(groups[1].plugin.id, "R");
    EXPECT_FALSE(groups[1].offersAllOpenFonts);
}

}  // namespace
}  // namespace kn::new_file_font_picker

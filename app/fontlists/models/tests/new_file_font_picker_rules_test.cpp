#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fontlists/models/new_file_font_picker_rules.hpp"

namespace kn::new_file_font_picker {
namespace {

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
        EXPECT_EQ(hintText(names, english), c.hint);
    }
    EXPECT_EQ(hintText({"Glyphs", "RoboFont"}, Locale("de_DE")), "Or open Glyphs oder RoboFont to proof a current font project.");
}

TEST(NewFileFontPickerRules, ConnectButtonNamesTheOnlyEditorOrAnyEditor) {
    EXPECT_EQ(connectButtonTitle({}), std::nullopt);
    EXPECT_EQ(connectButtonTitle({plugin(FontEditor::robofont4, false)}), "Connect to RoboFont 4\u2026");
    EXPECT_EQ(connectButtonTitle({plugin(FontEditor::glyphs3, false)}), "Connect to Glyphs 3\u2026");
    EXPECT_EQ(connectButtonTitle({plugin(FontEditor::glyphs4, false), plugin(FontEditor::robofont4, false)}),
              "Connect to a Font Editor\u2026");
}

}  // namespace
}  // namespace kn::new_file_font_picker

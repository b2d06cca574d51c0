#pragma once
// The rules of the chooser laid over a new proof without fonts: when it shows, the style
// comparison section that a proof receiving two or more fonts at once starts with, the hint that
// names the font editors whose companion plug-in is installed but idle, and the label of the
// button that connects another editor.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_plugin_bundle.hpp"
#include "app/projects/font_project.hpp"
#include "app/proof/proof.hpp"
#include "app/projects/font_editor.hpp"
#include "platform/native/core/locale.hpp"

namespace kn::new_file_font_picker {

// The window still offers the chooser, the proof was created new and it has no fonts.
bool shouldShow(bool showNewFileFontPicker, const Proof& proof);
// Two or more fonts added at once replace the proof's sections, whatever they held, by one active
// style comparison section "New Section" in the proof's units, with the text "Hello". Fewer
// leave the sections alone.
void applyStyleComparisonStart(Proof& proof, size_t addedFontCount);

// One plug-in's group: its running plug-in, its projects and whether it offers "All Open Fonts".
struct PluginGroup {
    ActiveCompanionPlugin plugin;
    std::vector<FontProject> projects;
    bool offersAllOpenFonts = false;  // two or more projects
};
// The groups of the plug-ins that report projects, by plug-in ID in ascending order; a plug-in ID
// without a running plug-in has no group.
std::vector<PluginGroup> pluginGroups(const std::map<std::string, std::vector<FontProject>>& openProjects,
                                      const std::map<std::string, ActiveCompanionPlugin>& companionPlugins);

// The applications ("Glyphs", "RoboFont") of the installed plug-ins whose editor runs none of the
// active plug-ins, each once, in ascending order.
std::vector<std::string> inactiveEditorNames(const std::vector<CompanionPlugin>& plugins,
                                             const std::vector<FontEditor>& activeEditors);
// "Or open Glyphs or RoboFont to proof a current font project." with the locale's "or"; none
// without names.
std::optional<std::string> hintText(const std::vector<std::string>& editorNames, const Locale& locale);
// "Connect to RoboFont 4…" for one installable plug-in, "Connect to a Font Editor…" for more;
// none without any.
std::optional<std::string> connectButtonTitle(const std::vector<CompanionPlugin>& installable);

}  // namespace kn::new_file_font_picker

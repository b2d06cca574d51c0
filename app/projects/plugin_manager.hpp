#pragma once
// The model of the "Manage Companion Plugins" window: its texts, which rows and icons each column
// shows, the state of one row, the refresh of the plug-ins' `isInstalled` on each timer tick and
// the row actions. The window works on its own copies of the shared plug-in values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/companion_plugin_bundle.hpp"

namespace kn {

// In the order they are tested.
enum class PluginRowState { notInstalled, installed, restartNeeded, editorTooOld };

namespace plugin_manager {

inline constexpr std::string_view windowTitle = "Manage Companion Plugins";
inline constexpr std::string_view headline = "Connect Kerniva to a font editor";
inline constexpr std::string_view explanation =
    "In order to proof your open projects, Kerniva can install a lightweight \u201Ccompanion plugin\u201D for your font editor.";
inline constexpr std::string_view doneTitle = "Done";
inline constexpr std::string_view installTitle = "Install";
inline constexpr std::string_view uninstallTitle = "Uninstall";
inline constexpr std::string_view installedNotice = "Installed";
inline constexpr std::string_view installedSymbol = "checkmark.circle.fill";
inline constexpr std::string_view restartSymbol = "restart.circle.fill";
// Seconds between two refreshes of `isInstalled`.
inline constexpr double refreshInterval = 1.5;

// "notInstalled", "installed", "restartNeeded", "editorTooOld".
std::string_view rowStateName(PluginRowState state);

// "Glyphs Plugin", "RoboFont Extension".
std::string columnTitle(FontEditor editor);
// "Glyphs 3:": the label of a row when both Glyphs versions are installed.
std::string versionLabel(FontEditor editor);
// "Requires Glyphs 3.1.1 or later".
std::string requiredVersionLabel(const CompanionPlugin& plugin);
// "RoboFont 4 isn’t installed".
std::string notInstalledText(std::string_view name);
// "Restart Glyphs for the plugin to take effect."
std::string restartText(FontEditor editor);

// What the Glyphs column shows: the icon of Glyphs 4 when it is installed, else of Glyphs 3; a
// row for each installed Glyphs version (labelled when both are), or the not-installed texts.
struct GlyphsColumn {
    FontEditor iconEditor = FontEditor::glyphs3;
    std::vector<FontEditor> rows;
    bool showVersionLabels = false;
    // "Glyphs" when neither is installed (with the Glyphs 3 plug-in's required version).
    std::optional<std::string> notInstalledName;
};
GlyphsColumn glyphsColumn(bool glyphs3Installed, bool glyphs4Installed);

// Whether the companion runs in the editor now: an active plug-in's editor has the same bundle
// identifier.
bool isEditorActive(FontEditor editor, const std::vector<ActiveCompanionPlugin>& activePlugins);

// The row's state, tested in order: editorTooOld when a copy of the editor is too old and none
// meets the minimum; installed when installed and the editor active; restartNeeded when
// installed, just installed, the editor not active and the value equal to the shared Glyphs 3
// value; installed when installed; notInstalled otherwise.
PluginRowState rowState(const CompanionPlugin& plugin, const std::vector<FontEditorInstallation>& installations,
                        bool editorActive, bool pluginJustInstalled, const CompanionPlugin& sharedGlyphs3);

// One tick of the window's timer: each plug-in's `isInstalled` from its plug-in folder.
void refreshPlugins(std::vector<CompanionPlugin*> plugins);

enum class RowAction { install, uninstall };
// Runs the action on the plug-in, sets `pluginJustInstalled` (true after Install) and the
// plug-in's `isInstalled` from its plug-in folder as it is now.
void perform(RowAction action, CompanionPlugin& plugin, bool& pluginJustInstalled);

}  // namespace plugin_manager

}  // namespace kn

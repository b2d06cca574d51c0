#include "app/projects/plugin_manager.hpp"

#include <algorithm>

namespace kn::plugin_manager {

std::string_view rowStateName(PluginRowState state) {
    switch (state) {
        case PluginRowState::notInstalled: return "notInstalled";
        case PluginRowState::installed: return "installed";
        case PluginRowState::restartNeeded: return "restartNeeded";
        case PluginRowState::editorTooOld: return "editorTooOld";
    }
    return "";
}

std::string columnTitle(FontEditor editor) {
    return std::string(font_editor::appName(editor)) + " " + std::string(font_editor::pluginKindName(editor));
}

std::string versionLabel(FontEditor editor) { return std::string(font_editor::name(editor)) + ":"; }

std::string requiredVersionLabel(const CompanionPlugin& plugin) {
    return "Requires " + std::string(font_editor::appName(plugin.type)) + " " + plugin.minVersion.description() + " or later";
}

std::string notInstalledText(std::string_view name) { return std::string(name) + " isn\u2019t installed"; }

std::string restartText(FontEditor editor) {
    return "Restart " + std::string(font_editor::appName(editor)) + " for the plugin to take effect.";
}

GlyphsColumn glyphsColumn(bool glyphs3Installed, bool glyphs4Installed) {
    GlyphsColumn column;
    column.iconEditor = glyphs4Installed ? FontEditor::glyphs4 : FontEditor::glyphs3;
    if (glyphs3Installed) column.rows.push_back(FontEditor::glyphs3);
    if (glyphs4Installed) column.rows.push_back(FontEditor::glyphs4);
    column.showVersionLabels = glyphs3Installed && glyphs4Installed;
    if (column.rows.empty()) column.notInstalledName = "Glyphs";
    return column;
}

bool isEditorActive(FontEditor editor, const std::vector<ActiveCompanionPlugin>& activePlugins) {
    return std::any_of(activePlugins.begin(), activePlugins.end(), [&](const ActiveCompanionPlugin& plugin) {
        return font_editor::bundleIdentifier(plugin.type) == font_editor::bundleIdentifier(editor);
    });
}

PluginRowState rowState(const CompanionPlugin& plugin, const std::vector<FontEditorInstallation>& installations,
                        bool editorActive, bool pluginJustInstalled, const CompanionPlugin& sharedGlyphs3) {
    const bool anyTooOld = std::any_of(installations.begin(), installations.end(),
                                       [&](const FontEditorInstallation& copy) { return plugin.isTooOld(copy); });
    const bool anyRecent = std::any_of(installations.begin(), installations.end(),
                                       [&](const FontEditorInstallation& copy) { return plugin.meetsMinimum(copy); });
    if (anyTooOld && !anyRecent) return PluginRowState::editorTooOld;
    if (plugin.isInstalled && editorActive) return PluginRowState::installed;
    if (plugin.isInstalled && plugin == sharedGlyphs3 && pluginJustInstalled && !editorActive)
        return PluginRowState::restartNeeded;
    if (plugin.isInstalled) return PluginRowState::installed;
    return PluginRowState::notInstalled;
}

void refreshPlugins(std::vector<CompanionPlugin*> plugins) {
    for (CompanionPlugin* plugin : plugins) plugin->isInstalled = !plugin->installedCopies().empty();
}

void perform(RowAction action, CompanionPlugin& plugin, bool& pluginJustInstalled) {
    if (action == RowAction::install)
        plugin.install();
    else
        plugin.uninstall();
    pluginJustInstalled = action == RowAction::install;
    plugin.isInstalled = !plugin.installedCopies().empty();
}

}  // namespace kn::plugin_manager

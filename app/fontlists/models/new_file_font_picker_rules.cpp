/*
 * Decides from a proof and from the projects and plug-ins handed in what the chooser shows. The
 * functions are independent and keep no state; applyStyleComparisonStart alone changes its
 * argument. Names found by inactiveEditorNames can go to hintText, which joins them into its
 * sentence.
 */
#include "app/fontlists/models/new_file_font_picker_rules.hpp"

#include <algorithm>

namespace kn::new_file_font_picker {

// An unset newFile counts as false.
bool shouldShow(bool showNewFileFontPicker, const Proof& proof) {
    return showNewFileFontPicker && proof.info.newFile.value_or(false) && proof.fonts.styles().empty();
}

void applyStyleComparisonStart(Proof& proof, size_t addedFontCount) {
    if (addedFontCount < 2) return;
    proof.sections.items = {ProofSection(LayoutType::styleComparison, proof.settings.units)};
}

std::vector<PluginGroup> pluginGroups(const std::map<std::string, std::vector<FontProject>>& openProjects,
                                      const std::map<std::string, ActiveCompanionPlugin>& companionPlugins) {
    std::vector<PluginGroup> groups;  // a std::map walks its IDs in ascending order
    // Both maps are keyed by plug-in ID. An ID with two projects gets a group that offers all open
    // fonts; one with a single project gets a group that doesn't.
    for (const auto& [pluginID, projects] : openProjects) {
        auto plugin = companionPlugins.find(pluginID);
        if (plugin == companionPlugins.end()) continue;
        groups.push_back({plugin->second, projects, projects.size() >= 2});
    }
    return groups;
}

std::vector<std::string> inactiveEditorNames(const std::vector<CompanionPlugin>& plugins,
                                             const std::vector<FontEditor>& activeEditors) {
    std::vector<std::string> names;
    for (const CompanionPlugin& plugin : plugins) {
        if (!plugin.isInstalled) continue;
        // One active editor of a type is enough to leave out all installed plug-ins of that type.
        // Different types may give the same application name, so repeats are tested by name.
        if (std::find(activeEditors.begin(), activeEditors.end(), plugin.type) != activeEditors.end()) continue;
        std::string name(font_editor::appName(plugin.type));
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> hintText(const std::vector<std::string>& editorNames, const Locale& locale) {
    if (editorNames.empty()) return std::nullopt;
    return "Or open " + locale.disjunctionList(editorNames) + " to proof a current font project.";
}

std::optional<std::string> connectButtonTitle(const std::vector<CompanionPlugin>& installable) {
    if (installable.empty()) return std::nullopt;
    if (installable.size() == 1) return "Connect to " + std::string(font_editor::name(installable.front().type)) + "\u2026";
    return std::string("Connect to a Font Editor\u2026");
}

}  // namespace kn::new_file_font_picker

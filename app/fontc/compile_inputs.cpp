/*
 * Gathers, for each style, what a compile needs to know about its project, reading it all from the
 * project manager up front. takeCompileInputs() returns one input per style in the order given,
 * and setPlugin() turns the plug-in lookup's result into either a plug-in or an error text.
 */
#include "app/fontc/project_style_compiles.hpp"
#include "app/projects/font_project_manager.hpp"

namespace kn {

namespace {

void setPlugin(ProjectStyleCompileInput& input, const std::variant<ActiveCompanionPlugin, FontProjectManager::ExportRequestError>& found) {
    // Both branches write both fields, so a plug-in and an error text are never left set together.
    if (const auto* plugin = std::get_if<ActiveCompanionPlugin>(&found)) {
        input.plugin = *plugin;
        input.pluginError.clear();
    } else {
        input.plugin.reset();
        input.pluginError = std::get<FontProjectManager::ExportRequestError>(found).description();
    }
}

}  // namespace

std::vector<ProjectStyleCompileInput> takeCompileInputs(const FontProjectManager& manager,
                                                        const std::vector<FontProject::Style>& styles) {
    std::vector<ProjectStyleCompileInput> inputs;
    const auto others = manager.otherProjects();
    for (const auto& style : styles) {
        ProjectStyleCompileInput input{style, manager.openProject(style.parentID), std::nullopt, std::nullopt, ""};
        // The plug-in of the project's own style, as the open project lists it now.
        const auto* own = input.openProject ? input.openProject->style(style.id) : nullptr;
        // Falls back to the caller's style when the project isn't open or no longer lists that id.
        setPlugin(input, manager.companionPlugin(own ? *own : style));
        for (const auto& other : others) {
            // The first match wins; without one, otherProject stays empty.
            if (other.id == style.parentID) {
                input.otherProject = other;
                break;
            }
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

}  // namespace kn

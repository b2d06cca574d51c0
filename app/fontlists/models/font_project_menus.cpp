/*
 * Builds menu descriptions from projects: it sorts styles by type into sources and instances,
 * wraps them in entries, and gives each entry the styles it would add. projectMenu lists single
 * styles and then groups of one project; allProjectsMenu pools the styles of all projects and
 * offers groups only. Both return early with a plain button when there is no choice to make. The
 * wording of titles comes from the project type through sourceWord and instanceWord.
 */
#include "app/fontlists/models/font_project_menus.hpp"

#include <algorithm>
#include <filesystem>

#include "app/foundation/special_characters.hpp"

namespace kn::font_project_menus {

namespace {

using StyleType = FontProject::StyleType;

bool isGlyphs(FontProject::FontProjectType type) { return type == FontProject::FontProjectType::GlyphsFormat3; }

// Takes its list by value and filters that copy, so the caller's list keeps its inactive styles.
std::vector<FontProject::Style> activeOnly(std::vector<FontProject::Style> styles) {
    std::erase_if(styles, [](const FontProject::Style& style) { return !style.active; });
    return styles;
}

Entry groupEntry(EntryKind kind, std::string title, std::vector<FontProject::Style> styles, bool enabled) {
    Entry entry;
    entry.kind = kind;
    entry.title = std::move(title);
    entry.enabled = enabled;
    entry.styles = std::move(styles);
    return entry;
}

}  // namespace

std::string sourceWord(FontProject::FontProjectType type) { return isGlyphs(type) ? "Master" : "Style"; }

std::string instanceWord(FontProject::FontProjectType type) { return isGlyphs(type) ? "Export" : "Style"; }

std::string Entry::text() const {
    if (kind != EntryKind::style) return title;
    // familyPrefix already ends in its own en space, so the title follows it directly.
    std::string text = std::string(string::enSpace) + familyPrefix + title;
    if (inactive) text += std::string(string::emSpace) + "(Inactive)";
    return text;
}

ProjectLabel projectLabel(const FontProject& project, const StyleIsInProof& styleIsInProof) {
    ProjectLabel label;
    label.familyName = project.familyName;
    label.summary = project.stylesDescription();
    label.neverSaved = !project.fileURL;
    label.fileName = project.fileURL ? std::filesystem::path(url::plainPath(*project.fileURL)).filename().string()
                                     : std::string(notYetSavedText);
    // An empty std::function throws when called, so it is tested first; without a callback nothing
    // counts as being in the proof.
    label.checked = styleIsInProof && std::any_of(project.styles.begin(), project.styles.end(), styleIsInProof);
    return label;
}

ProjectMenu projectMenu(const FontProject& project, const StyleIsInProof& styleIsInProof) {
    ProjectMenu menu;
    // Decided by the number of styles of any type. A project without styles goes on and ends up
    // with no sections.
    if (project.styles.size() == 1) {
        menu.isButton = true;
        menu.buttonStyles = project.styles;
        return menu;
    }
    const auto inProof = [&](const FontProject::Style& style) { return styleIsInProof && styleIsInProof(style); };
    const auto sources = project.stylesOfTypes({StyleType::source});
    const auto instances = project.stylesOfTypes({StyleType::staticInstance, StyleType::variableInstance});
    const auto statics = project.stylesOfTypes({StyleType::staticInstance});
    const auto activeStatics = activeOnly(statics);
    const std::string source = sourceWord(project.type);
    const std::string instance = instanceWord(project.type);

    if (!sources.empty()) {
        Section section{source + "s", {}};
        for (const auto& style : sources) {
            Entry entry;
            entry.styleID = style.id;
            entry.title = style.styleName;
            entry.checked = inProof(style);
            // A style already in the proof stays visible with its check mark but cannot be added
            // again from its own entry.
            entry.enabled = !entry.checked;
            entry.styles = {style};
            section.entries.push_back(std::move(entry));
        }
        menu.sections.push_back(std::move(section));
    }
    if (!instances.empty()) {
        Section section{instance + "s", {}};
        for (const auto& style : instances) {
            Entry entry;
            entry.styleID = style.id;
            // An instance without info gets no prefix, since its family is then unknown.
            if (style.info && style.info->familyName != project.familyName) {
                entry.familyPrefix = style.info->familyName + std::string(string::enSpace);
            }
            entry.title = style.styleName;
            entry.variableInstance = style.type == StyleType::variableInstance;
            entry.inactive = !style.active;
            entry.checked = inProof(style);
            // Variable instances are listed but never enabled; the note set below goes with them.
            entry.enabled = !entry.variableInstance && !entry.checked;
            entry.styles = {style};
            section.entries.push_back(std::move(entry));
        }
        menu.sections.push_back(std::move(section));
        menu.showsVariableExportsNote =
            std::any_of(instances.begin(), instances.end(), [](const auto& style) { return style.type == StyleType::variableInstance; });
    }
    Section groups;
    // A group needs two members to be worth an entry. Its list is not filtered by inProof, so it
    // can hand over styles that are in the proof already.
    if (sources.size() >= 2) groups.entries.push_back(groupEntry(EntryKind::allSources, "All " + source + "s", sources, true));
    if (instances.size() >= 2) {
        // The entry appears by the count of all instances but carries only the static ones: two
        // static and one variable instance make an entry with two styles, while two variable ones
        // make a disabled entry with none.
        groups.entries.push_back(groupEntry(EntryKind::allInstances, "All " + instance + "s", statics, !statics.empty()));
        // Without an inactive instance this entry would only repeat the one above. With static
        // exports A (active) and B (inactive), the entry above adds both and this one adds A.
        if (std::any_of(instances.begin(), instances.end(), [](const auto& style) { return !style.active; })) {
            groups.entries.push_back(
                groupEntry(EntryKind::activeInstances, "All Active " + instance + "s", activeStatics, !activeStatics.empty()));
        }
    }
    if (!groups.entries.empty()) menu.sections.push_back(std::move(groups));
    return menu;
}

AllProjectsMenu allProjectsMenu(const std::vector<FontProject>& projects) {
    AllProjectsMenu menu;
    std::vector<FontProject::Style> all, sources, statics;
    for (const auto& project : projects) {
        all.insert(all.end(), project.styles.begin(), project.styles.end());
        const auto ownSources = project.stylesOfTypes({StyleType::source});
        sources.insert(sources.end(), ownSources.begin(), ownSources.end());
        const auto ownStatics = project.stylesOfTypes({StyleType::staticInstance});
        statics.insert(statics.end(), ownStatics.begin(), ownStatics.end());
    }
    // all_of is true for an empty list, so no projects means a button with no styles. The early
    // return also guarantees that front() below has an element.
    if (std::all_of(projects.begin(), projects.end(), [](const FontProject& project) { return project.styles.size() == 1; })) {
        menu.isButton = true;
        menu.buttonStyles = std::move(all);
        return menu;
    }
    // The pooled entries need one wording, and the first project's type sets it for all of them.
    const auto type = projects.front().type;
    if (!sources.empty()) menu.entries.push_back(groupEntry(EntryKind::allSources, "All " + sourceWord(type) + "s", sources, true));
    if (!statics.empty()) {
        const bool someInactive = std::any_of(statics.begin(), statics.end(), [](const auto& style) { return !style.active; });
        // The active styles must be copied out before statics is moved into the entry on the next
        // line; afterwards its contents can no longer be relied on.
        auto active = activeOnly(statics);
        menu.entries.push_back(groupEntry(EntryKind::allInstances, "All " + instanceWord(type) + "s", std::move(statics), true));
        if (someInactive) {
            menu.entries.push_back(
                groupEntry(EntryKind::activeInstances, "All Active " + instanceWord(type) + "s", std::move(active), true));
        }
    }
    return menu;
}

}  // namespace kn::font_project_menus

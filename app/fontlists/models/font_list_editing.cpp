/*
 * Answers what the font list's menus offer and carries out the edits behind them. The questions
 * are worked out from the styles, the selection and the clicked row: a click inside the selection
 * stands for the whole selection, a click outside it for that row alone. Edits such as pasting and
 * removing change a copy of the styles and hand it back to the collection in one call. Where an
 * edit returns a set of identifiers, it is the selection the list should have afterwards, which
 * the caller has to apply.
 */
#include "app/fontlists/models/font_list_editing.hpp"

#include <algorithm>
#include <unordered_set>

#include "app/fonts/font_file_check.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/projects/font_project_directory.hpp"
#include "app/typography/font_variation.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::font_list_editing {

namespace {

bool isSelectedStyle(const std::set<Uuid>& selection, const ProofFont& font) { return selection.contains(font.id); }

// The project of a style's project style: the open one, else the first known one.
std::optional<FontProject> projectOfStyle(const ProofFont& font) {
    if (!font.associatedFontProjectStyle) return std::nullopt;
    return FontProjectDirectory::shared().project(font.associatedFontProjectStyle->parentID);
}

// Returns a pointer into the given vector, or null for an unknown identifier. It holds only as
// long as that vector is neither changed nor destroyed.
const ProofFont* findFont(const std::vector<ProofFont>& styles, const Uuid& id) {
    const auto found = std::find_if(styles.begin(), styles.end(), [&](const ProofFont& font) { return font.id == id; });
    return found == styles.end() ? nullptr : &*found;
}

}  // namespace

// --- The add control.

std::optional<ConnectLabel> connectEditorLabel(const std::vector<FontEditor>& installable) {
    if (installable.empty()) return std::nullopt;
    if (installable.size() == 1) {
        return ConnectLabel{"Connect " + std::string(font_editor::name(installable.front())) + "\u2026", installable.front()};
    }
    return ConnectLabel{"Connect to a Font Editor\u2026", std::nullopt};
}

AddMenu addMenu(const std::map<std::string, std::vector<FontProject>>& openProjects,
                const std::map<std::string, ActiveCompanionPlugin>& companionPlugins, const std::vector<FontEditor>& installable) {
    AddMenu menu;
    // A map orders its keys as plain strings: Glyphs ("G…") before RoboFont ("R…").
    for (const auto& [pluginID, projects] : openProjects) {
        const auto plugin = companionPlugins.find(pluginID);
        // Projects recorded for a plug-in that is not among the running ones get no section, since
        // both the header and the icon come from the plug-in.
        if (plugin == companionPlugins.end()) continue;
        ProjectsSection section;
        section.pluginID = pluginID;
        section.header = std::string(string::enSpace) + "Open in " + plugin->second.displayName() + ":";
        section.editorApplication = plugin->second.venueURL;
        section.projects = projects;
        // One project gives false, two give true: with a single project an entry for all of them
        // would only repeat it.
        section.showsAllProjects = projects.size() >= 2;
        menu.projectSections.push_back(std::move(section));
    }
    menu.connect = connectEditorLabel(installable);
    return menu;
}

// --- The remove button.

std::string removeHelp(size_t count) {
    if (count == 0) return {};
    return "Remove " + (count == 1 ? std::string("this font") : "these " + std::to_string(count) + " fonts") + " from the proof.";
}

// --- Rows and their menus.

bool isVariableFontStyle(const ProofFont& font) {
    // The first source that knows the answer decides, even when it says no. The font file is
    // examined last, only when neither kind of information settles the question.
    if (const auto info = font.info()) return info->isVariable();
    // Fallback information can exist without knowing whether the font is variable; then the
    // question passes on to the file.
    if (font.fallbackInfo && font.fallbackInfo->isVariable) return *font.fallbackInfo->isVariable;
    if (font.binaryURL) return isVariableFontFile(url::plainPath(*font.binaryURL));
    return false;
}

std::vector<ProofFont> selectedFonts(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection) {
    std::vector<ProofFont> selected;
    // Walks the styles and not the set, which gives list order and drops selected identifiers that
    // the list no longer holds.
    for (const auto& font : styles) {
        if (isSelectedStyle(selection, font)) selected.push_back(font);
    }
    return selected;
}

std::vector<ProofFont> targetFonts(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection, const Uuid& clicked) {
    if (selection.contains(clicked)) return selectedFonts(styles, selection);
    if (const auto* font = findFont(styles, clicked)) return {*font};
    return {};
}

// Unlike targetFonts this does not consult the list, so an identifier without a style stays in the
// result.
std::set<Uuid> targetIDs(const std::set<Uuid>& selection, const Uuid& clicked) {
    return selection.contains(clicked) ? selection : std::set<Uuid>{clicked};
}

std::set<Uuid> identifiers(const std::vector<ProofFont>& fonts) {
    std::set<Uuid> ids;
    for (const auto& font : fonts) ids.insert(font.id);
    return ids;
}

// The clicked style decides the titles and which entries show, except for duplicating and the
// wording of the open entry, which look at all the targets. An identifier that is not in the list
// gives an empty menu.
std::vector<RowMenuEntry> rowMenu(const ProofFontCollection& fonts, const std::set<Uuid>& selection, const Uuid& clicked) {
    const auto* font = findFont(fonts.styles(), clicked);
    if (!font) return {};
    const auto targets = targetFonts(fonts.styles(), selection, clicked);
    std::vector<RowMenuEntry> entries;
    entries.push_back({RowAction::toggleActive, "rowMenuActive", font->active ? "Disable" : "Enable",
                       font->active ? "eye.slash" : "eye", true});
    // Always listed but disabled for the style that is already the default and for one whose
    // source is not available.
    entries.push_back({RowAction::makeDefault, "rowMenuMakeDefault", "Make Default Font Style", "star",
                       !fonts.isDefault(clicked) && font->sourceIsAvailable()});
    if (font->binaryURL) entries.push_back({RowAction::refresh, "rowMenuRefresh", "Refresh Font Info", "info.circle", true});
    // One variable style among the targets is enough; duplicateVariableFonts passes over the
    // static ones.
    if (std::any_of(targets.begin(), targets.end(), isVariableFontStyle)) {
        entries.push_back({RowAction::duplicate, "rowMenuDuplicate", "Duplicate Font Style", "plus.rectangle.on.rectangle", true});
    }
    if (font->associatedFontProjectStyle && font->associatedFontProjectStyle->type != FontProject::StyleType::generic) {
        entries.push_back({RowAction::selectProject, "rowMenuSelectProject", "Select All From This Project",
                           "inset.filled.topthird.middlethird.bottomthird.rectangle", true});
    }
    if (font->fontProject() && !font->projectFileIsMissing() && !font->projectIsOpen()) {
        // Counts distinct projects, not styles: three selected styles from two closed projects
        // read "These Projects", three from one closed project "This Project".
        const auto projects = projectsToOpen(fonts.styles(), selection, clicked);
        entries.push_back({RowAction::openProjects, "rowMenuOpenProjects",
                           std::string("Open ") + (projects.size() == 1 ? "This Project" : "These Projects"),
                           "arrow.up.forward.app", true});
    }
    if (font->fileURL()) entries.push_back({RowAction::reveal, "rowMenuReveal", "Show in Folder", "folder", true});
    entries.push_back({RowAction::remove, "rowMenuRemove", "Remove", "xmark.circle", true});
    return entries;
}

std::vector<FontProject> projectsToOpen(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection, const Uuid& clicked) {
    std::vector<FontProject> projects;
    // The clicked style's project is returned here without asking whether it is open; rowMenu
    // checks that before it offers the entry.
    if (!selection.contains(clicked)) {
        if (const auto* font = findFont(styles, clicked)) {
            if (auto project = font->fontProject()) projects.push_back(std::move(*project));
        }
        return projects;
    }
    const auto& directory = FontProjectDirectory::shared();
    for (const auto& font : selectedFonts(styles, selection)) {
        // Leaves out styles that come from a plain font file and those whose project is already
        // open.
        if (!font.associatedFontProjectStyle || directory.openProject(font.associatedFontProjectStyle->parentID)) continue;
        auto project = projectOfStyle(font);
        if (!project) continue;
        // Several styles often share a project, so it is compared by identifier with those already
        // collected; the first occurrence sets the order.
        const bool repeated = std::any_of(projects.begin(), projects.end(), [&](const FontProject& known) { return known.id == project->id; });
        if (!repeated) projects.push_back(std::move(*project));
    }
    return projects;
}

std::vector<url::Url> filesToReveal(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection, const Uuid& clicked) {
    std::vector<url::Url> files;
    // For a single row the file is passed on as the font reports it, without a look at the disk;
    // the existence check below applies to a selection.
    if (!selection.contains(clicked)) {
        if (const auto* font = findFont(styles, clicked)) {
            if (auto file = font->fileURL()) files.push_back(std::move(*file));
        }
        return files;
    }
    for (const auto& font : selectedFonts(styles, selection)) {
        std::optional<url::Url> file;
        // A style from a project is represented by the project's file, even if it also has a
        // binary. A project that was never saved has no file and adds nothing.
        if (font.associatedFontProjectStyle) {
            if (auto project = projectOfStyle(font)) file = project->fileURL;
        } else {
            file = font.binaryURL;
        }
        if (file && url::fileExists(*file)) files.push_back(std::move(*file));
    }
    return files;
}

std::set<Uuid> stylesOfProject(const std::vector<ProofFont>& styles, const Uuid& projectID) {
    std::set<Uuid> ids;
    for (const auto& font : styles) {
        if (font.associatedFontProjectStyle && font.associatedFontProjectStyle->parentID == projectID) ids.insert(font.id);
    }
    return ids;
}

// --- Changes of the proof's fonts.

void setActive(ProofFontCollection& fonts, const std::set<Uuid>& ids, bool active) {
    // Flags are changed on a copy and set together, so the collection's setter runs once however
    // many styles change.
    auto styles = fonts.styles();
    for (auto& font : styles) {
        if (ids.contains(font.id)) font.active = active;
    }
    fonts.setStyles(std::move(styles));
}

bool canDuplicate(const std::vector<ProofFont>& styles, const std::set<Uuid>& ids) {
    return std::any_of(styles.begin(), styles.end(),
                       [&](const ProofFont& font) { return ids.contains(font.id) && isVariableFontStyle(font); });
}

std::set<Uuid> duplicateVariableFonts(ProofFontCollection& fonts, const std::set<Uuid>& ids) {
    // The originals are copied out first because the loop below replaces the collection's styles
    // on each round.
    std::vector<ProofFont> originals;
    for (const auto& font : fonts.styles()) {
        if (ids.contains(font.id) && isVariableFontStyle(font)) originals.push_back(font);
    }
    std::set<Uuid> copies;
    for (const auto& original : originals) {
        auto styles = fonts.styles();
        // Looked up anew by identifier each time: earlier insertions shift positions, and the
        // setter may reorder the list. With A and B both variable, A's copy moves B from index 1
        // to 2.
        const auto at = std::find_if(styles.begin(), styles.end(), [&](const ProofFont& font) { return font.id == original.id; });
        if (at == styles.end()) continue;
        auto copy = at->duplicated();
        // The identifier is noted before the copy is moved into the list.
        copies.insert(copy.id);
        styles.insert(at + 1, std::move(copy));
        fonts.setStyles(std::move(styles));
    }
    return copies;
}

void removeFonts(ProofFontCollection& fonts, const std::set<Uuid>& ids) {
    auto styles = fonts.styles();
    std::erase_if(styles, [&](const ProofFont& font) { return ids.contains(font.id); });
    fonts.setStyles(std::move(styles));
}

std::set<Uuid> deleteFonts(ProofFontCollection& fonts, const std::set<size_t>& offsets, std::set<Uuid> selection) {
    // The collection reports which styles it removed, so offsets need not be translated into
    // identifiers beforehand.
    for (const auto& removed : fonts.removeStyles(offsets)) selection.erase(removed.id);
    return selection;
}

// Tries the move on a copy with sorting off, then sorts that result separately to see whether
// sorting would undo the move. If the two orders agree, sorting stays on.
bool moveFonts(ProofFontCollection& fonts, const std::set<size_t>& offsets, long destination) {
    ProofFontCollection moved = fonts;
    moved.sortActively = false;
    moved.moveStyles(offsets, destination);
    auto sorted = moved.styles();
    ProofFontCollection sorting = moved;
    sorting.sortActively = true;
    // Without complete font information or any sort criteria no sorted order can be worked out;
    // the two lists then stay equal and the move does not switch sorting off.
    if (sorting.fontInfoIsLoadedForAllStyles() && !sorting.sortCriteria().empty()) sorting.sortStyles(sorted);
    const bool switchesOff = fonts.sortActively && moved.styles() != sorted;
    // Has to come before the styles are set, because the setter keeps the list sorted while
    // sorting is on and would undo the move.
    if (switchesOff) fonts.sortActively = false;
    fonts.setStyles(moved.styles());
    return switchesOff;
}

size_t pasteInsertionIndex(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection) {
    // Counts down from the size and looks at index - 1, so the unsigned index never drops below
    // zero. With five styles and those at 1 and 3 selected, it stops at index 4, right behind the
    // last selected one.
    for (size_t index = styles.size(); index > 0; --index) {
        if (selection.contains(styles[index - 1].id)) return index;
    }
    return styles.size();
}

std::set<Uuid> pasteFonts(ProofFontCollection& fonts, const std::vector<ProofFont>& pasted, const std::set<Uuid>& selection) {
    auto styles = fonts.styles();
    std::vector<ProofFont> added;
    for (const auto& font : pasted) {
        // Compares whole fonts, not identifiers: a font equal to one in the list is not inserted
        // again but gets selected below.
        if (std::find(styles.begin(), styles.end(), font) == styles.end()) added.push_back(font);
    }
    std::set<Uuid> chosen = identifiers(added);
    for (const auto& font : styles) {
        if (std::find(pasted.begin(), pasted.end(), font) != pasted.end()) chosen.insert(font.id);
    }
    // Worked out on the list before the insertion, as the index refers to the old positions. The
    // inserted fonts keep their pasted order.
    const auto at = pasteInsertionIndex(styles, selection);
    styles.insert(styles.begin() + static_cast<long>(at), added.begin(), added.end());
    fonts.setStyles(std::move(styles));
    return chosen;
}

std::vector<ProofFont> cutSelection(ProofFontCollection& fonts, const std::set<Uuid>& selection) {
    // Copies have to be taken before the removal, after which the collection no longer holds these
    // styles.
    auto taken = selectedFonts(fonts.styles(), selection);
    removeFonts(fonts, selection);
    return taken;
}

std::set<Uuid> stylesOfFiles(const std::vector<ProofFont>& styles, const std::vector<url::Url>& files) {
    // Each path made canonical once: a drop of a few hundred files onto as many rows stays quick.
    std::unordered_set<std::string, unicode::CanonicalHash, unicode::CanonicalEqual> canonical;
    for (const auto& file : files) canonical.insert(url::canonicalPath(file));
    std::set<Uuid> ids;
    // With no files, the path of each row need not be made canonical.
    if (canonical.empty()) return ids;
    for (const auto& font : styles) {
        if (font.binaryURL && canonical.contains(url::canonicalPath(*font.binaryURL))) ids.insert(font.id);
    }
    return ids;
}

ChosenFontFiles sortChosenFontFiles(const std::vector<url::Url>& chosen) {
    ChosenFontFiles result;
    for (const auto& file : url::expandingFolders(chosen, {ContentType::font()}, true, false)) {
        // A returned problem means refusal and its text becomes the reason; no problem means
        // usable. Both lists keep the order in which the files were found.
        if (auto problem = font_file_check::problem(file)) {
            result.refused.push_back({file, std::move(*problem)});
        } else {
            result.usable.push_back(file);
        }
    }
    return result;
}

std::optional<Alert> refusedFontFilesAlert(const std::vector<RefusedFontFile>& refused) {
    if (refused.empty()) return std::nullopt;
    Alert alert;
    alert.style = AlertStyle::warning;
    // A single file is named in the message itself; for three files it reads "3 files cannot be
    // added to the proof" and the names are left to the text below.
    if (refused.size() == 1) {
        alert.message = "The file \u201c" + url::Url(url::plainPath(refused.front().file)).filename().string() +
                        "\u201d cannot be added to the proof";
    } else {
        alert.message = std::to_string(refused.size()) + " files cannot be added to the proof";
    }
    for (const auto& entry : refused) {
        // The line break goes before each entry but the first, so the text has no empty line at
        // either end.
        if (!alert.informativeText.empty()) alert.informativeText += "\n";
        alert.informativeText += font_file_check::describe(entry.file, entry.problem) + ".";
    }
    return alert;
}

}  // namespace kn::font_list_editing

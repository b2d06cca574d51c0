#pragma once
// The edits of a proof's font list, without widgets: the add menu's sections and connect entry,
// the remove button's help, the context menu of a row (which entries show, their titles and
// disabled states, and the styles they act on), and what adding, removing, duplicating, deleting,
// moving, cutting and pasting do to the proof's fonts and to the list's selection. Every change of
// the list goes through the collection's styles setter, which keeps the order and the default
// style consistent.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/foundation/alert.hpp"
#include "app/fonts/proof_font_collection.hpp"
#include "app/projects/active_companion_plugin.hpp"
#include "app/projects/font_editor.hpp"
#include "app/projects/font_project.hpp"

namespace kn::font_list_editing {

// --- The add control.
inline constexpr const char* addFontTitle = "Add Font";
inline constexpr const char* addFontHelp = "Choose a font to proof\u2026";
inline constexpr const char* chooseFontFileTitle = "Choose a Font File\u2026";
inline constexpr const char* noProjectsText = "\u2003\u2002 No projects are open.";
inline constexpr const char* chooserMessage = "Choose one or more fonts to proof.";
inline constexpr const char* chooserPrompt = "Choose";

// The section of one running companion plug-in's open projects.
struct ProjectsSection {
    std::string pluginID;
    // An en space, "Open in ", the plug-in's display name and ":".
    std::string header;
    // The application that runs the plug-in, for the header's icon.
    std::optional<url::Url> editorApplication;
    std::vector<FontProject> projects;
    // Two or more projects: the all-projects entry follows them.
    bool showsAllProjects = false;
};

// The entry that opens the plug-in manager window.
struct ConnectLabel {
    // "Connect Glyphs 3…" for one installable plug-in, else "Connect to a Font Editor…".
    std::string text;
    // The editor whose icon goes first (one installable plug-in), else the "powerplug" symbol.
    std::optional<FontEditor> editor;
};
std::optional<ConnectLabel> connectEditorLabel(const std::vector<FontEditor>& installable);

struct AddMenu {
    // One per open-projects record of a running plug-in, by plug-in ID.
    std::vector<ProjectsSection> projectSections;
    // While some editor is installed without its companion plug-in.
    std::optional<ConnectLabel> connect;
};
AddMenu addMenu(const std::map<std::string, std::vector<FontProject>>& openProjects,
                const std::map<std::string, ActiveCompanionPlugin>& companionPlugins, const std::vector<FontEditor>& installable);

// --- The remove button.
// Empty for none, "Remove this font from the proof." or "Remove these N fonts from the proof.".
std::string removeHelp(size_t count);

// --- Rows and their menus.
// Variable by its information, else by its fallback information, else by its file.
bool isVariableFontStyle(const ProofFont& font);
// The styles a row's action works on: the selected ones, in list order, when the row is selected;
// else the row's style alone.
std::vector<ProofFont> targetFonts(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection, const Uuid& clicked);
std::set<Uuid> targetIDs(const std::set<Uuid>& selection, const Uuid& clicked);
// The selected styles, in list order.
std::vector<ProofFont> selectedFonts(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection);
std::set<Uuid> identifiers(const std::vector<ProofFont>& fonts);

enum class RowAction { toggleActive, makeDefault, refresh, duplicate, selectProject, openProjects, reveal, remove };
struct RowMenuEntry {
    RowAction action;
    // The entry's object name ("rowMenuActive"...).
    std::string name;
    std::string title;
    std::string symbol;
    bool enabled = true;
    friend bool operator==(const RowMenuEntry&, const RowMenuEntry&) = default;
};
// The context menu of the row of `clicked`, as far as its entries show.
std::vector<RowMenuEntry> rowMenu(const ProofFontCollection& fonts, const std::set<Uuid>& selection, const Uuid& clicked);

// The projects that "Open This Project" opens: the clicked style's alone, or those of the selected
// styles whose project is not open, each once.
std::vector<FontProject> projectsToOpen(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection, const Uuid& clicked);
// The files "Show in Folder" shows: the clicked style's file, or those of the selected styles
// that exist.
std::vector<url::Url> filesToReveal(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection, const Uuid& clicked);
// The styles of the list that belong to the project.
std::set<Uuid> stylesOfProject(const std::vector<ProofFont>& styles, const Uuid& projectID);

// --- Changes of the proof's fonts.
// Every style with an identifier of the set gets the flag.
void setActive(ProofFontCollection& fonts, const std::set<Uuid>& ids, bool active);
// Inserts a copy of every variable style among the identifiers right after it; returns the
// copies' identifiers (the new selection), empty when no style was variable.
std::set<Uuid> duplicateVariableFonts(ProofFontCollection& fonts, const std::set<Uuid>& ids);
bool canDuplicate(const std::vector<ProofFont>& styles, const std::set<Uuid>& ids);
// Removes the styles with those identifiers; the others keep their order.
void removeFonts(ProofFontCollection& fonts, const std::set<Uuid>& ids);
// Removes the styles at the offsets (those past the end ignored); returns the selection without
// the removed styles.
std::set<Uuid> deleteFonts(ProofFontCollection& fonts, const std::set<size_t>& offsets, std::set<Uuid> selection);
// Moves the styles at the offsets before the destination. When sorting is on and the new order is
// not the sorted one, sorting is switched off first; returns whether it was.
bool moveFonts(ProofFontCollection& fonts, const std::set<size_t>& offsets, long destination);
// Right after the last selected style; the end of the list when none is selected.
size_t pasteInsertionIndex(const std::vector<ProofFont>& styles, const std::set<Uuid>& selection);
// Inserts the pasted fonts that the list does not hold yet at the insertion index; returns the
// new selection: the inserted fonts and the styles equal to a pasted one.
std::set<Uuid> pasteFonts(ProofFontCollection& fonts, const std::vector<ProofFont>& pasted, const std::set<Uuid>& selection);
// Removes the selected styles (by identifier, so an unselected twin stays) and returns them, in
// list order, for the clipboard.
std::vector<ProofFont> cutSelection(ProofFontCollection& fonts, const std::set<Uuid>& selection);
// The styles whose file is one of the dropped files, in list order.
std::set<Uuid> stylesOfFiles(const std::vector<ProofFont>& styles, const std::vector<url::Url>& files);

// The files chosen with the "+" button, folders replaced by their fonts: those that read as fonts,
// which are added, and those refused with the reason (not a font file, a damaged font file).
struct RefusedFontFile {
    url::Url file;
    std::string problem;
};
struct ChosenFontFiles {
    std::vector<url::Url> usable;
    std::vector<RefusedFontFile> refused;
};
ChosenFontFiles sortChosenFontFiles(const std::vector<url::Url>& chosen);

// The alert that names each refused file and why; none when nothing is refused.
std::optional<Alert> refusedFontFilesAlert(const std::vector<RefusedFontFile>& refused);

}  // namespace kn::font_list_editing

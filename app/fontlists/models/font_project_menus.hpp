#pragma once
// The menus through which styles of font projects open in a font editor go into a proof, without
// widgets: the menu of one project (a button for a one-style project, else its masters, exports
// and the entries that add groups of them) and the menu that acts on all open projects at once.
// They change no proof: each entry carries the styles it hands to the creator's add action, and
// the creator answers whether a style is in the proof already.
#include <functional>
#include <string>
#include <vector>

#include "app/projects/font_project.hpp"

namespace kn::font_project_menus {

using StyleIsInProof = std::function<bool(const FontProject::Style&)>;

inline constexpr const char* variableExportsNote = " Support for variable font exports is coming soon.";
inline constexpr const char* allOpenFontsTitle = "All Open Fonts";
inline constexpr const char* notYetSavedText = "Not yet saved";

// "Master" for a Glyphs project, "Style" for a UFO.
std::string sourceWord(FontProject::FontProjectType type);
// "Export" for a Glyphs project, "Style" for a UFO.
std::string instanceWord(FontProject::FontProjectType type);

// What an entry adds, naming it within its menu.
enum class EntryKind { style, allSources, allInstances, activeInstances };

// One entry that adds styles.
struct Entry {
    EntryKind kind = EntryKind::style;
    // The style's id for a single style; empty for the group entries.
    std::string styleID;
    // The family shown before an instance's name when it differs from the project's; else empty.
    std::string familyPrefix;
    // The style's name, or "All Masters", "All Active Exports"...
    std::string title;
    bool variableInstance = false;
    bool inactive = false;
    // The style is in the proof (a dimmed check mark).
    bool checked = false;
    bool enabled = true;
    // Handed to the add action.
    std::vector<FontProject::Style> styles;

    // The words as they read: a single style after an en space (and its family prefix and an en
    // space), then an em space and "(Inactive)" for an inactive one; a group entry its title.
    std::string text() const;
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Section {
    // "Masters", "Exports", "Styles"; empty for the section of group entries.
    std::string heading;
    std::vector<Entry> entries;
    friend bool operator==(const Section&, const Section&) = default;
};

// The label of a project: family, summary of its styles, its file.
struct ProjectLabel {
    std::string familyName;
    std::string summary;
    // The file's name, or "Not yet saved" (drawn in orange) for a project never saved.
    std::string fileName;
    bool neverSaved = false;
    // At least one of the project's styles is in the proof.
    bool checked = false;
};
ProjectLabel projectLabel(const FontProject& project, const StyleIsInProof& styleIsInProof);

// The menu of one project.
struct ProjectMenu {
    // Exactly one style: a button that adds it (never disabled).
    bool isButton = false;
    std::vector<FontProject::Style> buttonStyles;
    // The masters, the exports and the group entries, as far as they have entries.
    std::vector<Section> sections;
    // Some export is a variable instance: the note goes after the exports.
    bool showsVariableExportsNote = false;
};
ProjectMenu projectMenu(const FontProject& project, const StyleIsInProof& styleIsInProof);

// The menu that acts on all open projects.
struct AllProjectsMenu {
    // Every project has exactly one style (or there is none): a button that adds them all.
    bool isButton = false;
    std::vector<FontProject::Style> buttonStyles;
    // All masters, all exports, all active exports, as far as they apply; never disabled.
    std::vector<Entry> entries;
};
AllProjectsMenu allProjectsMenu(const std::vector<FontProject>& projects);

}  // namespace kn::font_project_menus

#pragma once
// View ▸ Hide/Show Section List (Ctrl+Alt+1) and Edit ▸ Hide/Show Section(s) (Ctrl+Shift+H): the
// first switches the proof window in front between its full layout and its compact one, the second
// hides the selected sections from the proof, or shows them again when all of them are hidden.
// Both read and change that window only through the values it publishes, and follow them.
#include <QString>

#include <functional>
#include <optional>
#include <set>

#include "app/proof/proof_section_list.hpp"
#include "platform/native/core/uuid.hpp"

class QObject;

namespace kn::ui {
class Command;
}

namespace kn::shell::section_visibility {

// A command's face as the window's values stand.
struct Face {
    QString title;
    const char* symbol;
    bool enabled;
    friend bool operator==(const Face& a, const Face& b) {
        return a.title == b.title && QString::fromLatin1(a.symbol) == QString::fromLatin1(b.symbol) && a.enabled == b.enabled;
    }
};

// "Show Section List" while the window is compact (or none is in front), else "Hide Section List";
// enabled while the window publishes its layout and list flags and no new-proof chooser covers it.
Face sectionListFace(std::optional<bool> compactUI, std::optional<bool> sectionListIsVisible,
                     std::optional<bool> showNewFileFontPicker);
// "Show" when every selected section present in the list is hidden, else "Hide"; then "Section",
// or the count of selected sections present and " Sections". Enabled with one or more of them.
Face sectionsFace(const std::optional<ProofSectionList>& sections, const std::set<Uuid>& selection);
// Whether every selected section present in the list is hidden (false when none is present).
bool selectedSectionsAreAllHidden(const ProofSectionList& sections, const std::set<Uuid>& selection);

// Gives the command the face's title, symbol and enabled state whenever it refreshes.
ui::Command* faced(ui::Command* command, std::function<Face()> face);
// Refreshes the command whenever one of the section values that the window in front publishes
// changes, not only when another window comes to the front.
void followFrontWindow(ui::Command* command);

// The commands, acting on the window in front.
ui::Command* makeHideSectionList(QObject* parent);
ui::Command* makeHideSections(QObject* parent);

}  // namespace kn::shell::section_visibility

#pragma once
// File ▸ New Section (Ctrl+Shift+N), Edit ▸ Duplicate Section (Ctrl+D) and View ▸ Section Editor
// (Ctrl+Shift+E): a new section in the proof window in front, with the layout chosen for new
// sections, selected, shown and opened in its editor; copies of the selected sections after the
// lowest of them; and the section editor opened on the selection, or closed. They read and change
// that window only through the values it publishes, and follow them.
#include <QString>

#include <optional>
#include <set>

#include "app/proof/proof_section_list.hpp"
#include "app/runtime/binding.hpp"
#include "platform/native/core/uuid.hpp"

class QObject;
class QWidget;

namespace kn::ui {
class Command;
}

namespace kn::shell::section_menu {

// "Duplicate Section" for fewer than two selected sections of the list, else "Duplicate N
// Sections"; the count is that of the selected ids that name a section (0 without a list).
size_t selectedSectionCount(const std::optional<ProofSectionList>& sections, const std::set<Uuid>& selection);
QString duplicateTitle(size_t selectedCount);

// The window's values that turning the section editor on reads and changes; absent ones are
// neither read nor written.
struct SectionEditorValues {
    std::optional<ui::Binding<ProofSectionList>> sections;
    std::optional<ui::Binding<std::set<Uuid>>> selection;
    std::optional<ui::Binding<bool>> sectionEditorIsOpen;
    std::optional<ui::Binding<bool>> compactUI;
    std::optional<ui::Binding<bool>> sectionListIsVisible;
    std::optional<ui::Binding<bool>> showNewFileFontPicker;
};
// Turning the section editor on: closes the new proof's font chooser, leaves the compact layout
// and shows the list; then, when the list has sections, selects the first one if none is selected
// and opens the editor.
void turnSectionEditorOn(const SectionEditorValues& values);

// A new section in the window (the proof window the commands read): made with the layout for new
// sections in the proof's units, after the lowest selected section (else at the end) and selected
// alone; the font chooser closes and the list shows; 0.4 s later the editor opens on it.
void addNewSection(QWidget* window);

// The commands, acting on the window in front.
ui::Command* makeNewSection(QObject* parent);
ui::Command* makeDuplicate(QObject* parent);
ui::Command* makeSectionEditor(QObject* parent);

}  // namespace kn::shell::section_menu

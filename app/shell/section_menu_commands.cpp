/*
 * Builds the New Section, Duplicate and Section Editor commands, whose handlers work on bindings
 * that a window publishes through the shared FocusedValues. Lists and proofs are edited as local
 * copies and written back with one set, and the selection follows after that. Each command first
 * gets its rules for title, state and trigger and is then handed to followFrontWindow, which
 * refreshes it. New Section and Section Editor both go through showSectionList, so that the list
 * is on view before the editor opens.
 */
#include "app/shell/section_menu_commands.hpp"

#include <QPointer>
#include <QWidget>

#include "app/controls/icons.hpp"
#include "app/design/layout_type.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/shell/focused_document_values.hpp"
#include "app/shell/section_visibility_commands.hpp"

namespace kn::shell::section_menu {

namespace {

// Takes the window explicitly rather than asking for the one in front, so work that runs later
// stays with the window it began on. Empty when that window does not publish the key.
template <class T>
std::optional<T> valueOf(QWidget* window, const ui::FocusedKey<T>& key) {
    return ui::FocusedValues::shared().valueIn(window, key);
}

QWidget* frontWindow() { return ui::FocusedValues::shared().activeWindow(); }

// A flag of the window set to the value, where the window publishes it.
void setFlag(const std::optional<ui::Binding<bool>>& flag, bool value) {
    // An absent flag is skipped, and an equal value is not written again.
    if (flag && flag->get() != value) flag->set(value);
}

bool isOn(const std::optional<ui::Binding<bool>>& flag) { return flag && flag->get(); }

// Closes the new proof's font chooser, and leaves the compact layout with the list shown.
void showSectionList(const std::optional<ui::Binding<bool>>& showNewFileFontPicker,
                     const std::optional<ui::Binding<bool>>& compactUI,
                     const std::optional<ui::Binding<bool>>& sectionListIsVisible) {
    if (isOn(showNewFileFontPicker)) showNewFileFontPicker->set(false);
    // Either state alone is enough to set both flags: a window with compactUI false but its list
    // hidden still gets its list back. When neither flag is published, nothing happens.
    if (isOn(compactUI) || (sectionListIsVisible && !sectionListIsVisible->get())) {
        setFlag(compactUI, false);
        setFlag(sectionListIsVisible, true);
    }
}

SectionEditorValues sectionEditorValues(QWidget* window) {
    // Aggregate initialisation, so the order here must match the order of the struct's members;
    // four of them share one type, and swapping those would still compile.
    return {valueOf(window, focused::focusedSectionList), valueOf(window, focused::selectedSectionIDs),
            valueOf(window, focused::sectionEditorIsOpen),  valueOf(window, focused::compactUI),
            valueOf(window, focused::sectionListIsVisible), valueOf(window, focused::showNewFileFontPicker)};
}

std::set<Uuid> frontSelection() {
    const auto selection = valueOf(frontWindow(), focused::selectedSectionIDs);
    return selection ? selection->get() : std::set<Uuid>{};
}

std::optional<ProofSectionList> frontSections() {
    const auto sections = valueOf(frontWindow(), focused::focusedSectionList);
    if (!sections) return std::nullopt;
    return sections->get();
}

}  // namespace

size_t selectedSectionCount(const std::optional<ProofSectionList>& sections, const std::set<Uuid>& selection) {
    // Counts through the list rather than taking the size of the selection, so ids that no longer
    // name a section do not count.
    return sections ? sections->offsets(selection).size() : 0;
}

QString duplicateTitle(size_t selectedCount) {
    // 0 and 1 both give the singular title; 3 gives "Duplicate 3 Sections".
    return selectedCount < 2 ? QStringLiteral("Duplicate Section") : QStringLiteral("Duplicate %1 Sections").arg(selectedCount);
}

void turnSectionEditorOn(const SectionEditorValues& values) {
    showSectionList(values.showNewFileFontPicker, values.compactUI, values.sectionListIsVisible);
    if (!values.sections) return;
    const ProofSectionList sections = values.sections->get();
    // With an empty list the editor stays closed, though the list has already been brought into
    // view above.
    if (sections.items.empty()) return;
    // The selection is filled before the editor flag is set, so the editor does not open on an
    // empty selection. An existing selection is left alone, and an unpublished one does not keep
    // the editor from opening.
    if (values.selection && values.selection->get().empty()) values.selection->set({sections.items.front().id});
    setFlag(values.sectionEditorIsOpen, true);
}

void addNewSection(QWidget* window) {
    std::optional<Uuid> added;
    if (const auto proof = valueOf(window, focused::proof)) {
        const auto selection = valueOf(window, focused::selectedSectionIDs);
        Proof edited = proof->get();
        std::set<Uuid> selected = selection ? selection->get() : std::set<Uuid>{};
        // Works on the local copies of the proof and the selection; the window sees nothing until
        // the set below. The returned id is kept for selecting the section afterwards.
        added = sections::insertNewSection(edited.sections, selected,
                                           ProofSection(layout_type::layoutForNewSections(), edited.settings.units));
        proof->set(edited);
    }
    showSectionList(valueOf(window, focused::showNewFileFontPicker), valueOf(window, focused::compactUI),
                    valueOf(window, focused::sectionListIsVisible));
    if (added) {
        // Replaces the whole selection with the new id, and only after the proof holds that
        // section, so the id already names something.
        if (const auto selection = valueOf(window, focused::selectedSectionIDs)) selection->set({*added});
    }
    // The window may be closed before the delay is over, hence the guarded pointer. The flag is
    // looked up again when the timer fires instead of being kept from now.
    QPointer<QWidget> guarded(window);
    ui::after(window, sections::timing::editorAfterNewSection, [guarded] {
        if (guarded) setFlag(valueOf(guarded.data(), focused::sectionEditorIsOpen), true);
    });
}

ui::Command* makeNewSection(QObject* parent) {
    auto* command = new ui::Command(QStringLiteral("New Section"), parent);
    command->setObjectName(QStringLiteral("newSectionCommand"));
    command->setIcon(ui::Icons::icon("plus.rectangle"));
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    command->enabledWhen([] { return valueOf(frontWindow(), focused::proof).has_value(); });
    command->onTriggered([] {
        QWidget* window = frontWindow();
        // Checked again at trigger time, because the enabled state is only as recent as the last
        // refresh. The window is fixed here, so another one coming to the front before the next
        // turn does not receive the section.
        if (!window || !valueOf(window, focused::proof)) return;
        // On the next turn, after the menu's own event.
        QPointer<QWidget> guarded(window);
        ui::later(window, [guarded] {
            if (guarded) addNewSection(guarded);
        });
    });
    section_visibility::followFrontWindow(command);
    return command;
}

ui::Command* makeDuplicate(QObject* parent) {
    auto* command = new ui::Command(duplicateTitle(0), parent);
    command->setObjectName(QStringLiteral("duplicateSectionsCommand"));
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    section_visibility::faced(command, [] {
        const size_t count = selectedSectionCount(frontSections(), frontSelection());
        // Title and enabled state come from the same count, so a title with a number in it cannot
        // appear on a disabled command.
        return section_visibility::Face{duplicateTitle(count), "plus.rectangle.on.rectangle", count > 0};
    });
    command->onTriggered([] {
        const auto list = valueOf(frontWindow(), focused::focusedSectionList);
        const auto selection = valueOf(frontWindow(), focused::selectedSectionIDs);
        if (!list || !selection) return;
        ProofSectionList edited = list->get();
        // Changes the local list and returns the ids of the copies. When there are none, neither
        // the list nor the selection is written.
        auto copies = sections::duplicateSections(edited, selection->get());
        if (copies.empty()) return;
        list->set(edited);
        // Set after the list, so the selected ids are already in it; the copies become the
        // selection in place of their originals.
        selection->set(std::move(copies));
    });
    section_visibility::followFrontWindow(command);
    return command;
}

ui::Command* makeSectionEditor(QObject* parent) {
    auto* command = new ui::Command(QStringLiteral("Section Editor"), parent);
    command->setObjectName(QStringLiteral("sectionEditorCommand"));
    command->setIcon(ui::Icons::icon("slider.horizontal.3"));
    command->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    QPointer<ui::Command> guarded(command);
    // Checked and enabled differ for an absent flag and a false one: both are unchecked, but only
    // a published flag enables the command.
    command->checkedWhen([] { return isOn(valueOf(frontWindow(), focused::sectionEditorIsOpen)); })
        .enabledWhen([] { return valueOf(frontWindow(), focused::sectionEditorIsOpen).has_value(); })
        .onTriggered([guarded] {
            const SectionEditorValues values = sectionEditorValues(frontWindow());
            if (values.sectionEditorIsOpen) {
                if (values.sectionEditorIsOpen->get()) values.sectionEditorIsOpen->set(false);
                else turnSectionEditorOn(values);
            }
            // The toggle shows the window's flag, also when turning it on left it off.
            if (guarded) guarded->refresh();
        });
    section_visibility::followFrontWindow(command);
    return command;
}

}  // namespace kn::shell::section_menu

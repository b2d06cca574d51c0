// The section commands of the menu bar over two proof windows: New Section, Duplicate Section and
// the Section Editor toggle follow the window in front (titles, enabled and checked states) and
// act on it alone, each change of a proof one step; and sections copied in one window are pasted
// into another in its units.
#include <gtest/gtest.h>

#include <QAction>

#include <stdexcept>

#include "app/design/layout_type.hpp"
#include "app/proof/tests/point_units.hpp"
#include "app/runtime/command.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/shell/command_set.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/section_menu_commands.hpp"
#include "app/shell/tests/shell_test_support.hpp"

namespace kn::shell {
namespace {

using test::pointUnits;

const UnitSettings millimetreUnits{GraphicLengthUnit::millimeters, GraphicLengthUnit::millimeters};

// Builds a proof with one simple section for each name, in the given order. The sections and the
// proof's settings get the same units, so a section that later appears in other units must have
// been converted.
Proof proofOfSections(std::initializer_list<const char*> names, const UnitSettings& units) {
    ProofSectionList sections;
    for (const char* name : names) {
        ProofSection section(LayoutType::simple, units);
        section.name = name;
        sections.items.push_back(section);
    }
    ProofSettings settings;
    settings.units = units;
    return Proof(sections, settings);
}

// Two proof windows whose new-proof choosers are closed, and the three commands.
struct SectionMenuWindows {
    // The order of the members matters. The home installs the queue, the folders and the user
    // defaults that the controller and its windows use, so it is made first and destroyed last.
    DocumentsHome home;
    DocumentController controller;
    ProofDocument* first = controller.newDocument(proofOfSections({"A", "B", "C", "D"}, pointUnits));
    ProofDocument* second = controller.newDocument(proofOfSections({"E", "F"}, millimetreUnits));
    // The references are bound while the fixture is built, so both windows must exist as soon as
    // newDocument returns.
    DocumentWindow& firstWindow = *controller.windowOf(first);
    DocumentWindow& secondWindow = *controller.windowOf(second);
    // These initializers call a member function that reads the controller, so they have to stay
    // below it.
    QAction& newSection = command("newSectionCommand");
    QAction& duplicate = command("duplicateSectionsCommand");
    QAction& sectionEditor = command("sectionEditorCommand");

    SectionMenuWindows() {
        // A new proof starts with its chooser open, which would otherwise affect the states of the
        // commands.
        for (DocumentWindow* window : {&firstWindow, &secondWindow}) window->state().showNewFileFontPicker.set(false);
    }
    // The active window is shared by the whole process. This body runs before the members are
    // destroyed, so no window is still registered as active when it goes away.
    ~SectionMenuWindows() { ui::FocusedValues::shared().setActiveWindow(nullptr); }

    // Finds a command by its object name among the children of the command set. A missing one
    // throws, since the callers bind a reference and have no null to test.
    QAction& command(const char* name) {
        auto* found = controller.commands().findChild<QAction*>(QString::fromLatin1(name));
        if (!found) throw std::logic_error(std::string("no command ") + name);
        return *found;
    }
    // Sets the window in front directly, so the tests do not depend on a window system giving
    // focus.
    void bringForward(QWidget& window) { ui::FocusedValues::shared().setActiveWindow(&window); }
    // Replaces the selection of a window by the sections at the given offsets. The selection is
    // kept as section IDs, so each offset is looked up in the proof as it is now and must lie
    // within it. The other parts of the list's state are carried over.
    void select(DocumentWindow& window, std::initializer_list<size_t> offsets) {
        SectionListUIState state = window.state().sectionUIState.get();
        state.selectedSectionIDs.clear();
        for (size_t offset : offsets) state.selectedSectionIDs.insert(window.document().proofData().sections.items[offset].id);
        window.state().sectionUIState.set(state);
    }
    static std::vector<std::string> names(const ProofDocument* document) {
        std::vector<std::string> result;
        for (const auto& section : document->proofData().sections.items) result.push_back(section.name);
        return result;
    }
    // Translates the selected IDs back to positions. The result is an ordered set, so the order in
    // which sections were selected does not matter to a comparison.
    static std::set<size_t> selectedOffsets(DocumentWindow& window) {
        return window.document().proofData().sections.offsets(window.state().sectionUIState.get().selectedSectionIDs);
    }
};

// What a user sees of a command, gathered so that one comparison covers title, enabled and checked
// state together.
struct SectionCommandFace {
    std::string title;
    bool enabled;
    bool checked;
    friend bool operator==(const SectionCommandFace&, const SectionCommandFace&) = default;
};
SectionCommandFace faceOf(const QAction& command) {
    return {command.text().toStdString(), command.isEnabled(), command.isChecked()};
}

TEST(SectionMenuCommands, FollowTheWindowInFront) {
    SectionMenuWindows app;
    EXPECT_EQ(app.newSection.shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    EXPECT_EQ(app.duplicate.shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_EQ(app.sectionEditor.shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    // The two windows get selections of different sizes, so the title alone tells which window the
    // command is reading.
    app.select(app.firstWindow, {1, 3});
    app.select(app.secondWindow, {0});
    // This flag is set while the window is not in front; it must show in the menu only once that
    // window comes forward.
    app.secondWindow.state().sectionEditorPopoverIsOpen.set(true);

    app.bringForward(app.firstWindow);
    EXPECT_EQ(faceOf(app.duplicate), (SectionCommandFace{"Duplicate 2 Sections", true, false}));
    // Unchecked, although the editor of the other window is open.
    EXPECT_EQ(faceOf(app.sectionEditor), (SectionCommandFace{"Section Editor", true, false}));
    EXPECT_TRUE(app.newSection.isEnabled());

    app.bringForward(app.secondWindow);
    EXPECT_EQ(faceOf(app.duplicate), (SectionCommandFace{"Duplicate Section", true, false}));
    EXPECT_TRUE(app.sectionEditor.isChecked());
    // The window's own changes show at once: a selection of sections that are gone disables it.
    SectionListUIState gone{{Uuid::random()}, std::nullopt};
    // The random ID matches no section of the proof, so the count of selected sections is zero:
    // the title falls back to the singular and the command is disabled, without any change of the
    // window in front.
    app.secondWindow.state().sectionUIState.set(gone);
    EXPECT_EQ(faceOf(app.duplicate), (SectionCommandFace{"Duplicate Section", false, false}));

    // The first window kept its own selection of two while the other one was in front.
    app.bringForward(app.firstWindow);
    EXPECT_EQ(app.duplicate.text(), "Duplicate 2 Sections");

    // A plain widget is no proof window, so there is nothing for the commands to act on.
    QWidget other;
    app.bringForward(other);
    for (QAction* command : {&app.newSection, &app.duplicate, &app.sectionEditor}) {
        EXPECT_FALSE(command->isEnabled()) << command->text().toStdString();
        EXPECT_FALSE(command->isChecked());
        // Triggered in spite of being disabled; the names compared below show that neither proof
        // changed.
        command->trigger();
    }
    EXPECT_EQ(app.duplicate.text(), "Duplicate Section");
    // New Section does its work on a later turn of the queue, so the clock is moved on before the
    // names are compared. Otherwise a change still waiting there would be missed.
    app.home.queue.advance(seconds(1));
    EXPECT_EQ(SectionMenuWindows::names(app.first), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(SectionMenuWindows::names(app.second), (std::vector<std::string>{"E", "F"}));
}

TEST(SectionMenuCommands, DuplicateCopiesTheSelectionAfterItsLowestSectionAsOneStep) {
    SectionMenuWindows app;
    // The offsets are given in reverse on purpose. The copies follow the order of the list: B and
    // D, from offsets 1 and 3, go in after D, the lowest one selected, and land at 4 and 5.
    app.select(app.firstWindow, {3, 1});
    app.bringForward(app.firstWindow);
    // A copy taken by value, so it still holds the old sections after the command has run.
    const auto before = app.first->proofData().sections;
    // Only the difference in the count is checked, so the test does not depend on how many steps a
    // new proof starts with.
    const int steps = app.first->undoStack()->count();
    app.duplicate.trigger();
    EXPECT_EQ(SectionMenuWindows::names(app.first), (std::vector<std::string>{"A", "B", "C", "D", "B", "D"}));
    // The selection moves from the originals to the copies.
    EXPECT_EQ(SectionMenuWindows::selectedOffsets(app.firstWindow), (std::set<size_t>{4, 5}));
    // A copy gets an ID of its own but keeps the design. With a shared ID, a selection could not
    // tell the copy from its original.
    EXPECT_NE(app.first->proofData().sections.items[4].id, before.items[1].id);
    EXPECT_EQ(app.first->proofData().sections.items[5].design, before.items[3].design);
    EXPECT_EQ(app.first->undoStack()->count(), steps + 1);
    EXPECT_EQ(SectionMenuWindows::names(app.second), (std::vector<std::string>{"E", "F"}));
}

TEST(SectionMenuCommands, NewSectionTakesTheLayoutForNewSectionsAndOpensItsEditor) {
    SectionMenuWindows app;
    // Written after the fixture is made, because the home installs the user defaults of the test,
    // and before the trigger, which reads the layout from them.
    UserDefaults::standard().setString(layout_type::layoutForNewSectionsKey, "columns");
    // The section list starts out hidden and covered by the chooser, so the command has to undo
    // all three states.
    app.firstWindow.state().compactUI.set(true);
    app.firstWindow.state().sectionListIsVisible.set(false);
    app.firstWindow.state().showNewFileFontPicker.set(true);
    // The lowest selected section is C at offset 2, so the new one goes to offset 3 and pushes D
    // to 4. The section selected at offset 0 has no influence.
    app.select(app.firstWindow, {2, 0});
    app.bringForward(app.firstWindow);
    const int steps = app.first->undoStack()->count();
    app.newSection.trigger();
    // The trigger only schedules the work; the proof is still unchanged when it returns.
    EXPECT_EQ(SectionMenuWindows::names(app.first).size(), 4u) << "on the next turn";
    // This runs what is due now without moving the fake clock, so the delayed opening of the
    // editor is still to come.
    app.home.queue.runUntilIdle();
    EXPECT_EQ(SectionMenuWindows::names(app.first), (std::vector<std::string>{"A", "B", "C", "New Section", "D"}));
    const ProofSection& added = app.first->proofData().sections.items[3];
    EXPECT_EQ(added.layout(), LayoutType::columns);
    EXPECT_EQ(SectionMenuWindows::selectedOffsets(app.firstWindow), std::set<size_t>{3});
    EXPECT_EQ(app.first->undoStack()->count(), steps + 1);
    auto& state = app.firstWindow.state();
    EXPECT_FALSE(state.showNewFileFontPicker.get());
    EXPECT_FALSE(state.compactUI.get());
    EXPECT_TRUE(state.sectionListIsVisible.get());
    // The editor opens after a delay, not in the same turn as the new section.
    EXPECT_FALSE(state.sectionEditorPopoverIsOpen.get());
    // The clock is a fake one, so the delay passes without real waiting.
    app.home.queue.advance(seconds(0.4));
    EXPECT_TRUE(state.sectionEditorPopoverIsOpen.get());
    EXPECT_TRUE(app.sectionEditor.isChecked());
}

TEST(SectionMenuCommands, TheSectionEditorToggleShowsTheListAndOpensTheFirstSection) {
    SectionMenuWindows app;
    auto& state = app.firstWindow.state();
    state.compactUI.set(true);
    state.sectionListIsVisible.set(false);
    app.bringForward(app.firstWindow);
    // Unlike New Section, the toggle has done its work by the time the trigger returns, so the
    // queue is not run here.
    app.sectionEditor.trigger();
    EXPECT_FALSE(state.compactUI.get());
    EXPECT_TRUE(state.sectionListIsVisible.get());
    // The test selected nothing beforehand, so the command chose the first section for the editor
    // to show.
    EXPECT_EQ(SectionMenuWindows::selectedOffsets(app.firstWindow), std::set<size_t>{0});
    EXPECT_TRUE(state.sectionEditorPopoverIsOpen.get());
    EXPECT_TRUE(app.sectionEditor.isChecked());

    // Off changes the flag alone.
    app.sectionEditor.trigger();
    EXPECT_FALSE(state.sectionEditorPopoverIsOpen.get());
    EXPECT_FALSE(app.sectionEditor.isChecked());
    // The selection made by opening the editor stays when it closes.
    EXPECT_EQ(SectionMenuWindows::selectedOffsets(app.firstWindow), std::set<size_t>{0});

    // A proof without sections: the chooser closes and the list shows; the toggle stays off.
    ProofDocument* empty = app.controller.newDocument(Proof(ProofSectionList(), ProofSettings()));
    DocumentWindow& emptyWindow = *app.controller.windowOf(empty);
    emptyWindow.state().compactUI.set(true);
    emptyWindow.state().sectionListIsVisible.set(false);
    // The fixture closed the choosers of its own two windows only, so this one must still be open
    // for the check below to mean anything.
    ASSERT_TRUE(emptyWindow.state().showNewFileFontPicker.get());
    app.bringForward(emptyWindow);
    app.sectionEditor.trigger();
    EXPECT_FALSE(emptyWindow.state().showNewFileFontPicker.get());
    EXPECT_TRUE(emptyWindow.state().sectionListIsVisible.get());
    EXPECT_FALSE(emptyWindow.state().sectionEditorPopoverIsOpen.get());
    // A checkable QAction flips its own mark when it is triggered. The mark therefore has to be
    // put back when there is no section to open.
    EXPECT_FALSE(app.sectionEditor.isChecked());
}

TEST(SectionMenuCommands, SectionsCopiedInOneWindowArePastedInAnothersUnits) {
    SectionMenuWindows app;
    app.select(app.firstWindow, {1});
    // Copy and paste are called on the section lists themselves, so no window has to be brought to
    // the front.
    ASSERT_TRUE(app.firstWindow.sectionList()->copySelection());
    // The paste goes in after the selected section: with E at offset 0 selected, B lands at 1 and
    // F moves to 2.
    app.select(app.secondWindow, {0});
    const int steps = app.second->undoStack()->count();
    ASSERT_TRUE(app.secondWindow.sectionList()->pasteSections());
    // Work that the paste leaves on the queue is finished before the proof is examined.
    app.home.queue.runUntilIdle();
    EXPECT_EQ(SectionMenuWindows::names(app.second), (std::vector<std::string>{"E", "B", "F"}));
    EXPECT_EQ(SectionMenuWindows::selectedOffsets(app.secondWindow), std::set<size_t>{1});
    EXPECT_EQ(app.second->undoStack()->count(), steps + 1);
    const Measurement copied = app.first->proofData().sections.items[1].fontSizes().front();
    // Offset 1 is B in both proofs: the original in the first, the pasted copy in the second.
    const Measurement pasted = app.second->proofData().sections.items[1].fontSizes().front();
    EXPECT_EQ(copied.unit, GraphicLengthUnit::points);
    EXPECT_EQ(pasted.unit, GraphicLengthUnit::millimeters);
    // The unit changes but the length does not. A size of 12 points, for example, becomes about
    // 4.233 millimetres and must still measure 12 points. The tolerance allows for rounding in the
    // conversion.
    EXPECT_NEAR(pasted.valueInPoints(), copied.valueInPoints(), 1e-9);

    // Undo takes the paste back whole.
    app.second->undoStack()->undo();
    EXPECT_EQ(SectionMenuWindows::names(app.second), (std::vector<std::string>{"E", "F"}));
}

}  // namespace
}  // namespace kn::shell

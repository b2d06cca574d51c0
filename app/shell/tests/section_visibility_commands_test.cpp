// The section visibility commands: the titles and enabled states of the section list and sections
// commands, and the commands acting on the window in front as one step.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/proof/tests/point_units.hpp"
#include "app/runtime/focused_values.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/section_visibility_commands.hpp"
#include "app/shell/tests/shell_test_support.hpp"

namespace kn::shell {
namespace {

using test::pointUnits;

// Finds a menu item by its object name in any menu of the window, submenus included, or returns
// null. Each menu searched is first told that it is about to show.
QAction* menuItem(QMainWindow& window, const QString& objectName) {
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        // A menu that is filled only on opening gets its actions this way without appearing on
        // screen.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->objectName() == objectName) return action;
        }
    }
    return nullptr;
}

TEST(SectionVisibility, SectionListTitleAndEnabledState) {
    using section_visibility::sectionListFace;
    // A missing value stands for a window in front that offers no such state.
    struct Case {
        std::optional<bool> compactUI, listVisible, chooser;
        QString title;
        bool enabled;
    };
    // The title follows compactUI and listVisible alone, while enabled needs a chooser that is
    // known to be closed. The first, third and fifth rows differ only in the chooser: closed
    // enables the command; open or unknown disables it and leaves the title as it was.
    const Case cases[] = {{false, true, false, "Hide Section List", true},
                          {true, false, false, "Show Section List", true},
                          {false, true, true, "Hide Section List", false},
                          {std::nullopt, std::nullopt, std::nullopt, "Show Section List", false},
                          {false, true, std::nullopt, "Hide Section List", false}};
    for (const auto& each : cases) {
        const auto face = sectionListFace(each.compactUI, each.listVisible, each.chooser);
        EXPECT_EQ(face.title, each.title);
        EXPECT_EQ(face.enabled, each.enabled) << each.title.toStdString();
        // The symbol has to agree with the title. It is a C string, so the text is compared and
        // not the pointer.
        EXPECT_STREQ(face.symbol, each.title.startsWith("Show") ? "arrow.up.backward.and.arrow.down.forward"
                                                                : "arrow.down.forward.and.arrow.up.backward");
    }
}

TEST(SectionVisibility, SectionsTitleCountsOnlyTheSelectedSectionsPresent) {
    using section_visibility::sectionsFace;
    ProofSectionList list({ProofSection(LayoutType::simple, pointUnits), ProofSection(LayoutType::simple, pointUnits),
                           ProofSection(LayoutType::simple, pointUnits)});
    // From here on the first section is active and the other two are hidden, which gives the cases
    // both pure and mixed selections.
    list.items[1].active = false;
    list.items[2].active = false;
    // The last ID belongs to no section in the list, like a selection that outlived its section.
    const Uuid a = list.items[0].id, b = list.items[1].id, c = list.items[2].id, gone = Uuid::random();
    struct Case {
        std::set<Uuid> selection;
        QString title;
        const char* symbol;
        bool enabled;
    };
    // One active section among those selected is enough for Hide: a, b and c together give "Hide 3
    // Sections" although b and c are hidden already. Show needs all of them hidden. An ID that is
    // gone is not counted, so b, c and gone give 2, and gone alone gives 0, which disables the
    // command and leaves the singular title.
    const Case cases[] = {{{a}, "Hide Section", "eye.slash", true},
                          {{b}, "Show Section", "eye", true},
                          {{a, b, c}, "Hide 3 Sections", "eye.slash", true},
                          {{b, c}, "Show 2 Sections", "eye", true},
                          {{b, c, gone}, "Show 2 Sections", "eye", true},
                          {{gone}, "Hide Section", "eye.slash", false},
                          {{}, "Hide Section", "eye.slash", false}};
    for (const auto& each : cases) {
        const auto face = sectionsFace(list, each.selection);
        EXPECT_EQ(face.title, each.title);
        EXPECT_STREQ(face.symbol, each.symbol) << each.title.toStdString();
        EXPECT_EQ(face.enabled, each.enabled) << each.title.toStdString();
    }
    // Without a list nothing can be counted, so the result is the same as for an empty selection,
    // even with an ID selected.
    EXPECT_EQ(sectionsFace(std::nullopt, {a}), (section_visibility::Face{"Hide Section", "eye.slash", false}));
}

TEST(SectionVisibility, CommandsActOnTheWindowInFrontAsOneStep) {
    DocumentsHome home;
    DocumentController controller;
    ProofSectionList sections({ProofSection(LayoutType::simple, pointUnits), ProofSection(LayoutType::simple, pointUnits),
                               ProofSection(LayoutType::simple, pointUnits)});
    // Only the middle section stays active, so the selection made later is a mixed one.
    sections.items[0].active = false;
    sections.items[2].active = false;
    ProofDocument* document = controller.newDocument(Proof(sections));
    DocumentWindow& window = *controller.windowOf(document);
    QAction* list = menuItem(window, QStringLiteral("hideSectionListCommand"));
    QAction* hide = menuItem(window, QStringLiteral("hideSectionsCommand"));
    // Stops here when an item was not found, since both pointers are used from now on.
    ASSERT_TRUE(list && hide);
    EXPECT_EQ(list->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+1")));
    EXPECT_EQ(hide->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+H")));

    // No proof window in front: both disabled.
    QWidget other;
    ui::FocusedValues::shared().setActiveWindow(&other);
    EXPECT_EQ(list->text(), "Show Section List");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(hide->text(), "Hide Section");
    EXPECT_FALSE(hide->isEnabled());

    // The new proof's chooser disables the list item until it is closed.
    ui::FocusedValues::shared().setActiveWindow(&window);
    EXPECT_EQ(list->text(), "Hide Section List");
    EXPECT_FALSE(list->isEnabled());
    // The item reacts to the state of the window by itself; the menu is not opened again.
    window.state().showNewFileFontPicker.set(false);
    EXPECT_TRUE(list->isEnabled());
    list->trigger();
    // Hiding the list changes two flags together, and showing it must set both back.
    EXPECT_TRUE(window.state().compactUI.get());
    EXPECT_FALSE(window.state().sectionListIsVisible.get());
    EXPECT_EQ(list->text(), "Show Section List");
    list->trigger();
    EXPECT_FALSE(window.state().compactUI.get());
    EXPECT_TRUE(window.state().sectionListIsVisible.get());

    // Three selected, one active: Hide 3 Sections hides them all in one step; then Show 3 Sections.
    auto selection = sections.items;
    // The proof was built from this local list and keeps its IDs, so they can be used to select
    // the sections of the document.
    window.state().sectionUIState.set(SectionListUIState{{selection[0].id, selection[1].id, selection[2].id}, std::nullopt});
    EXPECT_EQ(hide->text(), "Hide 3 Sections");
    EXPECT_TRUE(hide->isEnabled());
    const int steps = document->undoStack()->count();
    // Two of the three are hidden already. They must stay hidden, not be toggled to visible.
    hide->trigger();
    EXPECT_EQ(document->undoStack()->count(), steps + 1);
    for (const auto& section : document->proofData().sections.items) EXPECT_FALSE(section.active);
    // The selection is unchanged, but no selected section is active any more, so the same item now
    // offers the opposite.
    EXPECT_EQ(hide->text(), "Show 3 Sections");
    hide->trigger();
    for (const auto& section : document->proofData().sections.items) EXPECT_TRUE(section.active);
    EXPECT_EQ(document->undoStack()->count(), steps + 2);

    // Nothing selected: disabled, and the shortcut does nothing.
    window.state().sectionUIState.set(SectionListUIState{});
    EXPECT_FALSE(hide->isEnabled());
    hide->trigger();
    EXPECT_EQ(document->undoStack()->count(), steps + 2);
    // The active window outlives this test, so it is cleared before the controller and its window
    // are destroyed.
    ui::FocusedValues::shared().setActiveWindow(nullptr);
}

}  // namespace
}  // namespace kn::shell

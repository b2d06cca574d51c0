// The section list in a window, its delayed steps on the fake clock: the editor popover and its
// spacing, new sections, the check boxes, the delete confirmation and deleting from the editor.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QWidgetAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "app/controls/stepper_text_field.hpp"
#include "app/foundation/breadcrumbs.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/runtime/state.hpp"
#include "app/runtime/user_default.hpp"
#include "app/sections/section_clipboard.hpp"
#include "app/sections/section_editor.hpp"
#include "app/sections/section_list_model.hpp"
#include "app/sections/section_list_rules.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/sections/section_rows_view.hpp"
#include "app/sections/sections_disclosure_button.hpp"
#include "app/sections/tests/sections_test_support.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn::sections {
namespace {

// The order of the members matters, since they are built from top to bottom and destroyed in
// reverse: the settings file needs its folder, the queue its clock, and the installed queue the
// queue. The states stand for what the window would own, so they outlive the view and can still be
// read after it is gone. The list pointer is not owning; the window is the view's parent and
// deletes it.
class SectionListViewTest : public testing::Test {
protected:
    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults{folder / "settings.json"};
    FakeClock clock;
    ui::QtMainQueue queue{clock};
    ScopedMainQueue installed{queue};
    Store<ProofSectionList> sections;
    ui::State<bool> visible{true};
    ui::State<UnitSettings> units{UnitSettings{}};
    ui::State<bool> compact{false};
    ui::State<SectionListUIState> state{SectionListUIState{}};
    ui::State<bool> editorFlag{false};
    std::unique_ptr<QWidget> window;
    SectionListView* list = nullptr;

    void SetUp() override { clock.advance(seconds(1000)); }
    // The window goes first, while the queue and the bound states still exist. Draining the queue
    // afterwards runs what the view left behind before those states are destroyed.
    void TearDown() override {
        window.reset();
        queue.runUntilIdle();
    }

    // The sections are stored before the view is built, so it starts with its rows in place.
    // Draining the queue lets the work posted during construction finish, and the test begins from
    // a settled view.
    void show(std::initializer_list<const char*> names) {
        ProofSectionList made;
        for (const char* name : names) {
            ProofSection section(LayoutType::simple, UnitSettings{});
            section.name = name;
            made.items.push_back(section);
        }
        sections.set(made);
        window = std::make_unique<QWidget>();
        window->resize(320, 480);
        list = new SectionListView({sections.binding(), visible.binding(), units.binding(), compact.binding(),
                                    state.binding(), editorFlag.binding()},
                                   window.get());
        list->resize(320, 480);
        window->show();
        queue.runUntilIdle();
    }
    // Looks the id up in the list as it stands now. After an insertion, a move or a deletion the
    // same row gives another id, so a test that follows one section has to keep its id beforehand.
    Uuid id(size_t row) const { return sections.get().items[row].id; }
    // Replaces the selection and leaves the rest of the state alone, the edited section included.
    // The copy is written back once, so the view sees a single change and no empty selection in
    // between.
    void select(std::initializer_list<size_t> rows) {
        auto selected = state.get();
        selected.selectedSectionIDs.clear();
        for (size_t row : rows) selected.selectedSectionIDs.insert(id(row));
        state.set(selected);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& section : sections.get().items) result.push_back(section.name);
        return result;
    }
    // The section whose editor popover shows; none when none does.
    std::optional<Uuid> shownEditor() const {
        // The state alone is not enough: it may name a section while its popover is still waiting
        // to open. Both must agree, a visible popover and the edited id.
        ui::Popover* popover = list->editorPopover();
        if (!popover || !popover->isVisible()) return std::nullopt;
        return state.get().editingSectionID;
    }
    // Time moves through the queue and not through the clock directly, so that the delayed steps
    // that fall due are run as well.
    void advance(double secondsToWait) { queue.advance(seconds(secondsToWait)); }
};

// Covers the three cases of the spacing in the view: no close before, a close just now, and a
// close long ago. The waits are split so that the check falls right before and right at the limit:
// 0.29 + 0.01 = 0.3 s.
TEST_F(SectionListViewTest, AnotherEditorOpensThreeTenthsOfASecondAfterTheFirstCloses) {
    show({"A", "B", "C"});
    list->openEditor(id(0));
    EXPECT_EQ(shownEditor(), id(0)) << "nothing closed before: at once";
    EXPECT_EQ(list->editorPopover()->objectName(), "sectionEditor:0");
    queue.runUntilIdle();
    // The flag follows the open editor in a later turn of the queue, so it is read after draining.
    EXPECT_TRUE(editorFlag.get());

    list->openEditor(id(1));
    EXPECT_EQ(shownEditor(), std::nullopt) << "the open one closes at once";
    advance(0.29);
    EXPECT_EQ(shownEditor(), std::nullopt);
    advance(0.01);
    EXPECT_EQ(shownEditor(), id(1));

    // Closed by the user; opened again 0.1 s later: the rest of the spacing, 0.2 s.
    list->editorPopover()->dismiss();
    queue.runUntilIdle();
    EXPECT_EQ(state.get().editingSectionID, std::nullopt);
    EXPECT_FALSE(editorFlag.get());
    // The 0.1 s that pass before the request count towards the spacing: 0.1 + 0.19 = 0.29 s is
    // still too early, and 0.01 s more completes it.
    advance(0.1);
    list->openEditor(id(2));
    advance(0.19);
    EXPECT_EQ(shownEditor(), std::nullopt);
    advance(0.01);
    EXPECT_EQ(shownEditor(), id(2));

    // 5 s after a close: at once.
    list->editorPopover()->dismiss();
    queue.runUntilIdle();
    advance(5);
    list->openEditor(id(0));
    EXPECT_EQ(shownEditor(), id(0));
}

// The flag and the Return key share one rule: of the selected rows 2 and 1, the editor opens on
// row 1. Setting or clearing the flag acts at once, without a turn of the queue.
TEST_F(SectionListViewTest, TheOpenFlagAndReturnOpenTheFirstSelectedSection) {
    show({"A", "B", "C"});
    select({2, 1});
    editorFlag.set(true);
    EXPECT_EQ(shownEditor(), id(1));
    editorFlag.set(false);
    EXPECT_EQ(shownEditor(), std::nullopt);
    queue.runUntilIdle();

    // Lets the spacing after the last close run out; otherwise Return would have to wait and the
    // check right after the key would find no editor.
    advance(1);
    list->rowsView()->setFocus();
    QTest::keyClick(list->rowsView(), Qt::Key_Return);
    EXPECT_EQ(shownEditor(), id(1));
    queue.runUntilIdle();

    // Nothing selected: the flag does not stay on without an editor.
    list->editorPopover()->dismiss();
    queue.runUntilIdle();
    select({});
    // With no section to edit, the flag falls back to false in a later turn. Left on, it would
    // claim an open editor, and setting it to true again would not be a change.
    editorFlag.set(true);
    queue.runUntilIdle();
    EXPECT_FALSE(editorFlag.get());
    EXPECT_EQ(shownEditor(), std::nullopt);
}

// Builds the view by hand because the flag and the selection have to be set before it exists,
// which show() does not allow for. The state holds no edited id: the flag together with the
// selection decides on B.
TEST_F(SectionListViewTest, ARestoredWindowOpensTheEditorItRemembers) {
    editorFlag.set(true);
    ProofSectionList made;
    for (const char* name : {"A", "B"}) {
        ProofSection section(LayoutType::simple, UnitSettings{});
        section.name = name;
        made.items.push_back(section);
    }
    sections.set(made);
    state.set(SectionListUIState{{made.items[1].id, Uuid::random()}, std::nullopt});
    window = std::make_unique<QWidget>();
    list = new SectionListView({sections.binding(), visible.binding(), units.binding(), compact.binding(), state.binding(),
                                editorFlag.binding()},
                               window.get());
    window->show();
    queue.runUntilIdle();
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{made.items[1].id}) << "the stale id is pruned";
    EXPECT_EQ(shownEditor(), made.items[1].id);
}

// Starts with the list hidden and collapsed to show that adding a section brings it back. The
// insertion waits for one turn of the queue; row 1 is selected, so the section lands at index 2.
// The editor comes 0.4 s after that turn, checked at 0.39 and at 0.39 + 0.01 s.
TEST_F(SectionListViewTest, ANewSectionIsSelectedShownAndEditedSoonAfter) {
    show({"A", "B", "C"});
    select({1});
    visible.set(false);
    compact.set(true);
    list->addNewSection(LayoutType::waterfall);
    EXPECT_EQ(names().size(), 3u) << "not inside the menu's own event";
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "New Section", "C"}));
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{id(2)});
    EXPECT_TRUE(visible.get());
    EXPECT_FALSE(compact.get());
    EXPECT_EQ(sections.get().items[2].layout(), LayoutType::waterfall);
    advance(0.39);
    EXPECT_EQ(shownEditor(), std::nullopt);
    advance(0.01);
    EXPECT_EQ(shownEditor(), id(2));
    EXPECT_EQ(list->editorPopover()->objectName(), "sectionEditor:2");
}

// Sections start active, so the first click on B's box switches the selected A, B and C off and
// leaves D on. The rest of the test builds on that state step by step, so the order of the clicks
// matters.
TEST_F(SectionListViewTest, CheckBoxesTickWithoutChangingTheSelection) {
    show({"A", "B", "C", "D"});
    select({0, 1, 2});
    auto* rows = list->rowsView();
    const QRect box = rows->checkboxRect(list->model()->index(1));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, box.center());
    const auto& items = sections.get().items;
    EXPECT_EQ((std::vector<bool>{items[0].active, items[1].active, items[2].active, items[3].active}),
              (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(state.get().selectedSectionIDs.size(), 3u);

    // D is not in the selection, so its box changes D alone, and the three selected rows stay
    // selected.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->checkboxRect(list->model()->index(3)).center());
    EXPECT_FALSE(sections.get().items[3].active);
    EXPECT_EQ(state.get().selectedSectionIDs.size(), 3u) << "an unselected row's box leaves the selection";

    // A click elsewhere in a row selects it and leaves its box; Space ticks it, Ctrl+Space selects.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(list->model()->index(3)).topLeft() + QPoint(12, 8));
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{id(3)});
    EXPECT_FALSE(sections.get().items[3].active);
    QTest::keyClick(rows, Qt::Key_Space);
    EXPECT_TRUE(sections.get().items[3].active);
    // Ctrl+Up moves the current row from D to C without selecting it, and Ctrl+Space then adds C
    // to the selection. C is still off from the first click, which shows that the key did not tick
    // it.
    QTest::keyClick(rows, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(rows, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(state.get().selectedSectionIDs.size(), 2u);
    EXPECT_FALSE(sections.get().items[2].active) << "Ctrl+Space selects without ticking";
    select({0, 1, 2});

    // The same road as a script's check: the model's check state.
    list->model()->setData(list->model()->index(0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(sections.get().items[1].active);

    // The box moves with the setting, live.
    const int after = rows->checkboxRect(list->model()->index(0)).left();
    ui::UserDefault<bool>("showSectionCheckboxBefore", false).set(true);
    queue.runUntilIdle();
    QApplication::processEvents();
    EXPECT_LT(rows->checkboxRect(list->model()->index(0)).left(), after);
}

// Walks through the confirmation: not shown without a selection, cancelled, confirmed with Return,
// and finally used on the last section. Delete and Backspace both ask for it.
TEST_F(SectionListViewTest, TheDeleteKeyAsksFirstAndReturnDeletes) {
    show({"A", "B", "C"});
    auto* rows = list->rowsView();
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Delete);
    EXPECT_EQ(list->deleteConfirmation(), nullptr) << "nothing selected: nothing to delete";
    EXPECT_FALSE(list->deleteSectionButton()->isEnabled());

    select({0, 2});
    QTest::keyClick(rows, Qt::Key_Backspace);
    ASSERT_NE(list->deleteConfirmation(), nullptr);
    auto* text = list->deleteConfirmation()->findChild<QLabel*>("deleteConfirmationText");
    EXPECT_EQ(text->text(), "Permanently delete these 2 sections?");
    list->deleteConfirmation()->findChild<QPushButton*>("cancelSectionDeletion")->click();
    queue.runUntilIdle();
    EXPECT_EQ(names().size(), 3u);

    // Cancelling left the selection of rows 0 and 2 alone, so the second confirmation covers A and
    // C, and B remains. The names are checked without draining the queue: the removal happens
    // within the key press.
    list->confirmDeletion();
    QTest::keyClick(list->deleteConfirmation()->findChild<QPushButton*>("confirmSectionDeletion"), Qt::Key_Return);
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    EXPECT_TRUE(state.get().selectedSectionIDs.empty()) << "nothing is selected after a deletion";
    EXPECT_EQ(rows->window()->focusWidget(), rows) << "the keyboard stays on the list";

    // A selection exists here, so the collapsed list is the reason the button is disabled.
    compact.set(true);
    select({0});
    EXPECT_FALSE(list->deleteSectionButton()->isEnabled()) << "compact";
    compact.set(false);
    queue.runUntilIdle();

    select({0});
    QTest::keyClick(rows, Qt::Key_Delete);
    ASSERT_NE(list->deleteConfirmation(), nullptr);
    QTest::keyClick(list->deleteConfirmation()->findChild<QPushButton*>("confirmSectionDeletion"), Qt::Key_Return);
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(state.get().selectedSectionIDs.empty());
}

// Each round edits the first section, deletes it from its editor and checks the order: the popover
// is destroyed first, the section stays listed during the pause, and it is removed 0.25 s later.
// With 101 sections and 100 rounds one section is left, so reading the front of the list stays
// valid to the end.
TEST_F(SectionListViewTest, DeletingFromTheEditorClosesItFirstAHundredTimesInARow) {
    std::vector<std::string> many;
    for (int i = 0; i < 101; ++i) many.push_back("Section " + std::to_string(i));
    // The pointers lead into the strings of the vector above, which must not change while they are
    // in use.
    std::vector<const char*> pointers;
    for (const auto& name : many) pointers.push_back(name.c_str());
    ProofSectionList made;
    for (const char* name : pointers) {
        ProofSection section(LayoutType::simple, UnitSettings{});
        section.name = name;
        made.items.push_back(section);
    }
    // show() takes its names as an initializer list, which cannot be filled in a loop; the window
    // therefore starts empty and gets the sections afterwards.
    show({});
    sections.set(made);
    queue.runUntilIdle();
    // The count at the end is one breadcrumb for each round, so those of earlier steps have to go.
    breadcrumbs::clear();
    for (int round = 0; round < 100; ++round) {
        const Uuid first = id(0);
        select({0});
        // Passes the 0.3 s spacing after the previous round's editor, so that the next one opens
        // at once.
        advance(1);
        list->openEditor(first);
        ASSERT_EQ(shownEditor(), first) << round;
        // A QPointer turns null when its object is destroyed, so the check below proves that the
        // popover is deleted and not merely hidden.
        QPointer<ui::Popover> popover = list->editorPopover();
        popover->findChild<SectionEditor*>()->run(SectionMenuItem::Action::remove);
        queue.runUntilIdle();
        EXPECT_TRUE(popover.isNull()) << "the editor is gone before the section";
        EXPECT_EQ(sections.get().items.front().id, first) << "still listed during the pause";
        EXPECT_TRUE(state.get().selectedSectionIDs.empty());
        // Rounds 9, 19 and so on to 99 take the section away during the pause. The delayed removal
        // has to look for the section by its id: removing whatever stands first would take a
        // second one in these ten rounds, and the final count of 1 would not hold.
        if (round % 10 == 9) {
            // Removed by other means during the pause: the delayed removal changes nothing.
            auto list = sections.get();
            list.items.erase(list.items.begin());
            sections.set(list);
        }
        advance(0.25);
        EXPECT_NE(sections.get().items.front().id, first) << round;
    }
    EXPECT_EQ(sections.get().items.size(), 1u);
    // The rounds in which the section was already gone leave a breadcrumb too, hence 100 and not
    // 90.
    EXPECT_EQ(breadcrumbs::all().size(), 100u);
    EXPECT_EQ(breadcrumbs::all().back().category, "ui");
    EXPECT_EQ(breadcrumbs::all().back().level, ReportLevel::debug);
}

// Queues an opening, an insertion and a deletion, then destroys the window before a turn of the
// queue has run. One second is longer than each of the delays, so a step that outlived the view
// would run here. Two names left means that nothing was added; the names come from the test's own
// store and not from the view.
TEST_F(SectionListViewTest, DelayedStepsDieWithTheirWindow) {
    show({"A", "B"});
    select({0});
    list->openEditor(id(0));
    list->openEditor(id(1));   // waits 0.3 s
    list->addNewSection(LayoutType::simple);  // next turn, then 0.4 s
    list->deleteSectionFromEditor(id(0));     // 0.25 s
    window.reset();
    advance(1);
    EXPECT_EQ(names().size(), 2u);
}

// The button holds one bound value, yet a click has to change both states: shown and collapsed are
// opposites and must flip together. The rows follow within the click, without a turn of the queue.
TEST_F(SectionListViewTest, TheDisclosureButtonHidesAndShowsTheList) {
    show({"A"});
    auto* disclosure = list->disclosureButton();
    EXPECT_EQ(disclosure->toolTip(), "Hide the Section List");
    disclosure->click();
    EXPECT_FALSE(visible.get());
    EXPECT_TRUE(compact.get());
    EXPECT_FALSE(list->rowsView()->isVisible());
    EXPECT_EQ(disclosure->toolTip(), "Show the Section List");
    disclosure->click();
    EXPECT_TRUE(visible.get());
    EXPECT_FALSE(compact.get());
    EXPECT_TRUE(list->rowsView()->isVisible());
}

// Widgets inside the popover find the reopen action in their environment. It carries the section
// being edited and the binding through which another one is chosen.
TEST_F(SectionListViewTest, TheEditorsReopenActionSwitchesTheEditedSection) {
    show({"A", "B"});
    list->openEditor(id(0));
    ASSERT_NE(list->editorPopover(), nullptr);
    QWidget* content = list->editorPopover()->content();
    const auto reopen = ui::Environment::get(content, ui::keys::reopenSectionEditorAction);
    ASSERT_TRUE(reopen.has_value());
    EXPECT_EQ(reopen->sectionID, id(0));
    EXPECT_EQ(ui::Environment::get(content, ui::keys::backgroundMaterial), ui::BackgroundMaterialType::translucent);
    // Aims the same binding at B. The editor shows B at once, without the 0.3 s that openEditor()
    // would wait.
    ui::ReopenSectionEditorAction{reopen->editingSectionID, id(1)}();
    EXPECT_EQ(shownEditor(), id(1));
    // The action is set for the popover's content alone; the list around it must not see it.
    EXPECT_EQ(ui::Environment::get(list, ui::keys::reopenSectionEditorAction), std::nullopt) << "outside the editor";
}

// The hint and the rows take turns: the first section, which arrives with the next turn of the
// queue, hides the one and shows the other.
TEST_F(SectionListViewTest, AnEmptyProofShowsTheHint) {
    show({});
    EXPECT_TRUE(list->emptyStateHint()->isVisible());
    EXPECT_FALSE(list->rowsView()->isVisible());
    list->addNewSection(LayoutType::simple);
    queue.runUntilIdle();
    EXPECT_FALSE(list->emptyStateHint()->isVisible());
    EXPECT_TRUE(list->rowsView()->isVisible());
}

// A name too long for two lines of 120 pixels is cut within the second, which then ends in an
// ellipsis (U+2026). A short name gives a single line and no empty second one.
TEST(SectionRowDelegate, NamesTakeTwoLinesAtMost) {
    QFont font;
    const auto lines = SectionRowDelegate::nameLines(
        QStringLiteral("A very long section name that goes on and on well past the second line of the row"), font, 120);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(SectionRowDelegate::nameLines(QStringLiteral("Short"), font, 120), QStringList{QStringLiteral("Short")});
}

// Duplicating from the editor runs in three steps: the popover closes and is destroyed, the copy
// is inserted after 0.3 s, and the editor opens on it after another 0.35 s, 0.65 s in all. The
// checks between the waits make sure that the list does not change under an open editor.
TEST_F(SectionListViewTest, DuplicateSectionInTheEditorReopensTheEditorOnTheCopy) {
    show({"A", "B", "C"});
    select({1});
    list->openEditor(id(1));
    QPointer<ui::Popover> popover = list->editorPopover();
    auto* editor = popover->findChild<SectionEditor*>();
    ASSERT_NE(editor, nullptr);
    auto texts = [](const std::vector<SectionMenuItem>& items) {
        std::vector<std::string> result;
        for (const auto& item : items) result.push_back(item.title);
        return result;
    };
    // A new section holds optional attributes at their defaults: it can be cleaned up.
    EXPECT_EQ(texts(editor->menuItems()), (std::vector<std::string>{"Hide Section", "Duplicate Section", "Delete Section",
                                                                     "Clean Up Design Attributes"}));

    editor->run(SectionMenuItem::Action::duplicate);
    queue.runUntilIdle();
    EXPECT_TRUE(popover.isNull()) << "the editor is gone before the list changes";
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    advance(0.3);
    // The copy of row 1 goes to row 2 and takes over the selection.
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{id(2)});
    EXPECT_EQ(shownEditor(), std::nullopt);
    advance(0.35);
    EXPECT_EQ(shownEditor(), id(2));
    EXPECT_EQ(list->editorPopover()->objectName(), "sectionEditor:2");

    // Closing the window drops the steps still waiting.
    list->editorPopover()->findChild<SectionEditor*>()->run(SectionMenuItem::Action::duplicate);
    queue.runUntilIdle();
    window.reset();
    // Longer than the 0.3 and 0.35 s together, so a surviving step would have made a fifth
    // section.
    advance(1);
    EXPECT_EQ(names().size(), 4u);
}

// Changes made in the editor reach the stored sections at once, and the editor shows the result in
// turn: the menu title, the trimmed name and the chosen layout.
TEST_F(SectionListViewTest, TheEditorHidesRenamesAndChangesTheLayoutOfItsSection) {
    show({"A", "B"});
    list->openEditor(id(0));
    auto* editor = list->editorPopover()->findChild<SectionEditor*>();
    ASSERT_NE(editor, nullptr);
    editor->run(SectionMenuItem::Action::toggleActive);
    EXPECT_FALSE(sections.get().items[0].active);
    EXPECT_EQ(editor->menuItems().front().title, "Show Section");

    auto* name = editor->nameField();
    name->setFocus();
    name->selectAll();
    // The bytes C2 A0 are a no-break space in UTF-8. It has to be trimmed along with the plain
    // spaces around the name, and the field must show the trimmed text too.
    QTest::keyClicks(name, QString::fromUtf8(" \xC2\xA0Title  "));
    name->endEditing();
    EXPECT_EQ(sections.get().items[0].name, "Title");
    EXPECT_EQ(name->text(), QStringLiteral("Title"));

    QStringList layouts;
    for (int i = 0; i < editor->layoutPicker()->count(); ++i) layouts << editor->layoutPicker()->itemText(i);
    EXPECT_EQ(layouts, (QStringList{"Simple", "Waterfall", "Columns", "Style Comparison", "Image/PDF", "Glyph Grid"}));
    // Setting the index from code would not emit activated(), so the user's choice is played by
    // emitting it. That leaves the picker's own index unchanged, so the check below shows that it
    // follows the stored layout.
    emit editor->layoutPicker()->activated(1);
    EXPECT_EQ(sections.get().items[0].layout(), LayoutType::waterfall);
    QApplication::processEvents();
    EXPECT_EQ(editor->layoutPicker()->currentIndex(), 1);
}

// One rule serves the whole menu: a row inside the selection stands for the entire selection, a
// row outside it for itself. With A and C selected, hiding from C's row hides both and leaves B
// alone.
TEST_F(SectionListViewTest, TheRowMenuActsOnTheSelectionOrTheRowAlone) {
    show({"A", "B", "C", "D"});
    select({0, 2});
    list->runRowMenuItem(id(2), SectionMenuItem::Action::toggleActive);
    EXPECT_FALSE(sections.get().items[0].active);
    EXPECT_FALSE(sections.get().items[2].active);
    EXPECT_TRUE(sections.get().items[1].active) << "a row outside the selection is not touched";
    EXPECT_EQ(list->rowMenuItemsFor(id(0)).front().title, "Show");
    EXPECT_EQ(list->rowMenuItemsFor(id(1)).front().title, "Hide") << "an unselected row: its own section";

    // The targets A and C are copied in list order, and the copies go as a block after the lower
    // of the two, to rows 3 and 4, where they become the selection.
    list->runRowMenuItem(id(0), SectionMenuItem::Action::duplicate);
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "A", "C", "D"}));
    EXPECT_EQ(state.get().selectedSectionIDs, (std::set<Uuid>{id(3), id(4)}));

    // D, now at row 5, is not selected: it alone is removed, and the two selected copies stay
    // selected.
    list->runRowMenuItem(id(5), SectionMenuItem::Action::remove);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "A", "C"}));
    EXPECT_EQ(state.get().selectedSectionIDs.size(), 2u);
}

// The texts of a menu's entries, "-" for a divider and "More/..." for the entries of a submenu.
std::vector<std::string> menuEntries(const QMenu& menu) {
    // A submenu is replaced by its entries, so its own title appears as their prefix and an empty
    // submenu would leave no trace.
    std::vector<std::string> entries;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            entries.push_back("-");
        } else if (action->menu()) {
            for (QAction* inner : action->menu()->actions()) {
                entries.push_back(action->text().toStdString() + "/" + inner->text().toStdString());
            }
        } else {
            entries.push_back(action->text().toStdString());
        }
    }
    return entries;
}

TEST_F(SectionListViewTest, TheRowMenuTargetsTheClickedSelectionOrItsRowAndNothingBelowTheRows) {
    show({"A", "B", "C", "D"});
    select({0, 1, 2});
    // Section B can be cleaned up; the others hold only what their layout needs.
    auto edited = sections.get();
    // New sections hold optional attributes that could be cleaned up, so all are cleaned first.
    // The kerning set on B is then the one thing the entry has to offer.
    for (auto& section : edited.items) section.design.cleanUpAttributes(section.layout(), units.get());
    edited.items[1].design.set(DesignAttributeValue::kerning(true));
    edited.items[2].active = false;
    sections.set(edited);
    queue.runUntilIdle();

    auto* rows = list->rowsView();
    const auto centreOf = [rows](int row) { return rows->visualRect(rows->model()->index(row, 0)).center(); };
    // A right click keeps the selection as it is.
    QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, centreOf(3));
    QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, centreOf(0));
    EXPECT_EQ(state.get().selectedSectionIDs, (std::set<Uuid>{id(0), id(1), id(2)}));

    // makeRowMenu() hands the menu to its caller, so each one is held by a unique_ptr. The clicked
    // row C is hidden while A and B are active: as long as one target is active, the entry reads
    // "Hide".
    std::unique_ptr<QMenu> selected(list->makeRowMenu(centreOf(2)));
    ASSERT_TRUE(selected);
    EXPECT_EQ(menuEntries(*selected), (std::vector<std::string>{"Hide", "Duplicate", "Delete", "-",
                                                                "More/Clean Up Design Attributes", "-", "Move Up",
                                                                "Move Down"}));
    const QList<QAction*> entries = selected->actions();
    QAction* more = *std::find_if(entries.begin(), entries.end(), [](QAction* action) { return action->menu() != nullptr; });
    // The entry draws its two lines with a widget of its own, so what can be checked for a screen
    // reader is that widget's accessible name.
    auto* cleanUp = qobject_cast<QWidgetAction*>(more->menu()->actions().front());
    ASSERT_NE(cleanUp, nullptr) << "a two-line entry";
    EXPECT_EQ(cleanUp->defaultWidget()->accessibleName(), "Clean Up Design Attributes");
    cleanUp->trigger();
    EXPECT_FALSE(sections.get().items[1].design.contains(DesignAttributeType::kerning)) << "for the three";

    std::unique_ptr<QMenu> single(list->makeRowMenu(centreOf(2)));
    EXPECT_EQ(menuEntries(*single), (std::vector<std::string>{"Hide", "Duplicate", "Delete", "-", "Move Up", "Move Down"}))
        << "nothing left to clean up: no More";
    // The unselected row D alone: its menu hides D only.
    std::unique_ptr<QMenu> unselected(list->makeRowMenu(centreOf(3)));
    unselected->actions().front()->trigger();
    EXPECT_FALSE(sections.get().items[3].active);
    EXPECT_TRUE(sections.get().items[0].active);
    EXPECT_EQ(menuEntries(*std::unique_ptr<QMenu>(list->makeRowMenu(centreOf(2)))).front(), "Hide");

    // Two pixels above the bottom of the viewport, well under the four rows: there is no row to
    // act on and so no menu.
    EXPECT_EQ(list->makeRowMenu(QPoint(10, rows->viewport()->height() - 2)), nullptr) << "below the rows";

    // Delete deletes the targets at once.
    std::unique_ptr<QMenu> remove(list->makeRowMenu(centreOf(0)));
    // Index 2 is "Delete", after "Hide" and "Duplicate". Row 0 is selected, so A, B and C go
    // together and D remains.
    remove->actions()[2]->trigger();
    EXPECT_EQ(names(), std::vector<std::string>{"D"});
    EXPECT_TRUE(state.get().selectedSectionIDs.empty());
}

// Follows B and D by their ids through every move, since their rows change. Moves keep the
// sections' ids, so the selection can stay the same set.
TEST_F(SectionListViewTest, SectionsMoveOnePlaceByKeysAndByTheRowMenu) {
    show({"A", "B", "C", "D", "E"});
    auto* rows = list->rowsView();
    rows->setFocus();
    select({1, 3});
    const std::set<Uuid> moving{id(1), id(3)};
    const auto current = [rows] { return rows->currentIndex().row(); };
    // Each selected section passes its neighbour; the selection and the keyboard go with them.
    QTest::keyClick(rows, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "D", "C", "E"}));
    EXPECT_EQ(state.get().selectedSectionIDs, moving);
    EXPECT_EQ(current(), 0);
    // At the top, nothing moves; the way down is open.
    QTest::keyClick(rows, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "D", "C", "E"}));
    // The second press comes before the queue has run and must count all the same: B A D C E
    // becomes A B C D E and then A C B E D.
    QTest::keyClick(rows, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(rows, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B", "E", "D"}));
    EXPECT_EQ(current(), 2);

    // The menu of the last row moves that row (unselected) up, and cannot move it down.
    const auto centreOf = [rows](int row) { return rows->visualRect(rows->model()->index(row, 0)).center(); };
    select({});
    std::unique_ptr<QMenu> menu(list->makeRowMenu(centreOf(4)));
    // The entries are found by object name, which does not depend on the text they show.
    const auto entry = [&menu](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    ASSERT_TRUE(entry("moveSectionsUp") && entry("moveSectionsDown"));
    EXPECT_FALSE(entry("moveSectionsDown")->isEnabled());
    EXPECT_EQ(entry("moveSectionsUp")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    entry("moveSectionsUp")->trigger();
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C", "B", "D", "E"}));
    // The moves are done; the model must neither have lost a row nor show one twice.
    EXPECT_EQ(list->model()->rowCount(), 5);
}

// Plain text is put on the clipboard first, which also replaces sections that an earlier test may
// have left there. Pasting it must change neither the list nor the selection.
TEST_F(SectionListViewTest, CopyAndPasteKeysGoThroughTheClipboard) {
    show({"A", "B", "C"});
    QApplication::clipboard()->setText(QStringLiteral("not a section"));
    auto* rows = list->rowsView();
    select({2});
    QTest::keyClick(rows, Qt::Key_V, Qt::ControlModifier);
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"})) << "only sections are pasted";
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{id(2)});

    select({1});
    QTest::keyClick(rows, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard::holdsSections());
    // The paste goes after the selected section and not after the copied one: C is at row 2, so
    // the copy of B lands at row 3, with an id of its own.
    select({2});
    QTest::keyClick(rows, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(names().size(), 3u) << "the sections arrive on the main queue";
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "B"}));
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{id(3)});
    EXPECT_NE(id(3), id(1));

    // The Edit menu reaches the list through its slots: cut, then paste with nothing selected.
    select({0});
    // Called by name through the meta-object, as a menu without the view's type would do it. The
    // slots must therefore keep their names. The cut removes A at once; the selection is pruned in
    // a later turn.
    QMetaObject::invokeMethod(rows, "cut");
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "B"}));
    queue.runUntilIdle();
    EXPECT_TRUE(state.get().selectedSectionIDs.empty()) << "the cut section left the selection";
    // With nothing selected, the pasted section goes to the end.
    QMetaObject::invokeMethod(rows, "paste");
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "B", "A"}));

    // What the window driver reads, made as it asks: the rows as they stand and the selected rows.
    const QVariantMap value = rows->property("knValue").toMap();
    QStringList shown;
    for (const QVariant& row : value[QStringLiteral("rows")].toList()) shown << row.toMap()[QStringLiteral("name")].toString();
    EXPECT_EQ(shown, (QStringList{"B", "C", "B", "A"}));
    // The pasted section, at row 3, is the one selected.
    EXPECT_EQ(value[QStringLiteral("selected")].toList(), QVariantList{3});
}

// Plays a drag from another source by sending the events to the viewport. The payload must outlive
// them, since the events hold a plain pointer to it. The destination is the index a dropped
// section would take, and -1 while no line shows.
TEST_F(SectionListViewTest, SectionsDroppedBetweenRowsGoWhereTheLineShowed) {
    show({"A", "B", "C"});
    auto* rows = list->rowsView();
    std::vector<ProofSection> carried{ProofSection(LayoutType::glyphGrid, UnitSettings{})};
    carried.front().name = "X";
    std::unique_ptr<QMimeData> data(clipboard::mimeData(carried));
    const QRect second = rows->visualRect(rows->model()->index(1, 0));
    // Two pixels above the lower edge of row 1 means the gap after it, destination 2; two pixels
    // below the upper edge means the gap before it, destination 1.
    const QPoint lowerHalf(second.center().x(), second.bottom() - 2);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    QDragEnterEvent enter(lowerHalf, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(rows->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "from elsewhere: copied";
    EXPECT_EQ(rows->dropIndicatorDestination(), 2);
    QDragMoveEvent above(QPoint(second.center().x(), second.top() + 2), actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(rows->viewport(), &above);
    EXPECT_EQ(rows->dropIndicatorDestination(), 1);
    // Goes back to the lower half before the drop, so the section has to land at index 2, where
    // the line showed last.
    QDragMoveEvent move(lowerHalf, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(rows->viewport(), &move);
    QDropEvent drop(lowerHalf, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(rows->viewport(), &drop);
    EXPECT_EQ(rows->dropIndicatorDestination(), -1);
    queue.runUntilIdle();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "X", "C"}));
    EXPECT_EQ(sections.get().items[2].layout(), LayoutType::glyphGrid);
    EXPECT_EQ(state.get().selectedSectionIDs, std::set<Uuid>{id(2)});

    // Other data goes on to the window.
    QMimeData files;
    // A file's URL is not a section payload: the rows must leave the event unaccepted and show no
    // line.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent other(lowerHalf, actions, &files, Qt::LeftButton, {});
    QApplication::sendEvent(rows->viewport(), &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(rows->dropIndicatorDestination(), -1);
}

// An empty list has no rows to drop on, so a widget of its own takes the drop. The sections arrive
// with the queue, but the selection follows 0.2 s later, unlike a drop between rows, which selects
// at once.
TEST_F(SectionListViewTest, SectionsDroppedOnTheEmptyListAreSelectedAMomentLater) {
    show({});
    std::vector<ProofSection> carried{ProofSection(LayoutType::simple, UnitSettings{}),
                                      ProofSection(LayoutType::waterfall, UnitSettings{})};
    std::unique_ptr<QMimeData> data(clipboard::mimeData(carried));
    QWidget* empty = list->findChild<QWidget*>(QStringLiteral("emptySectionList"));
    ASSERT_NE(empty, nullptr);
    const QPoint centre = empty->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(empty, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(empty, &drop);
    queue.runUntilIdle();
    ASSERT_EQ(sections.get().items.size(), 2u);
    EXPECT_TRUE(state.get().selectedSectionIDs.empty());
    advance(0.2);
    EXPECT_EQ(state.get().selectedSectionIDs, (std::set<Uuid>{id(0), id(1)}));
    // The state is not enough here: the view's own selection model must show the two rows as
    // selected too.
    EXPECT_EQ(list->rowsView()->selectionModel()->selectedRows().size(), 2);
}

}  // namespace
}  // namespace kn::sections

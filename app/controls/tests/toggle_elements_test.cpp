// Toggles that reveal an editor: the remembered value, refused hidden values, outside changes,
// the toggle's reading, focus moves, the height keeper and the optional row's proposed value.
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/controls/toggle_switch.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/state.hpp"

namespace kn::ui {
namespace {

// Drives toggle rows with real clicks and key presses, and checks the bound State, the toggle's
// reading and the editor after each step. A factory builds the editor over the binding the row
// hands it, which is a copy kept by the row: the field can show 4 while the bound state holds the
// hidden value 0. A click that reveals writes the copy into the state and moves the focus to the
// editor, and a click that hides writes the hidden value. Focus checks need an active window, so
// those tests show their row through the stage first. Changes set on a State by code need a turn
// of the event loop before the field's text is read.
EditorFactory<int64_t> quantityField() {
    return [](Binding<int64_t> value, QWidget* parent) -> QWidget* {
        auto* field = PluvoTextField::numeric<int64_t>(std::move(value), {.title = QStringLiteral("Rows")}, parent);
        field->setObjectName(QStringLiteral("field"));
        return field;
    };
}

// A shown, active window holding one row.
struct ToggleStage {
    // Declared before the layout, whose initializer takes this window's address. The window owns
    // the layout and, once a row is added, the row too, so no test deletes either.
    QWidget window;
    QHBoxLayout* layout = new QHBoxLayout(&window);

    // Waits for activation and not just for exposure, because Qt reports a focus widget only
    // inside the active window. A timeout is recorded as a failure, but the test goes on.
    void show(QWidget* row) {
        layout->addWidget(row);
        window.resize(300, 60);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

// Relies on the factories returning the line edit itself as the editor. An editor that merely
// contained a line edit would give null here.
QLineEdit* toggleFieldOf(ToggleElementRow* row) { return qobject_cast<QLineEdit*>(row->editor()); }

// Selecting everything first makes the typed text replace the old one: 7 typed over 4 gives 7 and
// not 47. No Return is sent, so what the tests see afterwards is the effect of the typing alone.
void toggleTypeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

TEST(PluvoToggleElement, RevealsRemembersAndHides) {
    ToggleStage stage;
    State<int64_t> rows(0);
    // The 0 is the value that means hidden, and the 4 is what the first reveal writes. With
    // showWhenToggleIs false the editor shows while the box is off, so a checked "Auto" goes with
    // the bound 0.
    auto* row = PluvoToggleElement::make<int64_t>(rows.binding(), 0, 4, {.showWhenToggleIs = false, .maintainEditorHeight = true},
                                                  PluvoToggleElement::titledToggle(QStringLiteral("Auto")), quantityField());
    stage.show(row);
    auto* autoBox = qobject_cast<QCheckBox*>(row->toggle());
    ASSERT_NE(autoBox, nullptr);
    EXPECT_EQ(autoBox->text(), QStringLiteral("Auto"));
    // Hidden at the start: the box reads on, the editor's copy is the value for revealing.
    EXPECT_FALSE(row->isRevealed());
    EXPECT_FALSE(row->editor()->isVisible());
    EXPECT_TRUE(autoBox->isChecked());
    const int hiddenHeight = row->height();

    autoBox->click();
    EXPECT_EQ(rows.get(), 4);
    EXPECT_TRUE(row->editor()->isVisible());
    EXPECT_FALSE(autoBox->isChecked());
    // Nothing in the test has focused the field; the reveal itself moves the keyboard there.
    EXPECT_EQ(QApplication::focusWidget(), row->editor());
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("4"));
    // Lets posted layout requests run, so that the height read next is the settled one.
    QApplication::processEvents();
    EXPECT_EQ(row->height(), hiddenHeight);  // the height keeper held the row as tall as the editor

    // Typed 7, then hidden without Return: the focus leaves first, so 7 is committed and kept.
    toggleTypeInto(toggleFieldOf(row), QStringLiteral("7"));
    EXPECT_EQ(rows.get(), 7);
    // Hiding writes the hidden value 0 over the 7 in the state; only the row's copy still knows
    // the 7.
    autoBox->click();
    EXPECT_EQ(rows.get(), 0);
    EXPECT_FALSE(row->editor()->isVisible());
    EXPECT_NE(QApplication::focusWidget(), row->editor());
    // The second reveal brings back the 7 that was typed. The initial 4 counts only until the copy
    // has taken another value.
    autoBox->click();
    EXPECT_EQ(rows.get(), 7);
}

TEST(PluvoToggleElement, KeepsTheEditorsHeightWithACopyOrFromTheEditorItself) {
    // Runs both ways of reserving the height through the same checks, so they must look the same
    // from outside and differ only in the number of fields.
    for (const bool editorGivesHeight : {false, true}) {
        SCOPED_TRACE(editorGivesHeight ? "from the editor" : "from a hidden copy");
        ToggleStage stage;
        State<int64_t> rows(0);
        auto* row = PluvoToggleElement::make<int64_t>(
            rows.binding(), 0, 4,
            {.showWhenToggleIs = false, .maintainEditorHeight = true, .editorGivesHeight = editorGivesHeight},
            PluvoToggleElement::titledToggle(QStringLiteral("Auto")), quantityField());
        stage.show(row);
        ASSERT_FALSE(row->editor()->isVisible());
        // Taken while the editor is hidden, and compared again after the reveal: the row must not
        // jump when the editor appears.
        const int hiddenHeight = row->height();
        EXPECT_GE(hiddenHeight, row->editor()->sizeHint().height());
        // Only the copy makes a second field.
        EXPECT_EQ(row->findChildren<QLineEdit*>().size(), editorGivesHeight ? 1 : 2);
        row->toggle()->click();
        QApplication::processEvents();
        ASSERT_TRUE(row->editor()->isVisible());
        EXPECT_EQ(row->height(), hiddenHeight);
    }
}

TEST(PluvoToggleElement, RefusesTheHiddenValueAndFollowsOutsideChanges) {
    ToggleStage stage;
    // 5 differs from the hidden value 0, so the row starts revealed and the 4 plays no part in
    // this test.
    State<int64_t> rows(5);
    auto* row = PluvoToggleElement::make<int64_t>(rows.binding(), 0, 4, {.showWhenToggleIs = false},
                                                  PluvoToggleElement::titledToggle(QStringLiteral("Auto")), quantityField());
    stage.show(row);
    EXPECT_TRUE(row->isRevealed());
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("5"));

    // Typing 0 does not hide the editor: the binding keeps 5 and the field shows it again.
    toggleTypeInto(toggleFieldOf(row), QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_EQ(rows.get(), 5);
    EXPECT_TRUE(row->isRevealed());
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("5"));

    // From outside: a new value reaches the editor's copy; the hidden value hides and keeps it.
    toggleFieldOf(row)->clearFocus();
    rows.set(9);
    QApplication::processEvents();
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("9"));
    // The same 0 that was refused when typed does hide the editor when it comes from outside: the
    // refusal concerns the editor's own edits and not the value as such.
    rows.set(0);
    QApplication::processEvents();
    EXPECT_FALSE(row->isRevealed());
    EXPECT_TRUE(row->toggle()->isChecked());
    EXPECT_EQ(QApplication::focusWidget() == row->editor(), false);
    // Reveals with 9, the last value the copy took, and not with the first 5 or the 4 given to
    // make.
    row->toggle()->click();
    EXPECT_EQ(rows.get(), 9);
}

TEST(PluvoToggleElement, ToggleReadsByShowWhenToggleIs) {
    struct Case {
        bool showWhenToggleIs;
        int64_t bound;
        bool on;
    };
    // The toggle is on exactly when "the bound value differs from the hidden 0" equals
    // showWhenToggleIs. For example 3 with false: the editor is revealed, so the toggle reads off;
    // 3 with true reads on.
    for (const Case& c : {Case{false, 0, true}, Case{false, 3, false}, Case{true, 0, false}, Case{true, 3, true}}) {
        State<int64_t> value(c.bound);
        // The host is never shown, so the toggle must already read correctly once the row is made.
        QWidget host;
        auto* row = PluvoToggleElement::make<int64_t>(value.binding(), 0, 4, {.showWhenToggleIs = c.showWhenToggleIs},
                                                      PluvoToggleElement::titledToggle(std::nullopt), quantityField(), &host);
        EXPECT_EQ(row->toggle()->isChecked(), c.on) << c.showWhenToggleIs << " " << c.bound;
        EXPECT_EQ(row->toggleIsOn(), c.on);
        // A title of nullopt leaves the box without text.
        EXPECT_EQ(row->toggle()->text(), QString());
    }
}

TEST(PluvoToggleElement, LeadingSwitchIsOneSizeSmallerAndComesFirst) {
    ToggleStage stage;
    State<int64_t> columns(3);
    // showWhenToggleIs is not given here; the checks below expect the switch to be on while the
    // editor shows, since 3 is not the hidden 0.
    auto* row = PluvoToggleElement::make<int64_t>(columns.binding(), 0, 8,
                                                  {.style = ToggleElementStyle::leadingSwitch, .spaceBetween = QStringLiteral(" ")},
                                                  PluvoToggleElement::switchToggle(QStringLiteral("Columns")), quantityField());
    // Set on the window and not on the row: the switch takes the size from its surroundings and
    // goes one step down, from regular to small.
    Environment::set(&stage.window, keys::controlSize, ControlSize::regular);
    stage.show(row);
    auto* toggle = qobject_cast<Switch*>(row->toggle());
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->controlSize(), ControlSize::small);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Columns"));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_LT(toggle->geometry().right(), row->editor()->geometry().left());
    // The switch follows a later change too, and at once: no events are processed before the next
    // check.
    Environment::set(&stage.window, keys::controlSize, ControlSize::small);
    EXPECT_EQ(toggle->controlSize(), ControlSize::mini);
    EXPECT_EQ(toggle->sizeHint(), Switch::trackSize(ControlSize::mini) + QSize(2, 2));

    toggle->click();
    EXPECT_EQ(columns.get(), 0);
    EXPECT_FALSE(row->editor()->isVisible());
    toggle->click();
    // The 3 comes back from the row's copy, although make was given 8 as the value for revealing.
    EXPECT_EQ(columns.get(), 3);
    EXPECT_EQ(QApplication::focusWidget(), row->editor());
}

EditorFactory<double> positionField() {
    return [](Binding<double> value, QWidget* parent) -> QWidget* {
        return PluvoTextField::numeric<double>(std::move(value), {.title = QStringLiteral("Position")}, parent);
    };
}

TEST(PluvoToggleElementOptional, RevealsTheProposedValue) {
    ToggleStage stage;
    // None is both the bound and the hidden value here, so the row starts hidden and its copy
    // takes the proposed 144.
    State<std::optional<double>> position(std::nullopt);
    State<double> proposed(144);
    auto* row = PluvoToggleElementOptional::make<double>(position.binding(), std::nullopt, proposed.binding(),
                                                         {.showWhenToggleIs = false, .maintainEditorHeight = true},
                                                         QStringLiteral("Auto"), positionField());
    stage.show(row);
    EXPECT_FALSE(row->isRevealed());
    EXPECT_TRUE(row->toggle()->isChecked());

    // While hidden the copy follows the proposal one turn late.
    proposed.set(72);
    // Still the old text directly after the set; the new proposal arrives with the next turn of
    // the event loop.
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("144"));
    QApplication::processEvents();
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("72"));
    row->toggle()->click();
    // Revealing writes the copy, so the optional now holds the 72 proposed last.
    EXPECT_EQ(position.get(), std::optional<double>(72));
    EXPECT_EQ(QApplication::focusWidget(), row->editor());

    // While shown a new proposal changes nothing.
    proposed.set(20);
    QApplication::processEvents();
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("72"));
    EXPECT_EQ(position.get(), std::optional<double>(72));

    // From outside: none hides and keeps the copy.
    position.set(std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(row->isRevealed());
    // The copy stays at 72 and does not catch up with the 20 that was proposed while the editor
    // was shown.
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("72"));
}

TEST(PluvoToggleElementOptional, RefusesAPresentHiddenValueAndHasAnEmptyTitleWithoutLabel) {
    ToggleStage stage;
    // The hidden value is a present 0 in this test, so there are three states to tell apart: none,
    // 0 and any other number.
    State<std::optional<double>> position(12.0);
    State<double> proposed(144);
    auto* row = PluvoToggleElementOptional::make<double>(position.binding(), std::optional<double>(0), proposed.binding(),
                                                         {.showWhenToggleIs = true}, std::nullopt, positionField());
    stage.show(row);
    EXPECT_EQ(row->toggle()->text(), QString());
    EXPECT_TRUE(row->isRevealed());
    toggleTypeInto(toggleFieldOf(row), QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_EQ(position.get(), std::optional<double>(12));
    EXPECT_EQ(toggleFieldOf(row)->text(), QStringLiteral("12"));
    // None is no hidden value here: the editor stays, the copy stays.
    toggleFieldOf(row)->clearFocus();
    position.set(std::nullopt);
    EXPECT_TRUE(row->isRevealed());
    // The state holds none at this point, and the click still writes the hidden 0 and hides the
    // editor.
    row->toggle()->click();
    EXPECT_EQ(position.get(), std::optional<double>(0));
    EXPECT_FALSE(row->isRevealed());
}

}  // namespace
}  // namespace kn::ui

// The number and length editors of the design panel over held values: typing, leaving the field,
// the validators in each unit, the list fields' text rules, the Auto memories, the row spacing
// slider and its hover, and the quiet fix-up of an out-of-range column count.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "app/controls/notice.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/controls/preset_slider.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/editors/length_editors.hpp"
#include "app/editors/quantity_editors.hpp"
#include "app/editors/size_measurement_editor.hpp"
#include "app/foundation/validation.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/observable.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

using ui::State;
const GraphicLengthUnit pt = GraphicLengthUnit::points;
const GraphicLengthUnit in = GraphicLengthUnit::inches;
const GraphicLengthUnit mm = GraphicLengthUnit::millimeters;
const GraphicLengthUnit qHa = GraphicLengthUnit::quarterMillimeters;
// The list fields put U+2007 between their numbers, so expected texts are joined with it and not
// with an ordinary space.
const QString figureSpace = QString(QChar(0x2007));

// A value behind a binding that counts its writes and keeps the history context of the last one.
template <class T>
struct Held : ui::Observable {
    T value;
    int writes = 0;
    ui::EditHistory::Context lastContext;
    explicit Held(T initial) : value(std::move(initial)) {}
    ui::Binding<T> binding() {
        return ui::Binding<T>([this] { return value; },
                              [this](const T& written) {
                                  // The value, the count and the history context are all in place
                                  // before the observers are told, so whatever they read is
                                  // already the new state.
                                  value = written;
                                  ++writes;
                                  // The context is taken while the write is going on, as that is
                                  // when it describes the edit being made.
                                  lastContext = ui::EditHistory::current();
                                  notifyChanged();
                              },
                              this);
    }
    // Changes the value as another part of the program would. It notifies but leaves the write
    // count and the last context alone, so those two speak only of writes through the binding.
    void setElsewhere(T changed) {
        value = std::move(changed);
        notifyChanged();
    }
};

// A window holding the editor and a line edit that takes the focus away from it.
struct Host {
    // Adding the editor to the layout makes the window its parent, and the window deletes it. The
    // tests therefore create editors with new and do not delete them, and they declare the held
    // values before the host so that the bindings stay valid until the editor is gone.
    QWidget window;
    QLineEdit* elsewhere;
    explicit Host(QWidget* editor) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(elsewhere);
        window.resize(420, 200);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
    // Focuses the field, selects all and types the text; the field keeps the focus.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        // The focus has to have arrived before the keys are sent, because the editors treat a
        // focused field differently from an idle one.
        QApplication::processEvents();
        EXPECT_TRUE(field->hasFocus());
        field->selectAll();
        // Clicking no keys would leave the selected text in place, so an empty text is entered by
        // deleting the selection.
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(field, text);
        }
        QApplication::processEvents();
    }
    // Moving the focus to the other line edit is what makes an editor finish: it rewrites its text
    // or puts back the stored one.
    void leave() {
        elsewhere->setFocus();
        QApplication::processEvents();
    }
    void typeAndLeave(QLineEdit* field, const QString& text) {
        type(field, text);
        leave();
    }
};

// Drops the units; tests in which the unit matters compare it separately.
std::vector<double> numbers(const std::vector<Measurement>& list) {
    std::vector<double> values;
    for (const auto& length : list) values.push_back(length.value);
    return values;
}

// Consecutive whole numbers with ordinary spaces between them, ready for typing: listOf(3, 10)
// gives "10 11 12".
QString listOf(int count, int first) {
    QStringList parts;
    for (int i = 0; i < count; ++i) parts << QString::number(first + i);
    return parts.join(' ');
}

// --- The list field.

TEST(MeasurementListField, TypingWritesAtOnceAndLeavingRewritesTheText) {
    Held<std::vector<Measurement>> list({Measurement::points(10)});
    State<GraphicLengthUnit> unit(pt);
    auto* editor = new ValidatedMeasurementListEditor(list.binding(), unit.binding(), "Sizes", std::nullopt,
                                                      GraphicLengthUnit::Usage::general, {});
    Host host(editor);
    host.type(editor->field(), "12.346");
    // The number is stored while the field still has the focus, with every decimal typed, and the
    // text is left as it was entered.
    EXPECT_EQ(numbers(list.value), std::vector<double>{12.346});
    EXPECT_EQ(editor->field()->text(), "12.346");
    // A change made elsewhere while typing leaves the text alone.
    list.setElsewhere({Measurement::points(99)});
    QApplication::processEvents();
    EXPECT_EQ(editor->field()->text(), "12.346");
    host.leave();
    EXPECT_EQ(editor->field()->text(), "12.35");
    // Leaving rounds the text to 12.35 but stores what was typed. The 99 set elsewhere during
    // typing is gone as well: the typed list wins.
    EXPECT_EQ(numbers(list.value), std::vector<double>{12.346});
    // Without the focus, a change elsewhere is shown; typed writes joined one focus session.
    list.setElsewhere({Measurement::points(48), Measurement::points(36)});
    QApplication::processEvents();
    EXPECT_EQ(editor->field()->text(), "48" + figureSpace + "36");
    // The change made elsewhere does not touch lastContext, so this is still the context of the
    // last write from the field.
    EXPECT_EQ(list.lastContext.kind, ui::EditHistory::Kind::merging);

    // Cleared without a validator: the empty list and an empty text.
    host.typeAndLeave(editor->field(), "");
    EXPECT_TRUE(list.value.empty());
    EXPECT_EQ(editor->field()->text(), "");
}

TEST(MeasurementListField, ARefusedListIsNotWrittenAndLeavingRestoresTheText) {
    Held<std::vector<Measurement>> list({Measurement::points(48), Measurement::points(36)});
    State<GraphicLengthUnit> unit(pt);
    auto* editor = new ValidatedMeasurementListEditor(
        list.binding(), unit.binding(), "Font Sizes", std::nullopt, GraphicLengthUnit::Usage::fontSize,
        [](const std::vector<Measurement>& typed) { return validatedFontSizes(typed); });
    Host host(editor);
    // Each keystroke is checked by the validator. "0", "0 0" and the steps up to "0 0.05" hold no
    // size of at least a tenth, so none of them is written and the count stays at zero.
    host.type(editor->field(), "0 0.05");
    EXPECT_EQ(list.writes, 0);
    EXPECT_EQ(editor->field()->text(), "0" + figureSpace + "0.05");  // a typed space is a figure space
    host.leave();
    EXPECT_EQ(list.writes, 0);
    // After a refused entry the text comes from the stored list again, so the field does not go on
    // showing something that was not taken.
    EXPECT_EQ(editor->field()->text(), "48" + figureSpace + "36");
}

TEST(MeasurementListField, ANumberWithItsExponentIsOneLength) {
    struct Case {
        const char* typed;
        std::vector<double> lengths;
    };
    for (const Case& c : {Case{"1e308", {1e308}}, Case{"1.5e2 3E-1", {150, 0.3}}, Case{"2e+3", {2000}},
                          Case{"-1e2", {-100}}, Case{"1e400 12", {12}}, Case{"1e-400", {0}},
                          // No exponent: a fraction or grouped digits after "e", or a space before them.
                          Case{"1e1.5", {1, 1.5}}, Case{"1e1,000", {1, 1000}}, Case{"12 e3", {12, 3}},
                          Case{"4e", {4}}}) {
        // parsed is called without an editor, so the validators play no part here. "1e400" is too
        // large for a double and is dropped, leaving the 12, while "1e-400" is too small and is
        // kept as 0. In "1e1.5" the "e" only separates, which gives 1 and 1.5, and the lone "e" in
        // "4e" is ignored.
        EXPECT_EQ(numbers(ValidatedMeasurementListEditor::parsed(c.typed, pt)), c.lengths) << c.typed;
    }
}

TEST(MeasurementListField, AChangeOfUnitConvertsTheList) {
    Held<std::vector<Measurement>> list({Measurement::points(72), Measurement::points(36)});
    State<GraphicLengthUnit> unit(pt);
    auto* editor = new ValidatedMeasurementListEditor(list.binding(), unit.binding(), "Widths", std::nullopt,
                                                      GraphicLengthUnit::Usage::general, {});
    Host host(editor);
    unit.set(in);
    // The editor itself writes the converted list once the unit has changed: 72 pt become 1 in and
    // 36 pt become 0.5 in.
    QApplication::processEvents();
    ASSERT_EQ(list.value.size(), 2u);
    EXPECT_EQ(list.value[0].unit, in);
    EXPECT_NEAR(list.value[0].value, 1, 1e-9);
    EXPECT_NEAR(list.value[1].value, 0.5, 1e-9);
    // The same lengths in another unit belong to the change of unit: no step of their own.
    EXPECT_EQ(list.lastContext.kind, ui::EditHistory::Kind::fixUp);
    EXPECT_EQ(editor->field()->text(), "1" + figureSpace + "0.5");
    // The unit drawn at the end of the field is read from its knTrailingText property, as it is
    // not part of the text.
    EXPECT_EQ(editor->field()->property("knTrailingText").toString(), "in");
}

// --- Font sizes.

TEST(FontSizeEditor, TheListKeepsSizesFromOneTenthAndAtMostTwenty) {
    // The arrangement "x" travels in the same value as the sizes. It is checked after all the
    // edits, since each of them writes the whole value.
    Held<MultipleValues<Measurement>> sizes({{Measurement::points(48)}, std::string("x")});
    State<GraphicLengthUnit> unit(pt);
    // The last argument chooses the form of the editor: true for the list of sizes, false for the
    // single field.
    auto* editor = new FontSizeEditor(sizes.binding(), unit.binding(), true);
    Host host(editor);
    auto* field = editor->listEditor()->field();
    EXPECT_EQ(field->objectName(), "fontSizesField");
    EXPECT_EQ(field->placeholderText(), "48" + figureSpace + "36" + figureSpace + "24");

    struct Case {
        QString typed;
        std::vector<double> stored;
    };
    std::vector<double> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back(i);
    // Sizes the export cannot set are refused like those below a tenth, and the list keeps the last
    // one the typing passed: "1e308" is one such size (passing 1e3), not the sizes 1 and 308.
    for (const Case& c : {Case{"0 12 24", {12, 24}}, Case{"0", {12, 24}}, Case{"99999999", {999999}},
                          Case{"1e308", {1000}}, Case{"24 99999999 36", {24, 36}}, Case{listOf(25, 1), twenty}}) {
        // Each case starts from the list the case before it left, so the order matters: "0" alone
        // keeps the 12 and 24. Typing 99999999 passes 999999 and is refused from the next digit
        // on. "1e308" passes 1 and then 1e3, and stays at 1000 when the next digit makes 1e30. Of
        // the 25 sizes typed last, the first twenty are kept.
        host.typeAndLeave(field, c.typed);
        EXPECT_EQ(numbers(sizes.value.values), c.stored) << c.typed.toStdString();
    }
    EXPECT_EQ(sizes.value.arrangement, std::optional<std::string>("x"));

    // The help and the placeholder follow the unit.
    unit.set(qHa);
    QApplication::processEvents();
    EXPECT_EQ(editor->help(), "Specify one or more font sizes, in Q.");
    EXPECT_EQ(field->property("knTrailingText").toString(), "Q");
}

TEST(FontSizeEditor, TheSingleSizeIsTheFirstOfTheList) {
    Held<MultipleValues<Measurement>> sizes({});
    State<GraphicLengthUnit> unit(mm);
    auto* editor = new FontSizeEditor(sizes.binding(), unit.binding(), false);
    Host host(editor);
    auto* field = editor->singleField();
    EXPECT_EQ(field->objectName(), "fontSizeField");
    // The list is empty, yet the field shows a size, 17 in millimetres.
    EXPECT_EQ(field->text(), "17");
    EXPECT_EQ(editor->help(), "Specify a font size, in millimeters.");
    host.typeAndLeave(field, "12");
    ASSERT_EQ(sizes.value.values.size(), 1u);
    EXPECT_EQ(sizes.value.values[0], Measurement::millimeters(12));

    sizes.setElsewhere({{Measurement::millimeters(9), Measurement::millimeters(8), Measurement::millimeters(7)}, {}});
    host.typeAndLeave(field, "10");
    // A typed size replaces the first entry, and the 8 and 7 behind it stay.
    EXPECT_EQ(numbers(sizes.value.values), (std::vector<double>{10, 8, 7}));
    // Below a tenth is not taken.
    for (const QString typed : {"0", "0.05"}) {
        // Neither text reaches a tenth at any keystroke, so nothing is written, and leaving the
        // field brings back the stored 10.
        host.typeAndLeave(field, typed);
        EXPECT_EQ(numbers(sizes.value.values), (std::vector<double>{10, 8, 7})) << typed.toStdString();
    }
    EXPECT_EQ(field->text(), "10");
    // Nor beyond the largest size: the size stays the last one the typing passed.
    host.typeAndLeave(field, "99999999");
    // The largest size is a limit in points, so in millimetres it is met earlier. 99999 mm are
    // about 283,462 pt and pass; with one more digit it would be about 2,834,643 pt, which is
    // refused.
    EXPECT_EQ(sizes.value.values.front(), Measurement::millimeters(99999));
    EXPECT_LE(sizes.value.values.front().valueInPoints(), maximumFontSizeInPoints);
    unit.set(qHa);
    QApplication::processEvents();
    EXPECT_EQ(field->property("knTrailingText").toString(), "Q");
    EXPECT_EQ(editor->help(), "Specify a font size, in Q.");
}

// --- Column widths and gutters.

TEST(ColumnListEditors, PlaceholdersAndHelpInTheUnit) {
    Held<std::vector<Measurement>> widths({});
    Held<std::vector<Measurement>> gutters({});
    State<GraphicLengthUnit> unit(in);
    auto* widthsEditor = new ColumnWidthsEditor(widths.binding(), unit.binding(), "Col Widths");
    auto* guttersEditor = new ColumnGuttersEditor(gutters.binding(), unit.binding(), "Column Gutters");
    EXPECT_EQ(widthsEditor->listEditor()->field()->placeholderText(), "2.5" + figureSpace + "4");
    // The title handed in is "Column Gutters", but the label shows the shorter "Gutters".
    EXPECT_EQ(guttersEditor->label()->labelString(), "Gutters");
    unit.set(mm);
    // The placeholder is read right after the unit is set, with no events processed in between, so
    // it has to be updated within the call.
    EXPECT_EQ(widthsEditor->listEditor()->field()->placeholderText(), "64" + figureSpace + "100");
    EXPECT_EQ(guttersEditor->help(),
              "Specify one or more explicit column gutters, in millimeters. Gutters are the space between columns. "
              "Leave this blank to use the default gutters (12.5mm).");
    unit.set(pt);
    EXPECT_TRUE(widthsEditor->help().startsWith("Specify one or more explicit column widths, in points."));
    // These editors were given no parent and no host, so nothing else deletes them. They have to
    // go while the lists and the unit they are bound to still exist.
    delete widthsEditor;
    delete guttersEditor;
}

TEST(ColumnListEditors, WidthsBelowTheMinimumAreDroppedAndClearingWritesTheEmptyList) {
    Held<std::vector<Measurement>> widths({Measurement::points(200)});
    Held<std::vector<Measurement>> gutters({Measurement::points(10)});
    State<GraphicLengthUnit> unit(pt);
    // Both editors sit in one parent widget because the host takes a single widget.
    auto* pair = new QWidget;
    auto* layout = new QVBoxLayout(pair);
    auto* widthsEditor = new ColumnWidthsEditor(widths.binding(), unit.binding(), "Col Widths", pair);
    auto* guttersEditor = new ColumnGuttersEditor(gutters.binding(), unit.binding(), "Column Gutters", pair);
    layout->addWidget(widthsEditor);
    layout->addWidget(guttersEditor);
    Host host(pair);
    host.typeAndLeave(widthsEditor->listEditor()->field(), "5 100");
    // The 5 lies below the narrowest width and is dropped, and the rest of the list is still
    // written.
    EXPECT_EQ(numbers(widths.value), std::vector<double>{100});
    host.typeAndLeave(widthsEditor->listEditor()->field(), listOf(25, 10));
    // Twenty-five widths from 10 to 34 were typed; the list stops at twenty.
    EXPECT_EQ(widths.value.size(), 20u);
    // A gutter may be 0, unlike a width, so the zero in front is kept and takes one of the twenty
    // places among the 25 numbers typed.
    host.typeAndLeave(guttersEditor->listEditor()->field(), "0 " + listOf(24, 1));
    EXPECT_EQ(gutters.value.size(), 20u);
    EXPECT_EQ(gutters.value.front().value, 0);
    host.typeAndLeave(widthsEditor->listEditor()->field(), "");
    host.typeAndLeave(guttersEditor->listEditor()->field(), "");
    // An emptied field is a valid entry here and writes the empty list, unlike the font sizes,
    // where a list with nothing usable is refused.
    EXPECT_TRUE(widths.value.empty());
    EXPECT_TRUE(gutters.value.empty());
}

// --- Quantities.

TEST(QuantityEditors, TypedNumbersAreClampedIntoTheRange) {
    struct Case {
        bool rows;
        QString typed;
        int64_t stored;
    };
    for (const Case& c : {Case{false, "0", 1}, Case{false, "-3", 1}, Case{false, "25", 20}, Case{true, "0", 1},
                          Case{true, "250", 100}, Case{true, "7", 7}}) {
        // Every case gets a fresh value and a fresh editor, so no remembered number carries over.
        // The start of 5 lies in both ranges, 1 to 20 for columns and 1 to 100 for rows.
        Held<int64_t> value(5);
        State<LayoutType> layout(LayoutType::columns);
        // The two branches make different widget types, and the cast gives the conditional
        // expression a common one. The field is then found by its object name.
        QWidget* editor = c.rows ? static_cast<QWidget*>(new RowQuantityEditor(value.binding(), "Rows", "2", "help"))
                                 : new ColumnQuantityEditor(value.binding(), layout.binding(), 3, "Columns", "2");
        Host host(editor);
        auto* field = editor->findChild<ui::StepperTextField*>(c.rows ? "rowQuantityField" : "columnQuantityField");
        ASSERT_NE(field, nullptr);
        host.typeAndLeave(field, c.typed);
        EXPECT_EQ(value.value, c.stored) << c.typed.toStdString();
    }
}

TEST(QuantityEditors, AutoRemembersTheNumber) {
    // Each block below has its own host, whose end deletes the editor. The remembered number lives
    // in the editor, so each block starts without one.
    State<LayoutType> layout(LayoutType::columns);
    {
        // Auto: the field hidden, the notice naming the columns Auto makes; off writes 2.
        Held<int64_t> value(0);
        auto* editor = new ColumnQuantityEditor(value.binding(), layout.binding(), 3, "Columns", "2");
        Host host(editor);
        EXPECT_TRUE(editor->autoElement()->toggle()->isChecked());
        EXPECT_FALSE(editor->field()->isVisible());
        EXPECT_TRUE(editor->notice()->isVisible());
        EXPECT_EQ(editor->notice()->label()->text(), "3 Columns");
        // The count Auto arrives at is handed to the editor from outside. It changes only the
        // notice, whose noun follows the number, and not the stored value.
        editor->setFinalSlotCount(1);
        EXPECT_EQ(editor->notice()->label()->text(), "1 Column");
        editor->autoElement()->toggle()->click();
        QApplication::processEvents();
        // The stored value was 0 from the start, so there is no earlier number, and turning Auto
        // off writes 2.
        EXPECT_EQ(value.value, 2);
        EXPECT_FALSE(editor->notice()->isVisible());
    }
    {
        Held<int64_t> value(5);
        auto* editor = new ColumnQuantityEditor(value.binding(), layout.binding(), 3, "Columns", "2");
        Host host(editor);
        EXPECT_EQ(editor->field()->text(), "5");
        editor->autoElement()->toggle()->click();
        EXPECT_EQ(value.value, 0);
        editor->autoElement()->toggle()->click();
        // Turning Auto on stored 0, and the 5 came back from the editor's own memory, since the
        // value no longer held it.
        EXPECT_EQ(value.value, 5);
    }
    {
        Held<int64_t> value(0);
        auto* editor = new RowQuantityEditor(value.binding(), "Rows", "2", "help");
        Host host(editor);
        editor->autoElement()->toggle()->click();
        // Rows have a starting number of their own: 4, where columns begin with 2.
        EXPECT_EQ(value.value, 4);
    }
}

TEST(QuantityEditors, TheHelpFollowsTheLayout) {
    // The help uses non-breaking spaces inside the names of the settings, so a search with
    // ordinary spaces would not find them.
    EXPECT_TRUE(ColumnQuantityEditor::tooltipFor(LayoutType::columns).contains("Font\u00A0Sizes, Column\u00A0Widths"));
    EXPECT_TRUE(ColumnQuantityEditor::tooltipFor(LayoutType::styleComparison).contains("more font styles"));
    Held<int64_t> value(3);
    State<LayoutType> layout(LayoutType::waterfall);
    // The editor is a local without a host and is destroyed before the value and the layout
    // declared above it. A waterfall keeps the Auto switch but has no help text.
    ColumnQuantityEditor editor(value.binding(), layout.binding(), 3, "Columns", "2");
    EXPECT_NE(editor.autoElement(), nullptr);
    EXPECT_EQ(editor.tooltip(), "");
}

TEST(QuantityEditors, AStyleComparisonCountOutOfRangeIsAQuietFixUp) {
    // 0 means Auto elsewhere, but this layout has no Auto switch, so it is out of range just like
    // 25.
    for (const int64_t stored : {int64_t(0), int64_t(25)}) {
        Held<int64_t> value(stored);
        State<LayoutType> layout(LayoutType::styleComparison);
        auto* editor = new ColumnQuantityEditor(value.binding(), layout.binding(), 3, "Columns", "2");
        EXPECT_EQ(editor->autoElement(), nullptr);
        EXPECT_EQ(value.writes, 0);  // made, not yet on screen
        // Showing the editor is what sets off the correction; constructing it must not write.
        Host host(editor);
        // An unusable count is replaced by 2 and not moved to the nearest limit: 25 becomes 2, not
        // 20. It happens in a single write marked as a fix-up.
        EXPECT_EQ(value.value, 2);
        EXPECT_EQ(value.writes, 1);
        EXPECT_EQ(value.lastContext.kind, ui::EditHistory::Kind::fixUp);
    }
    Held<int64_t> inRange(7);
    State<LayoutType> layout(LayoutType::styleComparison);
    Host host(new ColumnQuantityEditor(inRange.binding(), layout.binding(), 3, "Columns", "2"));
    // A count that is already in range must not be written again when the editor appears.
    EXPECT_EQ(inRange.writes, 0);
}

// --- Row spacing.

TEST(RowSpacingEditor, TicksKnobAndLabel) {
    Held<RowSpacingPreset> medium(RowSpacingPreset::medium);
    auto* editor = new RowSpacingEditor(medium.binding());
    Host host(editor);
    // Six presets without the legacy one; medium is the fourth, at index 3.
    EXPECT_EQ(editor->slider()->presets().size(), 6u);
    EXPECT_EQ(editor->slider()->presetIndex(), 3);
    // The hover is set by a call, so the test does not depend on where the mouse is. The label is
    // asked for only after this.
    editor->setHovered(true);
    ASSERT_NE(editor->hoverLabel(), nullptr);
    EXPECT_EQ(editor->hoverLabel()->property("knValue").toString(), "Medium");
    // Centred under the knob.
    const QPoint knob = editor->slider()->mapTo(&host.window,
                                                QPoint(int(editor->slider()->thumbCentre(3)), 0));
    // The knob's centre is mapped into window coordinates to compare it with the label's geometry.
    // Two pixels are allowed for rounding.
    EXPECT_NEAR(editor->hoverLabel()->geometry().center().x(), knob.x(), 2);
    EXPECT_GT(editor->hoverLabel()->y(), editor->slider()->mapTo(&host.window, QPoint(0, 0)).y());
    editor->setHovered(false);
    EXPECT_FALSE(editor->hoverLabel()->isVisible());
}

TEST(RowSpacingEditor, TheLegacyTickStaysWhileTheEditorLives) {
    Held<RowSpacingPreset> value(RowSpacingPreset::legacy);
    auto* editor = new RowSpacingEditor(value.binding());
    Host host(editor);
    // An editor made over the legacy preset gets a seventh tick after the six usual ones, at index
    // 6.
    ASSERT_EQ(editor->slider()->presets().size(), 7u);
    EXPECT_EQ(editor->slider()->presetIndex(), 6);
    editor->setHovered(true);
    EXPECT_EQ(editor->hoverLabel()->property("knValue").toString(), "Match Older Versions");
    // The trailing edges line up at the last tick, the leading edges at the first (the capsule
    // reaching 6 points past them).
    const int sliderLeft = editor->slider()->mapTo(&host.window, QPoint(0, 0)).x();
    const int sliderRight = sliderLeft + editor->slider()->width();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge itself.
    EXPECT_NEAR(editor->hoverLabel()->geometry().right() + 1, sliderRight + 6, 2);
    editor->slider()->triggerAction(QSlider::SliderToMinimum);
    QApplication::processEvents();
    EXPECT_EQ(value.value, RowSpacingPreset::none);
    EXPECT_EQ(editor->hoverLabel()->property("knValue").toString(), "None");
    EXPECT_NEAR(editor->hoverLabel()->x(), sliderLeft - 6, 2);
    // The value is now none, yet the tick is still there. Whether it is offered is settled when
    // the editor is made, so the user can go back to the legacy preset, as the next action does.
    EXPECT_TRUE(editor->offersLegacy());
    EXPECT_EQ(editor->slider()->presets().size(), 7u);
    editor->slider()->triggerAction(QSlider::SliderToMaximum);
    EXPECT_EQ(value.value, RowSpacingPreset::legacy);

    // A row made over another preset never offers it.
    Held<RowSpacingPreset> other(RowSpacingPreset::small);
    RowSpacingEditor plain(other.binding());
    EXPECT_FALSE(plain.offersLegacy());
}

TEST(RowSpacingEditor, HoveringHalfASecondFocusesTheSlider) {
    // The loop runs on the fake clock and the main queue on that loop, so time moves only with
    // advance. They are declared before the editor and so outlive whatever it has scheduled.
    FakeClock clock;
    FakeClockLoop loop(clock);
    ScopedMainQueue main(loop);
    Held<RowSpacingPreset> value(RowSpacingPreset::small);
    auto* editor = new RowSpacingEditor(value.binding());
    Host host(editor);
    // The focus is put elsewhere first, so that the slider can have it later only through the
    // hover.
    host.elsewhere->setFocus();
    QApplication::processEvents();
    editor->setHovered(true);
    loop.advance(std::chrono::milliseconds(400));
    // Leaving after 400 ms has to cancel the wait. Another 400 ms go by, well past half a second
    // in all, and the focus must not have moved.
    editor->setHovered(false);
    loop.advance(std::chrono::milliseconds(400));
    QApplication::processEvents();
    EXPECT_FALSE(editor->slider()->hasFocus());
    editor->setHovered(true);
    // The second hover counts from zero: nothing at 499 ms, the focus one millisecond later.
    loop.advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(editor->slider()->hasFocus());
    loop.advance(std::chrono::milliseconds(1));
    QApplication::processEvents();
    EXPECT_TRUE(editor->slider()->hasFocus());
}

// --- Glyph grid.

TEST(GridEditors, FontSizeLimitsInEachUnit) {
    struct Case {
        GraphicLengthUnit unit;
        QString typed;
        double stored;
    };
    for (const Case& c : {Case{pt, "2.9", 72}, Case{pt, "3", 3}, Case{mm, "0.9", 72}, Case{mm, "1", 1}}) {
        // The number 72 is a valid start in either unit, so a refused entry is recognised by its
        // staying. The smallest size is 3 in points and 1 in millimetres, and no keystroke of
        // "2.9" or "0.9" gets there.
        Held<Measurement> size(Measurement(72, c.unit));
        auto* editor = new GridFontSizeEditor(size.binding(), "Font Size");
        Host host(editor);
        host.typeAndLeave(editor->field(), c.typed);
        EXPECT_EQ(size.value, Measurement(c.stored, c.unit)) << c.typed.toStdString();
    }
    Held<Measurement> quarter(Measurement(100, qHa));
    GridFontSizeEditor editor(quarter.binding(), "Font Size");
    EXPECT_EQ(editor.help(), "Specify a font size, in Q.");
    EXPECT_EQ(editor.field()->property("knTrailingText").toString(), "Q");
    EXPECT_EQ(editor.field()->placeholderText(), "100");  // 25 mm in quarter millimetres
}

TEST(GridEditors, GuttersShowTheResolvedSizeAndWriteOnlyTheMainGutters) {
    State<UnitSettings> units(UnitSettings{pt, pt});
    State<LayoutOrientation> orientation(LayoutOrientation::horizontal);
    // Only the inner gutters are stored. The main ones are absent, and the fields show sizes
    // worked out from the inner ones.
    GridGutters inner;
    inner.innerGutters = SizeMeasurement{Measurement::points(1.5), Measurement::points(2)};
    Held<GridGutters> gutters(inner);
    auto* editor = new GridGuttersEditor(gutters.binding(), units.binding(), orientation.binding(), "Gutters");
    Host host(editor);
    auto* width = editor->sizeEditor()->widthField();
    EXPECT_EQ(width->text(), "10");  // 1.5 / 0.15
    EXPECT_EQ(editor->sizeEditor()->heightField()->text(), "10");  // 2 / 0.2
    host.typeAndLeave(width, "12");
    ASSERT_TRUE(gutters.value.gutters.has_value());
    EXPECT_EQ(gutters.value.gutters->width, Measurement::points(12));
    // Typing a width creates the main gutters, and the height that was only shown until then is
    // stored with it.
    EXPECT_EQ(gutters.value.gutters->height, Measurement::points(10));
    EXPECT_EQ(gutters.value.innerGutters, inner.innerGutters);
    // Negative or beyond 50 in: refused; 0 and 50 in: taken. Typed digit by digit, 3672 leaves the
    // 367 that its first digits made.
    for (const auto& [typed, stored] : {std::pair{"-1", 12.0}, std::pair{"3672", 367.0}, std::pair{"0", 0.0},
                                        std::pair{"3600", 3600.0}}) {
        // Each entry starts from the width the one before it left: "-1" is refused and leaves the
        // 12. 50 in are 3600 pt, so 3600 is taken, while 3672 is refused at its last digit.
        host.typeAndLeave(width, typed);
        EXPECT_EQ(gutters.value.gutters->width, Measurement::points(stored)) << typed;
    }
    editor->avoidCollisions()->click();
    // The option is on in default gutters, so one click turns it off.
    EXPECT_FALSE(gutters.value.avoidCollisions);
    units.set(UnitSettings{qHa, pt});
    // The gutters follow the first of the two units. The same quarter millimetre is called Ha here
    // and Q for font sizes.
    EXPECT_EQ(editor->help(), "Specify the minimum horizontal and vertical gutter spacing between glyphs, in Ha.");
}

TEST(GridEditors, AbsentGuttersShowTheDefaultsOfTheOrientation) {
    State<UnitSettings> units(UnitSettings{in, pt});
    State<LayoutOrientation> orientation(LayoutOrientation::vertical);
    Held<GridGutters> gutters(GridGutters{});
    GridGuttersEditor editor(gutters.binding(), units.binding(), orientation.binding(), "Gutters");
    // With neither main nor inner gutters stored, the fields show defaults that depend on the
    // orientation: 0.7 by 0.2 in for vertical, and a width of 0.1 in after the change to
    // horizontal.
    EXPECT_EQ(editor.sizeEditor()->widthField()->text(), "0.7");
    EXPECT_EQ(editor.sizeEditor()->heightField()->text(), "0.2");
    orientation.set(LayoutOrientation::horizontal);
    QApplication::processEvents();
    EXPECT_EQ(editor.sizeEditor()->widthField()->text(), "0.1");
}

// --- Line height, margin, opacity.

TEST(NumberEditors, LineHeightAndOpacityAreClamped) {
    struct Case {
        bool opacity;
        QString typed;
        double stored;
    };
    for (const Case& c : {Case{false, "0", 0.1}, Case{false, "250", 100}, Case{false, "1.5", 1.5},
                          Case{true, "-5", 0}, Case{true, "120", 100}, Case{true, "40", 40}}) {
        // 50 is valid for both editors, so each expected number has to come from the typing. The
        // line height is kept within 0.1 and 100, the opacity within 0 and 100.
        Held<double> value(50);
        QWidget* editor = c.opacity ? static_cast<QWidget*>(new OpacityEditor(value.binding(), OpacityEditor::Usage::image,
                                                                              "Opacity"))
                                    : new LineHeightEditor(value.binding(), "Line Height", "");
        Host host(editor);
        auto* field = editor->findChild<ui::StepperTextField*>(c.opacity ? "opacityField" : "lineHeightField");
        ASSERT_NE(field, nullptr);
        host.typeAndLeave(field, c.typed);
        EXPECT_DOUBLE_EQ(value.value, c.stored) << c.typed.toStdString();
    }
    Held<double> height(1.2);
    LineHeightEditor lineHeight(height.binding(), "Line Height", "");
    EXPECT_EQ(lineHeight.tooltip(), "Specify a line height, as a multiple of the font size.");
}

TEST(NumberEditors, TheMarginIsLimitedByThePage) {
    struct Case {
        SizeMeasurement page;
        QString typed;
        double stored;
    };
    const SizeMeasurement page{Measurement::points(600), Measurement::points(800)};
    // The expected numbers fit an upper bound of half the width less 3.5: 600 / 2 - 3.5 is 296.5,
    // and a width of 0 gives -3.5. The lower bound of -1200 fits minus twice the width, which is 0
    // on this page and so lies above the upper one.
    const SizeMeasurement degenerate{Measurement::points(0), Measurement::points(800)};
    for (const Case& c : {Case{page, "400", 296.5}, Case{page, "-2000", -1200}, Case{page, "-10", -10},
                          // A page with no width: the upper bound lies below the lower one and wins.
                          Case{degenerate, "-10", -3.5}, Case{degenerate, "50", -3.5}}) {
        Held<Measurement> margin(Measurement::points(36));
        State<SizeMeasurement> area(c.page);
        auto* editor = new MarginEditor(margin.binding(), area.binding(), "Margin");
        Host host(editor);
        host.typeAndLeave(editor->field(), c.typed);
        // Numbers beyond a bound are moved to it instead of being refused, and a margin of -10
        // within the bounds is stored as typed.
        EXPECT_EQ(margin.value, Measurement::points(c.stored)) << c.typed.toStdString();
    }
    Held<Measurement> metric(Measurement::millimeters(10));
    State<SizeMeasurement> area(page);
    MarginEditor editor(metric.binding(), area.binding(), "Margin");
    // The unit shown is the margin's own, even though the page is measured in points.
    EXPECT_EQ(editor.field()->property("knTrailingText").toString(), "mm");
    EXPECT_EQ(editor.help(), "Specify the minimum space around the image, in millimeters. This can be zero or negative.");
    EXPECT_EQ(editor.field()->placeholderText(), "12.5");
}

}  // namespace
}  // namespace kn

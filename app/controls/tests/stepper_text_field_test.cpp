// The stepper text field as a widget: which arrow keys step, Return, the clipboard through the
// substitutions, accessories, alignment and the builders of PluvoTextField.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/system_ui.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_driver_host.hpp"
#include "app/runtime/state.hpp"
#include "platform/native/core/locale.hpp"

namespace kn::ui {
namespace {

// Runs the field in a real window with key clicks, focus changes and the clipboard, and checks the
// bound state next to the shown text. The fixture owns the window and its layout; fields join it
// through add(), and tests that need the keyboard call showAndFocus() before sending keys. Some
// effects arrive at once, such as a commit on focus loss, while others wait for the event loop,
// such as the commit after Return, so the places where events are processed are part of what is
// checked.
const QString figure = QString::fromStdString(string::figureSpace);

// Asks through the input method query because QLineEdit's own cursorRect() is protected. The
// rectangle is in the field's coordinates, like the geometry of its accessories.
QRect caretRect(QLineEdit* field) { return field->inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

// A window holding the fields of one test, shown and active.
class StepperField : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        // Constructed on the window, the layout belongs to it, so the raw pointer must not be
        // deleted separately.
        layout = new QVBoxLayout(window.get());
    }
    StepperTextField* add(StepperTextField* field) {
        // Adding to the layout makes the window the field's parent, which then deletes it. The
        // builders can therefore be called without a parent.
        layout->addWidget(field);
        return field;
    }
    void showAndFocus(QWidget* field) {
        window->resize(300, 200);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus needs an active window, and activation arrives through the event loop, so
        // this waits before giving the field the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
    }

    // Declared before the window and so destroyed after it: the fields live entirely under the
    // same locale.
    ScopedLocaleOverride english{"en_US"};
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
};

// A single step modifier picks the step size, and Meta or a pair of modifiers leaves the value
// alone. The keypad flag must not count as a modifier, since macOS sets it on ordinary arrow keys.
TEST_F(StepperField, ArrowKeysStepOnlyWithOneOfShiftAltCtrlAndNeverWithMeta) {
    State<int64_t> value(500);
    auto* field = add(PluvoTextField::numeric<int64_t>(value.binding(), {.arrowKeys = ArrowKeyIncrements::standard()}));
    showAndFocus(field);
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int64_t change;
    };
    const Case cases[] = {
        {Qt::NoModifier, Qt::Key_Up, 1},
        {Qt::ShiftModifier, Qt::Key_Up, 10},
        {Qt::AltModifier, Qt::Key_Up, 1},
        {Qt::ControlModifier, Qt::Key_Down, -100},
        {Qt::KeypadModifier, Qt::Key_Up, 1},
        {Qt::MetaModifier, Qt::Key_Up, 0},
        {Qt::ShiftModifier | Qt::AltModifier, Qt::Key_Up, 0},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Down, 0},
    };
    for (const auto& c : cases) {
        // The cases share one field and build on each other, so the change is measured from the
        // value just before the key. From 500 they pass 501, 511, 512, 412 and 413, which is where
        // the undo check below begins.
        const int64_t before = value.get();
        QTest::keyClick(field, c.key, c.modifiers);
        EXPECT_EQ(value.get() - before, c.change) << int(c.modifiers);
        EXPECT_EQ(field->text(), QString::number(value.get()));
    }
    // The stepped text is selected and one undo step.
    EXPECT_EQ(field->selectedText(), field->text());
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), "414");
    // One undo takes back the whole step, both the removal of the old number and the insertion of
    // the new one.
    field->undo();
    EXPECT_EQ(field->text(), "413");
}

TEST_F(StepperField, ReturnRunsTheActionAtOnceAndCommitsOnTheNextTurnKeepingTheFocus) {
    State<int64_t> value(5);
    auto* field = add(PluvoTextField::numeric<int64_t>(value.binding(), {.minimum = 2, .maximum = 100}));
    int entered = 0;
    // Set on the window rather than the field, which finds the action through its ancestors.
    Environment::set(window.get(), keys::onEnterAction, std::function<void()>([&] { ++entered; }));
    showAndFocus(field);
    field->selectAll();
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "abc");  // no newline, not committed yet
    // The commit was left for the event loop, so this call makes it happen. It lets the action see
    // the text as typed, and the last check shows that committing does not run the action again.
    QApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());  // keeps the keyboard focus, as a spin box does
    EXPECT_EQ(value.get(), 2);  // letters commit as 0, clamped
    EXPECT_EQ(field->text(), "2");
    EXPECT_EQ(entered, 1);
}

// While focused, the field writes 12.5 although the maximum is 10; losing the focus clamps it.
TEST_F(StepperField, FocusOutCommitsAndBoundChangesRefresh) {
    State<double> value(1.25);
    auto* field = add(PluvoTextField::numeric<double>(value.binding(), {.maximum = 10}));
    auto* other = new QLineEdit(window.get());
    layout->addWidget(other);
    showAndFocus(field);
    EXPECT_EQ(field->text(), "1.25");
    field->selectAll();
    QTest::keyClicks(field, "12.5");
    EXPECT_EQ(value.get(), 12.5);
    other->setFocus();
    // Checked without processing events, so the commit has to happen during the focus change
    // itself.
    EXPECT_EQ(value.get(), 10);
    EXPECT_EQ(field->text(), "10");
    value.set(3.333);
    // A change from outside reaches the text by way of the event loop. The formatter then shows
    // two decimals, 3.33 for 3.333.
    QApplication::processEvents();
    EXPECT_EQ(field->text(), "3.33");
}

// Follows one list through paste, copy, typing, cut and a step. The field and the binding hold
// figure spaces throughout, while the clipboard gets ordinary ones.
TEST_F(StepperField, ClipboardGoesThroughTheSubstitutions) {
    State<std::string> list("");
    auto* field = add(PluvoTextField::numberList(list.binding(), NumberListFormat::decimalList(),
                                                 {.arrowKeys = ArrowKeyIncrements::standard()}));
    showAndFocus(field);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("1  2\t3");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    const QString joined = QStringList{"1", "2", "3"}.join(figure);
    EXPECT_EQ(field->text(), joined);
    EXPECT_EQ(list.get(), joined.toStdString());

    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "1 2 3");
    // Typing a space inserts the delimiter.
    field->end(false);
    QTest::keyClicks(field, " 4");
    EXPECT_EQ(field->text(), joined + figure + "4");

    // The field's own menu: cut and paste.
    field->selectAll();
    // The caller owns the returned menu. Its actions are looked up by object name, so those names
    // have to stay.
    std::unique_ptr<QMenu> menu(field->makeContextMenu());
    auto* cut = menu->findChild<QAction*>("cutAction");
    ASSERT_TRUE(cut && cut->isEnabled());
    cut->trigger();
    EXPECT_EQ(clipboard->text(), "1 2 3 4");
    EXPECT_EQ(list.get(), "");
    clipboard->setText("7 8");
    // Builds a new menu once the clipboard holds the new text, so that the paste action reflects
    // the current state.
    menu.reset(field->makeContextMenu());
    menu->findChild<QAction*>("pasteAction")->trigger();
    EXPECT_EQ(field->text(), "7" + figure + "8");
    // A list step then keeps the text in the binding.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(list.get(), ("7" + figure + "9").toStdString());
    EXPECT_EQ(field->selectedText(), "9");
}

// Checks positions in the field's own coordinates, with a width of 200 and a height of 24 fixed by
// hand; a layout could overrule that geometry.
TEST_F(StepperField, AccessoriesSitAtTheEndsAndTheTextBetweenThem) {
    State<double> value(120);
    // Placed by hand, outside the layout.
    auto* field = PluvoTextField::numeric<double>(
        value.binding(), {.leadingAccessory = textAccessory("W"), .trailingAccessory = textAccessory("pt")}, window.get());
    // Named after the accessories were handed over, yet their object names are expected to begin
    // with this one.
    field->setObjectName("widthField");
    showAndFocus(field);
    field->setGeometry(10, 100, 200, 24);
    QWidget* leading = field->leadingAccessoryView();
    QWidget* trailing = field->trailingAccessoryView();
    ASSERT_TRUE(leading && trailing);
    EXPECT_EQ(leading->objectName(), "widthFieldLeadingAccessory");
    EXPECT_EQ(trailing->objectName(), "widthFieldTrailingAccessory");
    EXPECT_TRUE(leading->testAttribute(Qt::WA_TransparentForMouseEvents));
    // tight padding 4, the bezel offset 1 and the padding's extra point.
    EXPECT_EQ(leading->x(), 6);
    // QRect::right() is the last pixel inside, one less than the true edge, hence the + 1. The
    // trailing accessory ends at 194, as far from its side as the leading one at 6.
    EXPECT_EQ(trailing->geometry().right() + 1, 200 - 6);
    EXPECT_NEAR(leading->geometry().center().y(), 12, 1);
    EXPECT_EQ(field->leadingAccessoryWidth(), leading->sizeHint().width());
    // The text begins after the leading accessory and ends before the trailing one.
    field->home(false);
    EXPECT_GT(caretRect(field).center().x(), leading->geometry().right());
    field->end(false);
    EXPECT_LT(caretRect(field).center().x(), trailing->x());

    // Removing an accessory removes its view and its width.
    field->setAccessories(std::nullopt, field->look().trailingAccessory);
    EXPECT_EQ(field->leadingAccessoryView(), nullptr);
    EXPECT_EQ(field->leadingAccessoryWidth(), 0);

    // The insets before QLineEdit's own: tight without accessory, loose with one 20 wide.
    EXPECT_EQ(StepperTextField::textInsets(TextFieldPadding::tight(), 0, TextFieldPadding::tight(), 0, ControlSize::regular),
              std::make_pair(-6.0, -6.0));
    EXPECT_EQ(StepperTextField::textInsets(TextFieldPadding::loose(), 20, TextFieldPadding::none(), 0, ControlSize::regular),
              std::make_pair(30.0, -10.0));
}

TEST_F(StepperField, AccessoryTextFollowsASwitchBetweenLightAndDarkWhileShown) {
    State<double> value(12);
    auto* field = add(PluvoTextField::numeric<double>(value.binding(), {.trailingAccessory = textAccessory("pt")}));
    window->show();
    const QPalette light = QApplication::palette();
    // Fetches the view and its palette anew on each call, so a view rebuilt by the palette change
    // is read correctly.
    auto lightness = [&] { return field->trailingAccessoryView()->palette().color(QPalette::WindowText).lightnessF(); };
    ASSERT_LT(lightness(), 0.5);
    // Qt hands a new application palette to the widgets only while the event loop runs.
    double dark = 0, lightAgain = 1;
    // The timers are spaced out so that each palette has spread before it is read: dark is set at
    // 0, read at 20 ms as light goes back in, and light is read at 40 ms. The application's
    // palette is thus restored for the tests that follow.
    QTimer::singleShot(0, [&] { QApplication::setPalette(driverDarkPalette()); });
    QTimer::singleShot(20, [&] {
        dark = lightness();
        QApplication::setPalette(light);
    });
    QTimer::singleShot(40, [&] {
        lightAgain = lightness();
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_GT(dark, 0.5);
    EXPECT_LT(lightAgain, 0.5);
}

// Leading text moves to the right edge in a right-to-left window, but the accessories do not swap
// sides: the leading one still sits at 6 from the left.
TEST_F(StepperField, RightToLeftWithLeadingAlignmentAlignsRightAndKeepsTheAccessories) {
    State<double> value(5);
    window->setLayoutDirection(Qt::RightToLeft);
    auto* field = add(PluvoTextField::numeric<double>(value.binding(), {.leadingAccessory = textAccessory("W")}));
    showAndFocus(field);
    // Qt mirrors plain left and right flags in right-to-left widgets. AlignAbsolute turns that
    // off, so AlignRight really means the right side.
    EXPECT_EQ(field->alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignAbsolute), Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_GT(caretRect(field).center().x(), field->width() / 2);
    EXPECT_EQ(field->leadingAccessoryView()->x(), 6);

    // Set before the second field is built, so that field takes trailing alignment, which is the
    // left side in this direction.
    Environment::set(window.get(), keys::multilineTextAlignment, MultilineTextAlignment::trailing);
    auto* trailing = add(PluvoTextField::numeric<double>(value.binding()));
    EXPECT_EQ(trailing->alignment() & (Qt::AlignLeft | Qt::AlignRight), Qt::AlignLeft);
}

TEST_F(StepperField, BuildersFillTheirDefaults) {
    State<int64_t> integer(3);
    State<double> decimal(0.125);
    State<std::string> text("");
    auto* numeric = add(PluvoTextField::numeric<int64_t>(integer.binding(), {.title = "Count"}));
    auto* fraction = add(PluvoTextField::numeric<double>(decimal.binding()));
    auto* named = add(PluvoTextField::text(text.binding(), {.title = "Name"}));
    auto* untitled = add(PluvoTextField::text(text.binding(), {.placeholder = "Anything"}));
    // Compares with the formatter that the function hands out, so the builder and the function
    // must give the same shared object.
    EXPECT_EQ(numeric->coordinator().formatter, number_formatter::integerOnly());
    EXPECT_EQ(fraction->coordinator().formatter, number_formatter::plainDecimal());
    // 0.125 is exact in binary and lies halfway between two results, so this fixes the rounding:
    // the tie goes to the even digit, 0.12 and not 0.13.
    EXPECT_EQ(fraction->text(), "0.12");
    EXPECT_EQ(named->coordinator().formatter, nullptr);
    // A text field shows its title as placeholder when none is given. A numeric field keeps the
    // title for accessibility, and a placeholder alone does not become the accessible name.
    EXPECT_EQ(named->placeholderText(), "Name");
    EXPECT_EQ(numeric->placeholderText(), "");
    EXPECT_EQ(numeric->accessibleName(), "Count");
    EXPECT_EQ(untitled->accessibleName(), "");
    EXPECT_EQ(untitled->placeholderText(), "Anything");

    // The font: the environment's style at the control size, else the UI font at that size.
    EXPECT_EQ(numeric->font().pixelSize(), 13);
    Environment::set(window.get(), keys::controlSize, ControlSize::small);
    // The field was built at the regular size; a change in the environment reaches it right away,
    // without processing events.
    EXPECT_EQ(numeric->font().pixelSize(), 11);
    Environment::set(window.get(), keys::fontStyle, std::optional<FontStyle>(FontStyle::monospaced));
    // The style is combined with the small size set before, hence 11 and not 13.
    EXPECT_EQ(named->font(), font_style::font(FontStyle::monospaced, 11));
}

}  // namespace
}  // namespace kn::ui

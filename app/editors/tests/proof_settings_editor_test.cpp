// The proof settings editor and its popover button as offscreen widgets.
#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controls/stepper_text_field.hpp"
#include "app/editors/default_proof_settings_button.hpp"
#include "app/editors/export_file_name_section.hpp"
#include "app/editors/proof_settings_editor.hpp"
#include "app/editors/tests/held_proof_settings.hpp"
#include "app/runtime/popover.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

// Checks how the proof settings editor and its gear button react to pointer, click and key events.
// Each test builds its own widgets over the held settings, sends an event and reads focus or
// popover state back from the widgets. Events are processed between a step and its checks where
// the effect may arrive through the event loop.
class ProofSettingsEditorTest : public testing::Test {
protected:
    ScopedStandardUserDefaults defaults;
    ScopedLocaleOverride locale{"en_US"};
    test::HeldProofSettings settings;
};

TEST_F(ProofSettingsEditorTest, ThePointerOnTheDefaultControlTakesFocusFromTheFields) {
    ProofSettingsEditor editor(settings.binding(), {}, {});
    editor.show();
    // A widget gets keyboard focus only inside the active window, so without this the field could
    // not hold focus.
    QApplication::setActiveWindow(&editor);
    auto* field = editor.exportFileName()->fileNameField();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    // The event is made by hand and sent straight to the control, so the real pointer's position
    // plays no part.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(editor.defaultSettings(), &enter);
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(ProofSettingsEditorTest, TheGearButtonTakesNoClicksWhileItsPopoverShows) {
    QWidget window;
    // Declared after its parent window, so the button is destroyed first and detaches itself; the
    // window then has no stack object left to delete.
    ProofSettingsPopoverButton button(settings.binding(), {}, {}, &window);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(button.toolTip(), QString::fromUtf8("Adjust the settings for this proof\u2026"));
    QTest::mouseClick(&button, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(button.popoverIsVisible());
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* popover = button.popover();
    popover->dismiss();
    QApplication::processEvents();
    EXPECT_FALSE(button.popoverIsVisible());
    EXPECT_FALSE(button.isChecked());
    EXPECT_FALSE(button.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ProofSettingsEditorTest, ReturnAndSpacePressTheFocusedGearButton) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QWidget window;
        ProofSettingsPopoverButton button(settings.binding(), {}, {}, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, key);
        // Polls for up to a second, since the popover need not be up as soon as the key click
        // returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return button.popoverIsVisible(); }, 1000)) << QKeySequence(key).toString().toStdString();
        // EXPECT does not end the test, so a key that opened nothing skips the popover steps and
        // the loop goes on with the next key.
        if (!button.popoverIsVisible()) continue;
        EXPECT_TRUE(button.isChecked());
        button.popover()->dismiss();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace kn

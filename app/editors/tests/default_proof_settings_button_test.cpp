// The default settings control as an offscreen widget over a state of proof settings, with the
// main queue on a fake clock.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/editors/default_proof_settings_button.hpp"
#include "app/editors/tests/held_proof_settings.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/clock.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The members depend on their order: the folder exists before the defaults file is placed in it,
// and the clock and queue are in place before the control is built. Destruction runs the other
// way, so the control goes first.
class DefaultProofSettingsButtonTest : public testing::Test {
protected:
    test::TemporaryFolder folder;
    ScopedStandardUserDefaults defaults{folder / "config" / "settings.json"};
    FakeClock clock;
    ui::QtMainQueue queue{clock};
    ScopedMainQueue scopedQueue{queue};
    test::HeldProofSettings settings;
    DefaultProofSettingsButton control{settings.binding()};

    void SetUp() override {
        control.show();
        QApplication::processEvents();
    }
    void clickTitle() {
        // Aims 8 pixels from the left edge at half height, to hit the title of a button that also
        // carries a menu.
        QTest::mouseClick(control.button(), Qt::LeftButton, {}, QPoint(8, control.button()->height() / 2));
        QApplication::processEvents();
    }
    QString noticeText() const { return control.notice()->accessibleName(); }
};

TEST_F(DefaultProofSettingsButtonTest, StoringShowsTheNoticeForThreeSecondsAndTakesNoClicksMeanwhile) {
    auto changed = settings.get();
    changed.exportedFiles.fileName = "Specimen";
    changed.exportedFiles.exportFolder = LinkedFile{url::Url("/tmp/Proofs")};
    settings.set(changed);
    clickTitle();
    // The result has three states: true after storing, false after a failure, and empty while no
    // notice is due.
    ASSERT_EQ(control.successfullySet(), true);
    EXPECT_EQ(noticeText(), "New proofs will use these settings.");
    EXPECT_TRUE(control.notice()->isVisible());
    // Clicks are kept off by making the button transparent to the mouse, which leaves it enabled.
    EXPECT_TRUE(control.button()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(control.button()->isEnabled()) << "a disabled button would hand the keyboard focus on";
    const auto stored = ProofSettings::userPreferred();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->exportedFiles.fileName, "Specimen");

    // A second click while the notice shows stores nothing.
    changed.exportedFiles.fileName = "Other";
    settings.set(changed);
    clickTitle();
    EXPECT_EQ(ProofSettings::userPreferred()->exportedFiles.fileName, "Specimen");

    // The steps add up to 3.1 seconds, so the notice must still stand at 2.9 and be gone just past
    // 3. The clock is fake, so the test does not wait.
    queue.advance(seconds(2.9));
    EXPECT_EQ(control.successfullySet(), true);
    queue.advance(seconds(0.2));
    EXPECT_EQ(control.successfullySet(), std::nullopt);
    EXPECT_FALSE(control.notice()->isVisible());
    EXPECT_FALSE(control.button()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(DefaultProofSettingsButtonTest, AFileThatCannotBeWrittenShowsTheFailureAndKeepsThePreviousDefault) {
    auto first = settings.get();
    first.exportedFiles.fileName = "First";
    first.saveAsUserPreferred();
    // A plain file takes the place of the `config` folder, so `settings.json` can't be created
    // beneath it. The folder has to go first, since both have the same name.
    std::filesystem::remove_all(folder / "config");
    test::writeFile(folder / "config", "blocker");

    auto second = first;
    second.exportedFiles.fileName = "Second";
    settings.set(second);
    control.storeDefault();
    EXPECT_EQ(control.successfullySet(), false);
    EXPECT_EQ(noticeText(), "Something went wrong.");
    // The file that held "First" was deleted above, so this value can only come from what the
    // defaults still hold in memory. A failed write must leave that as it was.
    EXPECT_EQ(ProofSettings::userPreferred()->exportedFiles.fileName, "First");
    // A failure clears after the same three seconds as a success.
    queue.advance(seconds(3));
    EXPECT_EQ(control.successfullySet(), std::nullopt);
}

TEST_F(DefaultProofSettingsButtonTest, TheMenuResetsTheDefaultWithoutANotice) {
    // Saves directly instead of clicking, so there is a default to reset while no notice is
    // running.
    settings.get().saveAsUserPreferred();
    auto* reset = control.button()->menu()->findChild<QAction*>("resetDefaultSettings");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->text(), "Reset default proof settings");
    reset->trigger();
    EXPECT_FALSE(ProofSettings::userPreferred());
    EXPECT_EQ(control.successfullySet(), std::nullopt);
    reset->trigger();  // nothing stored: nothing happens
    // Looks up the key itself instead of asking `userPreferred()`, so the entry must really be
    // gone from the defaults.
    EXPECT_FALSE(UserDefaults::standard().hasValue(ProofSettings::userDefaultsKey));
}

}  // namespace
}  // namespace kn

/*
 * Runs the question after a crash from start to end on a fake clock. A crash file is written
 * before the shared reporter starts, so the reporter holds one event, and a hook then fills in the
 * form and presses a button. The hook has to be set before the question is offered, because the
 * answer comes through it. What was sent is read from the event and signal lines in the test's
 * home folder. Hook, sink and kept form text are shared by the whole process, so they are reset
 * after each test.
 */
#include "app/preferences/ui/crash_feedback_dialog.hpp"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/controls/pluvo_text_editor.hpp"
#include "app/foundation/application_information.hpp"
#include "app/preferences/crash_reporting.hpp"
#include "app/preferences/tests/reporting_test_support.hpp"
#include "app/runtime/alerts.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {
namespace {

// Answers the alert with the button once the form has been looked at (and typed into).
class CrashFeedbackDialog : public ::testing::Test {
protected:
    void answerWith(std::string button, std::function<void(CrashReportView&)> use = {}) {
        // Button and use are captured by value, as the hook runs after answerWith has returned.
        Alerts::setHook([this, button, use](const std::shared_ptr<PendingAlert>& pending) {
            recorded_.push_back(pending->alert());
            // Answering is put off to the event loop, so that the form is on screen when use looks
            // at it. Answering inside the hook would come too early.
            QTimer::singleShot(0, [button, use, pending] {
                QApplication::processEvents();
                CrashReportView* view = nullptr;
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (!view) view = top->findChild<CrashReportView*>();
                }
                if (view && use) use(*view);
                // The alert is answered even when no form was found; use is then skipped, and the
                // expectations after the alert have to catch it.
                pending->answer(button);
            });
        });
    }
    // The previous run crashed: the shared reporter starts and holds its crash event back.
    void SetUp() override {
        // The folder and file must be there before start(), which picks up the crash from them.
        std::filesystem::create_directories(home_.crashes());
        test::writeFile(home_.crashes() / "EVENT-7.crash",
                        R"({"id":"EVENT-7","type":"SIGSEGV","value":"Segmentation fault","build":"1.0","time":1700000000})" "\n");
        CrashReporter::shared().start(nullptr);
        ASSERT_EQ(CrashReporter::shared().heldCrashEventCount(), 1u);
    }
    void TearDown() override {
        Alerts::setHook(nullptr);
        ErrorReporter::shared().setSink(nullptr);
        // Text typed in one test would otherwise show up in the form of the next.
        reporting::UserCrashReport::shared() = {};
    }

    test::ReportingHome home_;
    FakeClock clock_;
    // The main queue runs on this loop, so delayed work moves only when a test advances it.
    FakeClockLoop loop_{clock_};
    ScopedMainQueue main_{loop_};
    std::vector<kn::Alert> recorded_;
    // Bears the same id as the crash file, which ties the feedback to the held event.
    const CrashEvent event_{"EVENT-7", std::vector<CrashEvent::Exception>{{"SIGSEGV", "Segmentation fault"}}};
};

TEST_F(CrashFeedbackDialog, SendWaitsASecondThenRecordsTheFeedbackAndTheSignal) {
    bool messageHadFocus = false;
    answerWith("Send", [&](CrashReportView& view) {
        // Noted while the form is open and checked after the alert has closed.
        messageHadFocus = QApplication::focusWidget() == view.messageEditor()->textView();
        EXPECT_EQ(view.toField()->text().toStdString(), appName());
        EXPECT_EQ(view.toField()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(view.fromField()->placeholderText(), "Your email address  (optional)");
        EXPECT_EQ(view.messageEditor()->placeholderLabel()->text(), "What happened right before the crash?");
        EXPECT_EQ(view.width(), crash_report_metrics::width);
        view.messageEditor()->textView()->setPlainText("It froze");
    });
    offerCrashFeedback(event_);
    ASSERT_EQ(recorded_.size(), 1u);
    EXPECT_EQ(recorded_[0].message, "Let\u2019s fix that crash!");
    EXPECT_EQ(recorded_[0].informativeText,
              "Help us fix the issue that caused " + appName() + " to crash, by describing what happened right before.");
    EXPECT_EQ(recorded_[0].buttons, (std::vector<std::string>{"Send", "Cancel"}));
    EXPECT_TRUE(messageHadFocus);

    // "Send" lets the crash event go at once; the feedback follows a second later.
    loop_.advance(seconds(0.9));
    // At 0.9 seconds only the crash event is out. The next 0.1 completes the second, and the
    // feedback becomes the second line.
    ASSERT_EQ(home_.eventLines().size(), 1u);
    EXPECT_EQ(home_.eventLines()[0]["kind"], "crash");
    loop_.advance(seconds(0.1));
    const auto events = home_.eventLines();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["kind"], "feedback");
    EXPECT_EQ(events[1]["eventID"], "EVENT-7");
    EXPECT_EQ(events[1]["message"], "It froze");
    const auto sent = home_.signalLines();
    ASSERT_EQ(sent.size(), 1u);
    // The id is made from the exception's type, here SIGSEGV.
    EXPECT_EQ(sent[0]["id"], "Crash: SIGSEGV");
    EXPECT_EQ(sent[0]["parameters"]["exceptionValues"], "Segmentation fault");
}

TEST_F(CrashFeedbackDialog, CancelRecordsNothingButKeepsWhatWasTyped) {
    answerWith("Cancel", [](CrashReportView& view) {
        view.fromField()->setText("ada@example.com");
        view.messageEditor()->textView()->setPlainText("Never mind");
    });
    offerCrashFeedback(event_);
    // Five seconds is well past the one second that feedback waits, so a late send would be seen.
    loop_.advance(seconds(5));
    // Nothing of the crash is kept or sent: its event is dropped with the question.
    EXPECT_TRUE(home_.eventLines().empty());
    EXPECT_EQ(CrashReporter::shared().heldCrashEventCount(), 0u);
    EXPECT_TRUE(home_.signalLines().empty());
    EXPECT_EQ(reporting::UserCrashReport::shared().email, "ada@example.com");
    EXPECT_EQ(reporting::UserCrashReport::shared().message, "Never mind");

    // The next form shows what was kept.
    answerWith("Cancel", [](CrashReportView& view) { EXPECT_EQ(view.fromField()->text(), "ada@example.com"); });
    // Cancelling makes the call return false.
    EXPECT_FALSE(showCrashReportAlert());
}

}  // namespace
}  // namespace kn::ui

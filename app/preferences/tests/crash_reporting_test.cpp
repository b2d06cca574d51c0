/*
 * Starts reporting as the launch does and sends signals directly, then reads back the event and
 * signal lines that arrive in a test home. The launch tests run on a fake clock, so a delayed
 * report appears only when the test advances the loop. The error reporter and the login name are
 * shared by the whole process, so a test that changes them has to restore them for the next one.
 */
#include "app/preferences/crash_reporting.hpp"

#include <gtest/gtest.h>

#include "app/preferences/reporting_identity.hpp"
#include "app/preferences/tests/reporting_test_support.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {
namespace {

class LaunchReporting : public ::testing::Test {
protected:
    // Starts reporting as the launch does; returns what it printed.
    std::string launch() {
        testing::internal::CaptureStdout();
        reporting::startCrashReportingAndAnalytics([this](const CrashEvent& event) { crashes_.push_back(event); }, loop_);
        return testing::internal::GetCapturedStdout();
    }
    // Returns all reports the reporter holds, not only those made during the advance.
    std::vector<ErrorReport> reportsAfter(Duration duration) {
        testing::internal::CaptureStdout();
        loop_.advance(duration);
        testing::internal::GetCapturedStdout();
        return ErrorReporter::shared().reports();
    }
    // The reporter outlives the test, while the home is destroyed after this call; the sink must
    // be gone by then.
    void TearDown() override { ErrorReporter::shared().setSink(nullptr); }

    test::ReportingHome home_;
    FakeClock clock_;
    // Works on the clock above and is used by the main queue below, so these members must keep
    // their order.
    FakeClockLoop loop_{clock_};
    ScopedMainQueue main_{loop_};
    std::vector<CrashEvent> crashes_;
};

TEST_F(LaunchReporting, AnExportThatDidNotFinishIsReportedTwoSecondsLater) {
    home_.defaults().setBool(reporting::proofGenInProgressKey, true);
    EXPECT_EQ(launch(), "\u26D3\uFE0F\U0001F4A5 proofGenWasInProgress true\n");
    // Cleared at once, before the report.
    EXPECT_TRUE(home_.defaults().hasValue(reporting::proofGenInProgressKey));
    // The mark is stored as false, not removed, as the check before it shows.
    EXPECT_FALSE(home_.defaults().boolValue(reporting::proofGenInProgressKey));
    EXPECT_TRUE(reportsAfter(seconds(1.9)).empty());
    // Together with the 1.9 seconds before, this reaches two seconds exactly, the moment the
    // report is due.
    const auto reports = reportsAfter(seconds(0.1));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].signal(), "Kerniva.LaunchIssues 0");
    EXPECT_EQ(reports[0].level, ReportLevel::warning);
    EXPECT_EQ(reports[0].additionalInfo, (ReportInfo{{"installationID", reporting::installationID()}}));
    EXPECT_TRUE(crashes_.empty());

    // It reached both clients: the event with its additional information, the signal without it.
    const auto events = home_.eventLines();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["contexts"]["additionalInfo"]["installationID"], reporting::installationID());
    const auto signals = home_.signalLines();
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0]["id"], "Kerniva.LaunchIssues 0");
    // The installation identifier among these four is the one every error signal carries, not the
    // additional information.
    EXPECT_EQ(signals[0]["parameters"].size(), 4u);
}

TEST_F(LaunchReporting, ARunThatEndedNormallyReportsNothing) {
    // Covers both a mark that was never stored and one stored as false.
    for (bool stored : {false, true}) {
        if (stored) home_.defaults().setBool(reporting::proofGenInProgressKey, false);
        EXPECT_EQ(launch(), "");
        EXPECT_TRUE(reportsAfter(seconds(5)).empty());
        EXPECT_FALSE(home_.defaults().boolValue(reporting::proofGenInProgressKey));
    }
    // The identifiers are upper-case UUID texts, kept across calls.
    const auto id = reporting::installationID();
    EXPECT_EQ(id, reporting::installationID());
    EXPECT_EQ(id.size(), 36u);
    // Parsing and writing the text again must change nothing, which proves both the UUID form and
    // the upper case.
    EXPECT_EQ(id, Uuid::fromString(id)->uuidString());
    EXPECT_EQ(home_.defaults().string(reporting::installationIDKey), id);
}

// Common parameters win over the caller's: "mine" gives way to the real identifier and "bob" to
// "ada", while other parameters pass through.
TEST(Analytics, SendAddsTheCommonParametersOverTheCallers) {
    test::ReportingHome home;
    const auto id = reporting::installationID();
    Analytics::send(Analytics::EventType::completedProofGeneration);
    Analytics::send(Analytics::EventType::clickedAppUpdateNotice,
                    Analytics::Parameters{{"currentVersion", "1.0"}, {"updateVersion", "1.1"}, {"installationID", "mine"}});
    reporting::setUserDirectoryName("ada");
    Analytics::send(Analytics::EventType::completedProofGeneration, Analytics::Parameters{{"userDirectoryName", "bob"}});
    // Ends the process-wide setting, so later signals carry no login name.
    reporting::setUserDirectoryName(std::nullopt);

    const auto signals = home.signalLines();
    ASSERT_EQ(signals.size(), 3u);
    EXPECT_EQ(signals[0], (nlohmann::json{{"kind", "signal"}, {"name", "Completed Proof Generation"}, {"parameters", {{"installationID", id}}}}));
    EXPECT_EQ(signals[1]["name"], "Clicked App Update Notice");
    EXPECT_EQ(signals[1]["parameters"],
              (nlohmann::json{{"currentVersion", "1.0"}, {"updateVersion", "1.1"}, {"installationID", id}}));
    EXPECT_EQ(signals[2]["parameters"], (nlohmann::json{{"userDirectoryName", "ada"}, {"installationID", id}}));
}

}  // namespace
}  // namespace kn

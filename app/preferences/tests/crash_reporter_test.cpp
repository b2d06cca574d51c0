#include "app/preferences/crash_reporter.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "app/preferences/crash_reporting.hpp"
#include "app/preferences/reporting_identity.hpp"
#include "app/preferences/tests/reporting_test_support.hpp"

namespace kn {
namespace {

using Exceptions = std::vector<CrashEvent::Exception>;

// Starts a reporter in the folder and returns the crash events it handed to its callback; the
// user answers "Send".
std::vector<CrashEvent> startIn(const std::filesystem::path& folder) {
    std::vector<CrashEvent> crashes;
    CrashReporter reporter(folder);
    reporter.start([&](CrashReporterOptions& options) {
        options.onCrashedLastRun = [&](const CrashEvent& event) { crashes.push_back(event); };
    });
    reporter.settleCrashEvents(true);
    return crashes;
}

class CrashReporterDeathTest : public ::testing::Test {
protected:
    // The helper process is a fork of the test at the assertion, so that it writes into this
    // test's folder; it starts no thread before it crashes.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    test::TemporaryFolder folder_;
};

TEST_F(CrashReporterDeathTest, ACrashWithEachHandledSignalIsFoundOnceAtTheNextStart) {
    const auto crashes = folder_ / "crashes";
    for (const auto& handled : CrashReporter::handledSignals()) {
        // The helper process starts the reporter and dies of the signal, with its default action.
        EXPECT_EXIT(
            {
                CrashReporter reporter(crashes);
                reporter.start(nullptr);
                std::raise(handled.number);
            },
            testing::KilledBySignal(handled.number), "")
            << handled.name;
        const auto found = startIn(crashes);
        ASSERT_EQ(found.size(), 1u) << handled.name;
        EXPECT_EQ(found[0].exceptions, (Exceptions{{handled.name, handled.description}}));
        EXPECT_TRUE(startIn(crashes).empty()) << handled.name << " was found twice";
    }
    const auto events = test::ReportingHome::read(crashes / "events.jsonl");
    ASSERT_EQ(events.size(), CrashReporter::handledSignals().size());
    EXPECT_EQ(events[0]["kind"], "crash");
    EXPECT_EQ(events[0]["exceptions"], (nlohmann::json::array({{{"type", "SIGSEGV"}, {"value", "Segmentation fault"}}})));
    EXPECT_FALSE(events[0]["build"].get<std::string>().empty());
    EXPECT_EQ(events[0]["time"].get<std::string>().size(), 20u);  // 2026-12-17T17:09:50Z
    EXPECT_NE(events[0]["id"], events[1]["id"]);
}

TEST_F(CrashReporterDeathTest, AnUncaughtExceptionIsRecordedOnceThroughTerminate) {
    EXPECT_EXIT(
        {
            CrashReporter reporter(folder_.path());
            reporter.start(nullptr);
            std::thread([] { throw std::runtime_error("not caught"); }).join();
        },
        testing::KilledBySignal(SIGABRT), "");
    const auto found = startIn(folder_.path());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].exceptions, (Exceptions{{"std::terminate", "Uncaught exception"}}));
}

TEST(CrashReporter, ARunThatEndedNormallyOrStillRunsIsNoCrash) {
    test::TemporaryFolder folder;
    EXPECT_TRUE(startIn(folder.path()).empty());
    // This process's own record (still held) stays; the empty one of an ended run is removed.
    test::writeFile(folder / "ENDED.crash", "");
    EXPECT_TRUE(startIn(folder.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "ENDED.crash"));
    size_t records = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) records += entry.path().extension() == ".crash";
    EXPECT_EQ(records, 1u);
}

TEST(CrashReporter, TheCrashEventWaitsForTheUsersAnswerAndGoesOnlyWithSend) {
    // The record a crashed run leaves: its first line, written by the handler.
    const auto crashedRun = [](const std::filesystem::path& folder, const std::string& id) {
        test::writeFile(folder / (id + ".crash"),
                        R"({"id":")" + id + R"(","type":"SIGSEGV","value":"Segmentation fault","build":"1.0","time":1700000000})" "\n");
    };
    for (const bool send : {false, true}) {
        test::TemporaryFolder folder;
        crashedRun(folder.path(), "RUN-1");
        std::vector<CrashEvent> asked;
        CrashReporter reporter(folder.path());
        reporter.start([&](CrashReporterOptions& options) {
            options.onCrashedLastRun = [&](const CrashEvent& event) { asked.push_back(event); };
        });
        ASSERT_EQ(asked.size(), 1u);
        // While the question is open nothing of the crash is in the spool that the sender reads.
        EXPECT_EQ(reporter.heldCrashEventCount(), 1u);
        EXPECT_TRUE(test::ReportingHome::read(folder / "events.jsonl").empty());
        reporter.settleCrashEvents(send);
        const auto events = test::ReportingHome::read(folder / "events.jsonl");
        ASSERT_EQ(events.size(), send ? 1u : 0u) << "send " << send;
        if (send) {
            EXPECT_EQ(events[0]["id"], "RUN-1");
        }
        // The answer is given once: a later one changes nothing.
        reporter.settleCrashEvents(true);
        EXPECT_EQ(test::ReportingHome::read(folder / "events.jsonl").size(), events.size());
    }
}

TEST(CrashFeedback, NamesTheExceptionsAndTheUser) {
    struct Case {
        std::optional<Exceptions> exceptions;
        std::string types, values;
    };
    const Case cases[] = {{std::nullopt, "Unknown", "Unknown"},
                          {Exceptions{}, "", ""},
                          {Exceptions{{"A", "x"}, {"B", "y"}}, "A B", "x ||| y"}};
    for (const auto& c : cases) {
        const CrashEvent event{"E", c.exceptions};
        EXPECT_EQ(reporting::crashExceptionTypes(event), c.types);
        EXPECT_EQ(reporting::crashExceptionValues(event), c.values);
    }

    test::ReportingHome home;
    auto& answer = reporting::UserCrashReport::shared();
    answer = {"It froze", ""};
    reporting::sendCrashFeedback(CrashEvent{"EVENT-1", std::nullopt});
    answer = {"Again", "ada@example.com"};
    reporting::sendCrashFeedback(CrashEvent{"EVENT-2", Exceptions{{"SIGSEGV", "Segmentation fault"}}});
    answer = {};

    const auto events = home.eventLines();
    ASSERT_EQ(events.size(), 2u);
    // Without an e-mail address the name is the user's identifier; with one, no name is guessed.
    EXPECT_EQ(events[0], (nlohmann::json{{"kind", "feedback"},
                                         {"eventID", "EVENT-1"},
                                         {"message", "It froze"},
                                         {"name", reporting::internalUserID()},
                                         {"email", ""}}));
    EXPECT_TRUE(events[1]["name"].is_null());
    EXPECT_EQ(events[1]["email"], "ada@example.com");

    const auto signals = home.signalLines();
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0]["id"], "Crash: Unknown");
    EXPECT_EQ(signals[0]["category"], "app state");
    EXPECT_EQ(signals[0]["parameters"], (nlohmann::json{{"userEmail", ""},
                                                        {"internalUserID", reporting::internalUserID()},
                                                        {"exceptionValues", "Unknown"},
                                                        {"installationID", reporting::installationID()}}));
    EXPECT_EQ(signals[1]["id"], "Crash: SIGSEGV");
    EXPECT_EQ(signals[1]["parameters"]["userEmail"], "ada@example.com");
    ErrorReporter::shared().setSink(nullptr);
}

}  // namespace
}  // namespace kn

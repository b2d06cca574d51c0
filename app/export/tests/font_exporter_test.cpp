/*
 * Drives FontExporter against a scripted plug-in and checks its outcomes, printed progress and
 * error reports. The fixture builds requests from a list of styles, runs the exporter on a second
 * thread and polls the request file on the test thread, where a callback writes answer files into
 * the exports folder or withholds them. The fake clock moves only when that polling loop advances
 * it, so long waits cost little real time. The IDs of sent requests pile up in the fixture, so a
 * second run after requests were sent needs that list emptied and the old request file removed
 * first.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <unistd.h>

#include "app/coding/coding.hpp"
#include "app/export/font_exporter.hpp"
#include "app/export/tests/companion_test_home.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/companion_folders.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Outcome = FontExporter::Outcome;

// Must stay a valid UUID string, because SetUp() dereferences the parsed result unchecked.
const std::string project = "11111111-0000-4000-8000-000000000000";

Json styleJsonOfType(const std::string& id, const std::string& type) { return test::companionStyleJson(id, project, type); }

// A Glyphs plug-in "G" with one open project of three styles; the test plays the plug-in by
// answering the requests it finds in the plug-in's request file.
class Exporter : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh defaults object keeps a format set by one test, such as "ttf", from reaching the
        // next.
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        companion_.open(project, Json::array({styleJsonOfType("m1", "source"), styleJsonOfType("i1", "staticInstance"),
                                              styleJsonOfType("m2", "source")}));
        manager_ = companion_.manager.get();
        // The reporter is shared by the whole process, and the tests compare exact report counts,
        // so each starts from none.
        ErrorReporter::shared().clear();
        // The tests rely on this order: request index 0 is m1, 1 is i1 and 2 is m2.
        for (const auto& id : {"m1", "i1", "m2"}) {
            FontProject::Style style;
            style.id = id;
            style.parentID = *Uuid::fromString(project);
            style.styleName = id;
            // The first letter of the ID picks the type, which has to agree with the types
            // announced to the plug-in above.
            style.type = std::string(id)[0] == 'm' ? FontProject::StyleType::source : FontProject::StyleType::staticInstance;
            styles_.push_back(style);
        }
    }
    void TearDown() override {
        // From here on manager_ dangles, so nothing may use it after this reset.
        companion_.manager.reset();
        UserDefaults::setStandard(nullptr);
        ErrorReporter::shared().clear();
    }

    fs::path requestFile() const { return test::CompanionTestHome::requestFile(); }
    // Gives the ID of the latest request, or an empty string before the first. One file serves all
    // requests: a new one replaces the last.
    std::string currentID() const {
        if (!fs::exists(requestFile())) return "";
        return json_text::parseOrdered(files::readFile(requestFile()))["id"];
    }
    static fs::path exported(const std::string& id, const std::string& extension) {
        return companion_folders::pluginExportsFolder() / (id + extension);
    }
    // The plug-in's answer: the text, and the binary with the extension unless it is empty.
    static void answer(const std::string& id, const std::string& text, const std::string& binaryExtension = ".otf") {
        // The binary goes first because the exporter waits for the text file. If the text came
        // first, the exporter could read it before the binary exists and take the export for a
        // failure.
        if (!binaryExtension.empty()) files::writeFileAtomically(exported(id, binaryExtension), "font");
        files::writeFileAtomically(exported(id, ".txt"), text);
    }

    // Runs the export of the styles on a thread of its own and plays the plug-in: `onRequest` sees
    // each new request (its index and ID) once. Every new request must come after the previous
    // one's answer. Moves the clock on while the exporter waits.
    Outcome run(const std::function<void(size_t, const std::string&)>& onRequest, std::stop_source stop = {},
                FontExporter::PluginCheck check = nullptr) {
        auto [requests, failures] = manager_->exportRequests(styles_);
        // The two lists are copied into the task, while everything else is captured by reference.
        // That holds because run() does not return before the task has ended.
        auto running = std::async(std::launch::async, [&, requests = requests, failures = failures] {
            return FontExporter(clock_).send(requests, failures, stop.get_token(), check);
        });
        while (running.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            const std::string id = currentID();
            // Only the last recorded ID is compared. With sent_ empty, a request left in the file
            // by an earlier run would therefore pass for a new one.
            if (!id.empty() && (sent_.empty() || sent_.back() != id)) {
                if (!sent_.empty()) {
                    EXPECT_TRUE(fs::exists(exported(sent_.back(), ".txt"))) << "two requests outstanding";
                }
                sent_.push_back(id);
                onRequest(sent_.size() - 1, id);
            }
            loop_.runUntilIdle();
            // Time moves only while something sleeps on the clock, so none passes while the
            // exporter is busy between waits.
            if (clock_.sleeperCount() > 0) clock_.advance(seconds(0.15));
        }
        // get() also rethrows on the test thread whatever the exporter threw on its own.
        return running.get();
    }

    test::CompanionTestHome companion_;
    // Not owned: it points at the manager that companion_ holds.
    FontProjectManager* manager_ = nullptr;
    // Refers into companion_, which therefore has to be declared, and so constructed, before it.
    FakeClockLoop& loop_ = companion_.loop;
    FakeClock clock_;
    std::vector<FontProject::Style> styles_;
    // IDs in the order of sending. The index passed to a callback is a position in this list, so
    // it goes on counting across runs unless the list is cleared.
    std::vector<std::string> sent_;
};

TEST_F(Exporter, RequestsOneAtATimeInTheUserFormat) {
    // Has to be set before run(), which builds the requests that carry the format.
    UserDefaults::standard().set("fontExportFormat", std::string("ttf"));
    // The capture covers the whole process, so it also catches what the exporter prints on its
    // thread. Only one capture can be open at a time, which is why tests fetch the text even when
    // they ignore it.
    testing::internal::CaptureStdout();
    // An empty answer with a binary is a success.
    const Outcome outcome = run([](size_t, const std::string& id) { answer(id, "", ".ttf"); });
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(outcome.results.size(), 3u);
    EXPECT_TRUE(outcome.allRequestsAnswered);
    EXPECT_TRUE(outcome.requestErrors.empty());
    // Results keep the order of the styles, so one index fits the results, the sent IDs and the
    // styles alike.
    for (size_t i = 0; i < 3; ++i) {
        const ExportResult& result = outcome.results[i];
        EXPECT_EQ(result.fontBinaryFile, exported(sent_[i], ".ttf"));
        EXPECT_FALSE(result.issue);
        EXPECT_FALSE(result.report);
        ASSERT_TRUE(result.request);
        EXPECT_EQ(result.request->id.uuidString(), sent_[i]);
        EXPECT_EQ(result.request->fontStyle->id, styles_[i].id);
    }
    EXPECT_NE(printed.find("3 requests..."), std::string::npos);
    EXPECT_NE(printed.find("Awaiting:\n\t" + sent_[0] + ".txt\n\t"), std::string::npos);
    EXPECT_NE(printed.find("\t \u2197 Sent request " + sent_[2] + " to Glyphs 3"), std::string::npos);
    EXPECT_NE(printed.find("\t \u2198 Received result from " + sent_[2] + ".txt"), std::string::npos);
    EXPECT_NE(printed.find("Completed all requests."), std::string::npos);
    // The request asked for the format.
    const Json written = json_text::parseOrdered(files::readFile(requestFile()));
    EXPECT_EQ(written["action"]["exportSource"]["format"], "ttf");
}

TEST_F(Exporter, AnAnswerWithoutBinaryEndsTheExport) {
    struct Case {
        std::string name;
        size_t failing;
        std::string text;
        size_t results;
        bool allAnswered;
    };
    // A failure at index 1 leaves the third style unasked: two results, not all answered. A
    // failure at index 2 comes after everything was asked, so all requests count as answered
    // although the last one failed.
    const std::vector<Case> cases{
        {"second fails", 1, "Compatibility issue", 2, false},
        {"last fails", 2, "", 3, true},
    };
    for (const auto& test : cases) {
        // Without this the second case would begin at index 2, its failing index, and stop at its
        // first request.
        sent_.clear();
        fs::remove(requestFile());
        testing::internal::CaptureStdout();
        // A binary in the other format does not count.
        const Outcome outcome = run([&](size_t index, const std::string& id) {
            answer(id, index == test.failing ? test.text : "", index == test.failing ? ".ttf" : ".otf");
        });
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(outcome.results.size(), test.results) << test.name;
        EXPECT_EQ(sent_.size(), test.results) << test.name << ": no request after the failure";
        EXPECT_EQ(outcome.allRequestsAnswered, test.allAnswered) << test.name;
        const ExportResult& failed = outcome.results.back();
        EXPECT_FALSE(failed.fontBinaryFile) << test.name;
        EXPECT_TRUE(failed.issue) << test.name;
        // The issue is set for both failures, but a report exists only when the plug-in wrote some
        // text.
        EXPECT_EQ(failed.report.has_value(), !test.text.empty()) << test.name;
    }
}

TEST_F(Exporter, UnreadableAnswerHasNoReport) {
    testing::internal::CaptureStdout();
    // The bytes 0xFF and 0xFE never occur in UTF-8, so the text cannot be decoded. It still counts
    // as an answer and gives one result, and the empty extension means that no binary is written.
    const Outcome outcome = run([](size_t, const std::string& id) { answer(id, std::string("\xff\xfe bad"), ""); });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_FALSE(outcome.results[0].report);
    EXPECT_EQ(outcome.results[0].issue, ExportIssue::unknown);
}

TEST_F(Exporter, FailedSends) {
    // The first request cannot be written: one failed result with the fallback text.
    fs::remove_all(requestFile().parent_path());
    // A plain file in place of the folder makes the write fail for root too, which removed
    // permissions would not.
    files::writeFileAtomically(requestFile().parent_path(), "not a folder");
    testing::internal::CaptureStdout();
    // A path below a plain file does not exist, so currentID() stays empty and the callback is
    // never reached.
    Outcome outcome = run([](size_t, const std::string&) { FAIL() << "nothing can be sent"; });
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_FALSE(outcome.allRequestsAnswered);
    EXPECT_EQ(outcome.results[0].issue, ExportIssue::requestFailed);
    EXPECT_FALSE(outcome.results[0].fontBinaryFile);
    EXPECT_NE(printed.find("Error sending first export request. "), std::string::npos);
    auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].level, ReportLevel::error);
    // Tests for a prefix, since the detail after the line break comes from the failed write.
    EXPECT_EQ(reports[0].description.rfind("Error sending first export request.\n", 0), 0u);

    // A later request cannot be written: its fallback answer ends the export on the next tick.
    fs::remove(requestFile().parent_path());
    // The folder is put back for the second run. sent_ needs no clearing, because the first run
    // sent nothing.
    fs::create_directories(requestFile().parent_path());
    ErrorReporter::shared().clear();
    testing::internal::CaptureStdout();
    outcome = run([this](size_t, const std::string& id) {
        // The folder is blocked before the answer is written, because the exporter may send the
        // next request as soon as it sees that answer.
        fs::remove_all(companion_folders::requestsFolder() / "G ");
        files::writeFileAtomically(companion_folders::requestsFolder() / "G ", "not a folder");
        answer(id, "");
    });
    printed = testing::internal::GetCapturedStdout();
    // One real answer for m1 and one fallback result for i1, which was never sent.
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_FALSE(outcome.allRequestsAnswered);
    EXPECT_TRUE(outcome.results[0].fontBinaryFile);
    EXPECT_EQ(outcome.results[1].issue, ExportIssue::requestFailed);
    EXPECT_EQ(outcome.results[1].report, companionRequestFallbackMessage());
    EXPECT_NE(printed.find("running fallback..."), std::string::npos);
    // A fallback that could be written turns the failure into a result, so nothing reaches the
    // reporter.
    EXPECT_TRUE(ErrorReporter::shared().reports().empty());
}

TEST_F(Exporter, LaterSendWithoutEvenAFallbackIsReported) {
    testing::internal::CaptureStdout();
    const Outcome outcome = run([](size_t, const std::string& id) {
        // The answer has to be written first, as the exports folder is closed to new files below.
        answer(id, "");
        // Neither the request nor its fallback answer can be written any more.
        fs::remove_all(companion_folders::requestsFolder());
        // Read and execute rights keep the first answer readable while no file can be added.
        fs::permissions(companion_folders::pluginExportsFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    });
    testing::internal::GetCapturedStdout();
    // Restored before the skip and the assertions, which may leave the test early with the folder
    // still locked.
    fs::permissions(companion_folders::pluginExportsFolder(), fs::perms::owner_all);
    if (getuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    // Only m1 has a result. The failed send of i1 shows up as an error report instead.
    ASSERT_EQ(outcome.results.size(), 1u);
    EXPECT_FALSE(outcome.allRequestsAnswered);
    const auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description.rfind("Sending the next export request failed to even create a fallback result file.\n", 0), 0u);
}

TEST_F(Exporter, StylesWithoutPlugin) {
    FontProject::Style closed = styles_[0];
    // No open project has this random ID, so no request can be made for the style.
    closed.parentID = Uuid::random();
    testing::internal::CaptureStdout();
    // Called directly rather than through run(): with no request to wait for, nobody has to
    // advance the clock.
    const Outcome outcome = FontExporter(clock_).exportStyles(*manager_, {closed});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("0 requests..."), std::string::npos);
    EXPECT_TRUE(outcome.results.empty());
    ASSERT_EQ(outcome.requestErrors.size(), 1u);
    EXPECT_EQ(outcome.requestErrors[0].first.id, "m1");
    // An export with no requests at all still does not count as fully answered when a style was
    // refused.
    EXPECT_FALSE(outcome.allRequestsAnswered);
}

TEST_F(Exporter, StoppingAndAForgottenPluginEndTheWait) {
    // Stopped by the user while the second request waits.
    std::stop_source stop;
    testing::internal::CaptureStdout();
    Outcome outcome = run(
        [&](size_t index, const std::string& id) {
            // The stop comes while i1 is unanswered, so only m1 has a result and the waiting
            // request adds none.
            if (index == 0) answer(id, "");
            else stop.request_stop();
        },
        stop);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome.results.size(), 1u);
    EXPECT_FALSE(outcome.allRequestsAnswered);

    // The editor quits while the first request waits: the manager forgets its plug-in.
    sent_.clear();
    fs::remove(requestFile());
    CompanionPluginWatch watch(*manager_);
    EXPECT_TRUE(watch.isActive("G"));
    testing::internal::CaptureStdout();
    // The empty stop source is never triggered, so only the plug-in check can end this wait early.
    outcome = run([&](size_t, const std::string&) { manager_->removeOpenProjects(ActiveCompanionPlugin("G")); }, {},
                  watch.check());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(watch.isActive("G"));
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_FALSE(outcome.allRequestsAnswered);
    EXPECT_EQ(outcome.unanswered, "Glyphs 3 quit before it exported \u201cm1\u201d.");
}

// A plug-in that cannot answer (its log says why, the application cannot see it) ends the wait
// after the limit with a reason; one that could not put its answer anywhere is not asked at all.
TEST_F(Exporter, AWaitHasALimitAndItsEndSaysWhy) {
    testing::internal::CaptureStdout();
    Outcome outcome = run([](size_t index, const std::string& id) {
        if (index == 0) answer(id, "");
    });
    std::string printed = testing::internal::GetCapturedStdout();
    // m1 was answered and i1 timed out, so m2 is never requested.
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(outcome.results.size(), 1u);
    EXPECT_FALSE(outcome.allRequestsAnswered);
    // The limit is fake time: at 0.15 seconds a step, 120 seconds take about 800 passes of the
    // loop in run().
    EXPECT_EQ(outcome.unanswered, "Glyphs 3 didn\u2019t answer the request to export \u201ci1\u201d within 120 seconds.");
    // The printed line adds the request ID, which the message in the outcome leaves out.
    EXPECT_NE(printed.find(outcome.unanswered + " Request " + sent_[1] + "."), std::string::npos);

    // Returns instead of skipping, so that the checks above still count as a passed test for root.
    if (getuid() == 0) return;  // permissions do not bind root
    sent_.clear();
    fs::remove(requestFile());
    fs::permissions(companion_folders::pluginExportsFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    testing::internal::CaptureStdout();
    outcome = run([](size_t, const std::string&) {});
    printed = testing::internal::GetCapturedStdout();
    fs::permissions(companion_folders::pluginExportsFolder(), fs::perms::owner_all);
    EXPECT_TRUE(sent_.empty()) << "nothing is asked that cannot be answered";
    EXPECT_TRUE(outcome.results.empty());
    EXPECT_FALSE(outcome.allRequestsAnswered);
    // Only the start and the end of the message are compared, since the folder's path between them
    // depends on the test home.
    EXPECT_EQ(outcome.unanswered.rfind("The folder \u201c", 0), 0u) << outcome.unanswered;
    EXPECT_NE(outcome.unanswered.find("Exports from Plugins\u201d can\u2019t be written to, so Glyphs 3 has nowhere to put "
                                      "the fonts it exports."),
              std::string::npos)
        << outcome.unanswered;
    EXPECT_NE(printed.find(outcome.unanswered), std::string::npos);
}

// The text is a fixed headline, a line break and the detail passed in; the export tests above
// match the headline alone.
TEST(ExportProcessError, Descriptions) {
    EXPECT_STREQ(FontExporter::ExportProcessError::firstExportRequest("disk full").what(),
                 "Error sending first export request.\ndisk full");
    EXPECT_STREQ(FontExporter::ExportProcessError::nextExportRequest("disk full").what(),
                 "Sending the next export request failed to even create a fallback result file.\ndisk full");
    // The RoboFont name carries no version number, while the Glyphs name does.
    EXPECT_EQ(FontExporter::editorName(FontEditor::robofont4), "RoboFont");
    EXPECT_EQ(FontExporter::editorName(FontEditor::glyphs4), "Glyphs 4");
}

}  // namespace
}  // namespace kn

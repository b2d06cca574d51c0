// The end of an export: status, durations, recorded files, after-export action, temporary files and
// the summary signal, against a fake clock and a recording desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/export/export_completion.hpp"
#include "app/export/proof_gen_job.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Status = ProofGenJob::Status;

// Lets finishExport work on real files in a folder of its own and on scoped user defaults, while
// signals, desktop calls and recorded file lists are only collected. A test can then check both
// what happened and what did not.
struct ExportCompletionTest : ::testing::Test {
    ScopedStandardUserDefaults defaults;
    FakeClock clock;
    // The usage signals sent, by name.
    std::vector<std::pair<std::string, Analytics::Parameters>> signals;
    std::vector<std::pair<PDFActionOption, std::vector<url::Url>>> desktopCalls;
    // One entry for each call, so a call with an empty list would still differ from no call.
    std::vector<std::vector<url::Url>> recorded;
    // The random part keeps test runs that share the temporary folder apart.
    fs::path folder = fs::temp_directory_path() / ("kn-completion-" + Uuid::random().uuidString());

    void SetUp() override {
        fs::create_directories(folder);
        CurrentProofGenJob::shared().clear();
        // Set beforehand so that finding it false later proves that finishExport cleared it; an
        // unset mark would read as false anyway.
        defaults.store().setBool(export_completion::proofGenInProgressKey, true);
    }
    void TearDown() override {
        // The current job is shared by the process and would otherwise be seen by the next test.
        CurrentProofGenJob::shared().clear();
        fs::remove_all(folder);
    }

    // The callbacks capture the fixture, so the result must not outlive the test. The after-export
    // action is left unset, which makes finishExport turn to the stored user default; last stands
    // for the files of the previous export.
    ExportCompletionEnvironment environment(std::optional<std::vector<url::Url>> last = std::nullopt) {
        ExportCompletionEnvironment env;
        env.clock = &clock;
        env.sendSignal = [this](Analytics::EventType kind, Analytics::Parameters parameters) {
            signals.emplace_back(Analytics::signalName(kind), std::move(parameters));
        };
        env.desktop = [this](PDFActionOption action, const std::vector<url::Url>& files) {
            desktopCalls.emplace_back(action, files);
        };
        env.lastExportedFiles = std::move(last);
        env.setLastExportedFiles = [this](const std::vector<url::Url>& files) { recorded.push_back(files); };
        return env;
    }
    fs::path file(const std::string& name) {
        const auto path = folder / name;
        std::ofstream(path) << "%PDF";
        return path;
    }
    // Advances the clock after the start, so the job's total duration at the end equals
    // runSeconds.
    void startJob(double runSeconds) {
        CurrentProofGenJob::shared().start(Uuid::random(), clock.now());
        clock.advance(seconds(runSeconds));
    }
};

// The run of 2.5 seconds is stored exactly in the job but reported in the signal only as the range
// "≤3". No font export took place, so its duration is reported as "0" rather than as a range.
TEST_F(ExportCompletionTest, SuccessRecordsFilesRunsTheActionAndRemovesTemporaryFiles) {
    startJob(2.5);
    const auto pdf = file("Proof.pdf");
    const auto temp = file("temp.pdf");
    // In order: the proof engine's results, whether the export succeeded, the exported files and
    // the temporary files. The path gone.pdf was never written, so the cleanup also has to cope
    // with a file that is already absent.
    ExportEnd end{{ProofGenResult{}}, true, {pdf}, {temp, folder / "gone.pdf"}};
    const auto done = finishExport(end, environment());
    const auto& job = CurrentProofGenJob::shared().job();
    EXPECT_EQ(job->status, Status::completedSuccessfully);
    EXPECT_DOUBLE_EQ(*job->totalDuration, 2.5);
    EXPECT_EQ(recorded, (std::vector<std::vector<url::Url>>{{pdf}}));
    ASSERT_EQ(desktopCalls.size(), 1u);
    EXPECT_EQ(desktopCalls[0].first, PDFActionOption::openInPreview);  // nothing stored: Preview
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(defaults.store().boolValue(export_completion::proofGenInProgressKey));
    ASSERT_EQ(signals.size(), 1u);
    const auto& summary = signals[0].second;
    EXPECT_EQ(signals[0].first, "Completed Proof Generation");
    EXPECT_EQ(summary.size(), 7u);
    EXPECT_EQ(summary.at("total duration"), "≤3");
    EXPECT_EQ(summary.at("fontExport duration"), "0");
    EXPECT_EQ(summary.at("PDF Count"), "1");
    EXPECT_EQ(summary.at("result type"), "success");
    EXPECT_EQ(summary.at("sectionGenerationErrors"), "none");
    EXPECT_EQ(summary.at("removedEmptyCharacters"), "");
    EXPECT_TRUE(done.ranAfterExportAction);
}

// With no proof engine results there is no summary to send. The file list equals the one recorded
// last, so the setter is not called, yet the job still ends as completed.
TEST_F(ExportCompletionTest, LayoutEngineRouteSendsNoSignalAndSameFilesAreNotRecordedAgain) {
    startJob(1);
    const auto pdf = file("Proof.pdf");
    auto env = environment(std::vector<url::Url>{pdf});
    env.afterExportAction = PDFActionOption::doNothing;
    finishExport({{}, true, {pdf}, {}}, env);
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(desktopCalls.empty());
    EXPECT_TRUE(signals.empty());
    EXPECT_EQ(CurrentProofGenJob::shared().status(), Status::completedSuccessfully);
}

// The temporary file goes even though the export failed. A failure result without an error gets
// its own wording in the summary.
TEST_F(ExportCompletionTest, FailureKeepsTheFilesAndRunsNoActionButCleansUp) {
    startJob(1);
    const auto temp = file("temp.pdf");
    finishExport({{ProofGenResult{ProofGenResult::ResultType::failure()}}, false, {}, {temp}}, environment());
    EXPECT_EQ(CurrentProofGenJob::shared().status(), Status::completeFailure);
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(desktopCalls.empty());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(signals.at(0).second.at("result type"), "failure - no error provided");
}

TEST_F(ExportCompletionTest, StoppedExportStaysStoppedAndKeepsItsFinishedPDFs) {
    startJob(4);
    // The task has to be set first, because cancel() refuses a job without one.
    CurrentProofGenJob::shared().update([](ProofGenJob& job) {
        job.task = std::stop_source();
        return job.cancel();
    });
    const auto pdf = file("Done.pdf");
    const auto temp = file("temp.pdf");
    // The end reports success, but the stop takes precedence: ProofGenJob::finish alone would turn
    // stoppedByUser into completedSuccessfully. The total duration is still stored, and the
    // finished PDF stays on disk without being recorded or opened.
    const auto done = finishExport({{}, true, {pdf}, {temp}}, environment());
    EXPECT_TRUE(done.stopped);
    EXPECT_EQ(CurrentProofGenJob::shared().status(), Status::stoppedByUser);
    EXPECT_DOUBLE_EQ(*CurrentProofGenJob::shared().job()->totalDuration, 4);
    EXPECT_TRUE(recorded.empty());
    EXPECT_TRUE(desktopCalls.empty());
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(defaults.store().boolValue(export_completion::proofGenInProgressKey));
}

// Without a job there is no start time, so the total is reported as "?" and elapsed stays empty,
// while the font export still reads "0".
TEST_F(ExportCompletionTest, WithoutAJobTheRunningMarkIsStillCleared) {
    const auto done = finishExport({{ProofGenResult{}}, true, {}, {}}, environment());
    EXPECT_FALSE(done.elapsed);
    EXPECT_FALSE(defaults.store().boolValue(export_completion::proofGenInProgressKey));
    EXPECT_EQ(done.summary->at("total duration"), "?");
    EXPECT_EQ(done.summary->at("fontExport duration"), "0");
}

TEST(ExportCompletionSummary, DurationLabels) {
    const std::vector<std::pair<double, std::string>> cases{
        {0.2, "≤0.25"}, {0.25, "≤0.5"}, {7.04, "≤7"}, {7.06, "≤10"}, {240.04, "≤240"}, {300, ">240"}, {0, "≤0.25"}};
    for (const auto& [value, label] : cases) EXPECT_EQ(export_completion::durationBucketLabel(value), label) << value;
}

// The characters of both results are merged, sorted and written in hexadecimal: 41 and 20 from the
// first and 41 again from the last give "20 41". The first result is a success, yet the failure of
// the last one sets the result type.
TEST(ExportCompletionSummary, ErrorsFollowTheResultsAndEmptyCharactersAreMerged) {
    ProofGenResult first;
    first.sectionGenerationErrors = {"a", "b"};
    RemovedGlyphs one;
    one.invalidlyEmptyCharacters = {0x41, 0x20};
    first.removedGlyphs = std::vector<RemovedGlyphs>{one};
    ProofGenResult last{ProofGenResult::ResultType::failure(ProofGenError::removedGlyphs)};
    RemovedGlyphs two;
    two.invalidlyEmptyCharacters = {0x41};
    last.removedGlyphs = std::vector<RemovedGlyphs>{two};
    const auto values = export_completion::summary({first, last}, 1.0, 0.4, 2);
    EXPECT_EQ(values.at("sectionGenerationErrors"), "a\nb\n\n");
    EXPECT_EQ(values.at("removedEmptyCharacters"), "20 41");
    EXPECT_EQ(values.at("result type"), "failure - removedGlyphs");
    EXPECT_EQ(values.at("fontExport duration"), "≤0.5");
}

}  // namespace
}  // namespace kn

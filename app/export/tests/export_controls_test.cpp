// The export job's statuses and durations, the export button's states for this proof's and
// another proof's export, and the core controls' delayed clear and count on a fake clock.
#include <gtest/gtest.h>

#include <fstream>

#include "app/export/export_controls.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using S = ProofGenJob::Status;
using K = ExportState::Kind;

// Walks one job through a whole export on the fake clock: 1 second before the font step's start
// mark, 3 seconds in the step and 2 seconds of PDF generation. The font duration must be 3,
// counted from stepStart, and the total 6, counted from the job's start.
TEST(ProofGenJob, statusesFollowTheExportSteps) {
    FakeClock clock;
    ProofGenJob job = ProofGenJob::started(Uuid::random(), clock.now());
    EXPECT_EQ(job.status, S::generatingPDF);
    EXPECT_FALSE(job.fontExportDuration || job.totalDuration || job.task);
    // Same proof and same time, so only the identity can tell the two jobs apart.
    EXPECT_NE(ProofGenJob::started(job.proofID, clock.now()).identity, job.identity);

    EXPECT_TRUE(job.beginFontExport());
    EXPECT_EQ(job.status, S::exportingFonts);
    clock.advance(seconds(1));
    const TimePoint stepStart = clock.now();
    clock.advance(seconds(3));
    EXPECT_TRUE(job.endFontExport(stepStart, clock.now()));
    // Ending the font step records its duration only; the status waits for beginPDFGeneration.
    EXPECT_EQ(job.status, S::exportingFonts);
    EXPECT_TRUE(job.beginPDFGeneration());
    EXPECT_EQ(job.status, S::generatingPDF);
    clock.advance(seconds(2));
    EXPECT_TRUE(job.finish(true, clock.now()));
    EXPECT_EQ(job.status, S::completedSuccessfully);
    EXPECT_DOUBLE_EQ(*job.fontExportDuration, 3);
    EXPECT_DOUBLE_EQ(*job.totalDuration, 6);
    // An ended job is not moved by the steps.
    EXPECT_FALSE(job.beginFontExport() || job.beginPDFGeneration() || job.finish(false, clock.now()));

    ProofGenJob failing = ProofGenJob::started(Uuid::random(), clock.now());
    failing.beginFontExport();
    EXPECT_TRUE(failing.fontExportFailed(true));
    EXPECT_EQ(failing.status, S::showingFailureMessage);
    EXPECT_TRUE(failing.failureMessageDismissed());
    EXPECT_EQ(failing.status, S::completeFailure);
    // Only finish() sets the total duration, and this job ended through the failure message
    // instead.
    EXPECT_FALSE(failing.totalDuration);

    ProofGenJob quiet = ProofGenJob::started(Uuid::random(), clock.now());
    quiet.beginFontExport();
    EXPECT_TRUE(quiet.fontExportFailed(false));
    EXPECT_EQ(quiet.status, S::completeFailure);
}

// A job without a task has nothing to stop, so cancel() must leave its status alone instead of
// showing a stop that never reached the export.
TEST(ProofGenJob, cancellingNeedsATask) {
    ProofGenJob job = ProofGenJob::started(Uuid::random(), TimePoint{});
    job.beginFontExport();
    EXPECT_FALSE(job.cancel());
    EXPECT_EQ(job.status, S::exportingFonts);
    job.task.emplace();
    // Taken before the cancel, as a running export would hold it; the token shares the stop state
    // of its source and so sees the later request.
    const std::stop_token token = job.task->get_token();
    EXPECT_TRUE(job.cancel());
    EXPECT_EQ(job.status, S::stoppedByUser);
    EXPECT_TRUE(token.stop_requested());
    // A generation that was stopped still ends as completed or failed.
    EXPECT_TRUE(job.finish(false, TimePoint{} + seconds(1)));
    EXPECT_EQ(job.status, S::completeFailure);
}

// The running statuses are spelled out here a second time, so a change to isRunning has to be made
// knowingly in both places. An unknown text gives no status rather than a default.
TEST(ProofGenJob, statusTexts) {
    EXPECT_EQ(rawValue(S::exportingFonts), "exportingFonts");
    EXPECT_EQ(fromRawValue<S>("running"), std::nullopt);
    for (S status : allCases<S>()) {
        const bool running = status == S::starting || status == S::exportingFonts || status == S::generatingPDF;
        EXPECT_EQ(ProofGenJob::isRunning(status), running) << rawValue(status);
    }
}

// Each row holds the state for a window of the exported proof and for a window of another one. The
// flag of exportingAnotherProof is true only during the font export and follows the status alone,
// since these jobs have no task. An ended export shows its result only in its own proof's window;
// elsewhere the button is idle at once.
TEST(ExportButton, statesForOwnAndOtherJobs) {
    const Uuid own = Uuid::random();
    const Uuid other = Uuid::random();
    struct Row {
        S status;
        ExportState own;
        ExportState other;
    };
    const std::vector<Row> rows{
        {S::starting, ExportState::of(K::starting), ExportState::exportingAnotherProof(false)},
        {S::exportingFonts, ExportState::of(K::exportingFonts), ExportState::exportingAnotherProof(true)},
        {S::generatingPDF, ExportState::of(K::generatingPDF), ExportState::exportingAnotherProof(false)},
        {S::stoppedByUser, ExportState::of(K::idle), ExportState::of(K::idle)},
        {S::completedSuccessfully, ExportState::of(K::exportJustCompletedSuccessfully), ExportState::of(K::idle)},
        {S::completeFailure, ExportState::of(K::exportJustFailed), ExportState::of(K::idle)},
        {S::showingFailureMessage, ExportState::of(K::exportJustFailed), ExportState::of(K::idle)},
    };
    EXPECT_EQ(exportStateFor(std::nullopt, own), ExportState::of(K::idle));
    for (const auto& row : rows) {
        ProofGenJob job = ProofGenJob::started(own, TimePoint{});
        // Set directly, because no step method leads to starting.
        job.status = row.status;
        EXPECT_EQ(exportStateFor(job, own), row.own) << rawValue(row.status);
        EXPECT_EQ(exportStateFor(job, other), row.other) << rawValue(row.status);
        // The menu command: disabled while any export runs.
        EXPECT_EQ(exportPDFCommandEnabled(true, std::nullopt, job), !job.isRunning()) << rawValue(row.status);
    }
    // The three calls show that a false first argument or a reason disables the command even when
    // no job exists.
    EXPECT_TRUE(exportPDFCommandEnabled(true, std::nullopt, std::nullopt));
    EXPECT_FALSE(exportPDFCommandEnabled(false, std::nullopt, std::nullopt));
    EXPECT_FALSE(exportPDFCommandEnabled(true, CannotGenerateReason::noActiveSections, std::nullopt));
}

// A recent failure does not block a new export, while a running one does. Cancelling is offered in
// the font step but not while the PDF is generated.
TEST(ExportButton, startCancelLabelsAndHelp) {
    using namespace export_button;
    const auto idle = ExportState::of(K::idle);
    EXPECT_FALSE(canStart(idle, CannotGenerateReason::noSections));
    EXPECT_EQ(help(idle, CannotGenerateReason::noSections), "Cannot export a PDF. Start by adding a section to this proof.");
    EXPECT_FALSE(canStart(idle, std::nullopt, false));
    EXPECT_EQ(help(idle, std::nullopt), "Export a PDF of this proof.");
    EXPECT_TRUE(canStart(ExportState::of(K::exportJustFailed), std::nullopt));
    EXPECT_FALSE(canStart(ExportState::of(K::generatingPDF), std::nullopt));

    for (K kind : {K::generatingPDF, K::starting}) EXPECT_FALSE(showsCancel(ExportState::of(kind), true));
    EXPECT_TRUE(showsCancel(ExportState::of(K::exportingFonts), true));
    EXPECT_FALSE(showsCancel(ExportState::of(K::exportingFonts), false));
    // The label becomes invisible in the very state where cancel is shown, so the two do not
    // appear together.
    EXPECT_EQ(labelOpacity(ExportState::of(K::exportingFonts), true), 0);
    EXPECT_EQ(labelOpacity(ExportState::of(K::generatingPDF), true), 1);
    const auto another = ExportState::exportingAnotherProof(false);
    EXPECT_FALSE(showsCancel(another, true));
    EXPECT_FALSE(canStart(another, std::nullopt));
    EXPECT_EQ(help(another, std::nullopt), "Currently exporting another proof.");
    EXPECT_EQ(help(ExportState::exportingAnotherProof(true), std::nullopt),
              "Currently exporting another proof. Click to cancel.");

    const std::vector<std::pair<K, std::string>> labels{
        {K::idle, "Export a PDF"},           {K::exportJustCompletedSuccessfully, "Exported"},
        {K::exportJustFailed, "Export Failed"}, {K::starting, "Exporting"},
        {K::exportingFonts, "Exporting Fonts"}, {K::generatingPDF, "Creating PDF"},
        {K::exportingAnotherProof, "Exporting Another Proof"}};
    for (const auto& [kind, text] : labels) EXPECT_EQ(label(ExportState::of(kind)), text);
}

// Uses a CurrentProofGenJob of its own instead of the shared one, so no job leaks between tests.
// The order of the members matters: the loop refers to the clock and the queue to the loop, so
// each must be built after, and destroyed before, what it refers to.
class CoreControlsTest : public ::testing::Test {
protected:
    FakeClock clock;
    FakeClockLoop loop{clock};
    ScopedMainQueue queue{loop};
    CurrentProofGenJob jobs;
    Uuid proof = Uuid::random();

    // No time passes between start and finish, so the delays of the controls count from the
    // clock's present time.
    void startAndFinish(const Uuid& proofID, bool succeeded) {
        jobs.start(proofID, clock.now());
        jobs.update([&](ProofGenJob& job) { return job.finish(succeeded, clock.now()); });
    }
};

// The steps add up to 0.19, 0.21, 1.91 and 2.01 seconds after the end, which puts one check on
// each side of both delays. The count stays at 1 once the job is cleared.
TEST_F(CoreControlsTest, aSuccessIsCountedAfterAFifthOfASecondAndClearedAfterTwoSeconds) {
    CoreControlsModel controls(proof, jobs);
    startAndFinish(proof, true);
    EXPECT_EQ(controls.exportState(), ExportState::of(K::exportJustCompletedSuccessfully));
    loop.advance(seconds(0.19));
    EXPECT_EQ(controls.justExportedAProofTicker(), 0);
    loop.advance(seconds(0.02));
    EXPECT_EQ(controls.justExportedAProofTicker(), 1);
    loop.advance(seconds(1.7));
    EXPECT_TRUE(jobs.job());
    loop.advance(seconds(0.1));
    EXPECT_FALSE(jobs.job());
    EXPECT_EQ(controls.exportState(), ExportState::of(K::idle));
    EXPECT_EQ(controls.justExportedAProofTicker(), 1);
}

// A failed job goes away by itself after the delay, but one that shows a message has to stay until
// the message is dismissed, here even after 5 seconds.
TEST_F(CoreControlsTest, aFailureIsClearedButNotCountedAndAFailureMessageStays) {
    CoreControlsModel controls(proof, jobs);
    startAndFinish(proof, false);
    loop.advance(seconds(2.1));
    EXPECT_FALSE(jobs.job());
    EXPECT_EQ(controls.justExportedAProofTicker(), 0);

    jobs.start(proof, clock.now());
    // fontExportFailed accepts only exportingFonts, so beginFontExport has to come first in the
    // condition.
    jobs.update([](ProofGenJob& job) { return job.beginFontExport() && job.fontExportFailed(true); });
    loop.advance(seconds(5));
    ASSERT_TRUE(jobs.job());
    EXPECT_EQ(controls.exportState(), ExportState::of(K::exportJustFailed));
}

// The job is gone at 0.1 seconds, before the count is due at 0.2. The success must therefore still
// hold when the delay ends, not only when it was announced.
TEST_F(CoreControlsTest, aStatusChangeWithinAFifthOfASecondIsNotCounted) {
    CoreControlsModel controls(proof, jobs);
    startAndFinish(proof, true);
    loop.advance(seconds(0.1));
    jobs.clear();
    loop.advance(seconds(3));
    EXPECT_EQ(controls.justExportedAProofTicker(), 0);
}

// The first job is counted at 0.2 seconds and replaced at 1 second, so the clearing due at 2
// seconds meets a newer job. It has to leave that job alone, which is what the identity in
// clearIfCurrent makes possible.
TEST_F(CoreControlsTest, aNewerJobStartedMeanwhileIsNotCleared) {
    CoreControlsModel controls(proof, jobs);
    CoreControlsModel otherWindow(Uuid::random(), jobs);
    startAndFinish(proof, true);
    loop.advance(seconds(1));
    const Uuid otherProof = Uuid::random();
    jobs.start(otherProof, clock.now());
    jobs.update([](ProofGenJob& job) {
        // Without a task the cancelExport call further down would change nothing.
        job.task.emplace();
        return job.beginFontExport();
    });
    loop.advance(seconds(5));
    ASSERT_TRUE(jobs.job());
    EXPECT_EQ(jobs.job()->proofID, otherProof);
    EXPECT_EQ(controls.exportState(), ExportState::exportingAnotherProof(true));
    // This window can still cancel the other proof's font export.
    controls.cancelExport();
    EXPECT_EQ(jobs.job()->status, S::stoppedByUser);
    EXPECT_EQ(controls.exportState(), ExportState::of(K::idle));
    EXPECT_EQ(controls.justExportedAProofTicker(), 1);
    // Neither export belonged to this window's proof, so its count never moved.
    EXPECT_EQ(otherWindow.justExportedAProofTicker(), 0);
}

// The job stays because clearing is left to the controls of the proof it belongs to, and no such
// controls exist in this test.
TEST_F(CoreControlsTest, anotherProofsEndedJobIsNeitherClearedNorCountedHere) {
    CoreControlsModel controls(proof, jobs);
    startAndFinish(Uuid::random(), true);
    loop.advance(seconds(3));
    EXPECT_TRUE(jobs.job());
    EXPECT_EQ(controls.justExportedAProofTicker(), 0);
    EXPECT_EQ(controls.exportState(), ExportState::of(K::idle));
}

// Covers both ways of having nothing to stop: no job at all, then a job without a task.
TEST_F(CoreControlsTest, cancelWithoutATaskChangesNothing) {
    CoreControlsModel controls(proof, jobs);
    controls.cancelExport();
    jobs.start(proof, clock.now());
    controls.cancelExport();
    EXPECT_EQ(jobs.job()->status, S::generatingPDF);
}

// The model is destroyed while its delayed work is still pending. When that time comes nothing may
// act for the closed window, so the job is still there after 3 seconds.
TEST_F(CoreControlsTest, controlsClosedBeforeTheDelayLeaveTheJob) {
    {
        CoreControlsModel controls(proof, jobs);
        startAndFinish(proof, true);
    }
    loop.advance(seconds(3));
    EXPECT_TRUE(jobs.job());
}

TEST(ExportedProofControls, filesHelpAndStartFolder) {
    using namespace exported_proof_controls;
    const test::TemporaryFolder folder;
    std::ofstream(folder / "Proof.pdf") << "%PDF";
    EXPECT_FALSE(hasExistingExportedFiles(std::nullopt));
    EXPECT_FALSE(hasExistingExportedFiles(std::vector<url::Url>{}));
    EXPECT_FALSE(hasExistingExportedFiles(std::vector<url::Url>{folder / "Gone.pdf"}));
    // One file that still exists is enough, even if others of the same export are gone.
    EXPECT_TRUE(hasExistingExportedFiles(std::vector<url::Url>{folder / "Gone.pdf", folder / "Proof.pdf"}));

    EXPECT_EQ(helpText(exportFolderMessage, std::nullopt), "Choose where to export PDF proofs.");
    // The test needs HOME to be set; the help text shortens that part of the path to "~".
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(helpText(exportFolderMessage, LinkedFile{url::Url(home + "/Documents/Proofs")}),
              "Choose where to export PDF proofs.\n\n~/Documents/Proofs");

    EXPECT_EQ(startFolder(std::nullopt), std::nullopt);
    // A folder is its own start folder and an existing file gives the folder that holds it, but a
    // path where nothing exists comes back unchanged.
    EXPECT_EQ(startFolder(folder.path()), folder.path());
    EXPECT_EQ(startFolder(folder / "Proof.pdf"), folder.path());
    EXPECT_EQ(startFolder(folder / "Gone.pdf"), folder / "Gone.pdf");
    // Here the file was never written and its parent is returned all the same, unlike startFolder,
    // which hands back a missing path as it is.
    EXPECT_EQ(openPanelStartFolder(folder / "Proof.knproof"), folder.path());
    EXPECT_EQ(openPanelStartFolder(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kn

/*
 * Turns the application's current job into what a proof's export controls show and allow.
 * exportStateFor reduces a job and a proof ID to an ExportState, and the export_button functions
 * derive texts, opacity and permissions from it. CoreControlsModel adds timing: it observes the
 * job holder, and each notification may schedule the clearing of an ended job and the counting of
 * a success as delayed main-queue tasks. The folder functions at the end depend on no job.
 */
#include "app/export/export_controls.hpp"

#include <algorithm>

#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

using Kind = ExportState::Kind;
using Status = ProofGenJob::Status;

// exportingAnotherProof is absent, so another proof's running export blocks a start too. The two
// just-ended kinds are present so that a new export can start before the ended job is cleared.
bool isFinishedOwnState(Kind kind) {
    return kind == Kind::idle || kind == Kind::exportJustCompletedSuccessfully || kind == Kind::exportJustFailed;
}

// For this proof the kind itself names the cancellable stage, and ExportState::of leaves
// isCancellable false. For another proof the kind hides the stage, so the flag carries it; testing
// the flag alone would lose Cancel for this proof's own export.
bool exportsFontsCancellably(const ExportState& state) {
    return state.kind == Kind::exportingFonts || (state.kind == Kind::exportingAnotherProof && state.isCancellable);
}

}  // namespace

std::string export_button::stateName(const ExportState& state) {
    switch (state.kind) {
        case Kind::exportingAnotherProof: return "exportingAnotherProof";
        case Kind::idle: return "idle";
        case Kind::starting: return "starting";
        case Kind::exportingFonts: return "exportingFonts";
        case Kind::generatingPDF: return "generatingPDF";
        case Kind::exportJustCompletedSuccessfully: return "exportJustCompletedSuccessfully";
        case Kind::exportJustFailed: return "exportJustFailed";
    }
    // Each enumerator returns above, so this is reached only by a value outside the enumeration.
    // With no default case, compilers can warn when a new kind is not handled.
    return {};
}

bool export_button::canStart(const ExportState& state, const std::optional<CannotGenerateReason>& reason,
                             bool isEnabled) {
    return isEnabled && !reason && isFinishedOwnState(state.kind);
}

bool export_button::showsCancel(const ExportState& state, bool isHovered) {
    return isHovered && exportsFontsCancellably(state);
}

double export_button::labelOpacity(const ExportState& state, bool isHovered) {
    return showsCancel(state, isHovered) ? 0 : 1;
}

std::string export_button::label(const ExportState& state) {
    switch (state.kind) {
        case Kind::idle: return "Export a PDF";
        case Kind::exportJustCompletedSuccessfully: return "Exported";
        case Kind::exportJustFailed: return "Export Failed";
        case Kind::starting: return "Exporting";
        case Kind::exportingFonts: return "Exporting Fonts";
        case Kind::generatingPDF: return "Creating PDF";
        case Kind::exportingAnotherProof: return "Exporting Another Proof";
    }
    return {};
}

std::string export_button::help(const ExportState& state, const std::optional<CannotGenerateReason>& reason) {
    switch (state.kind) {
        case Kind::idle:
            // The reason is told only in idle. After a failure the help still speaks of the
            // failure, although canStart refuses when there is a reason.
            return reason ? "Cannot export a PDF. " + cannot_generate_reason::explanation(*reason)
                          : "Export a PDF of this proof.";
        case Kind::starting:
        case Kind::generatingPDF: return "Currently exporting this proof.";
        case Kind::exportingFonts: return "Currently exporting the fonts for this proof. Click to cancel.";
        case Kind::exportJustCompletedSuccessfully: return "Successfully exported this proof.";
        case Kind::exportJustFailed: return "Something went wrong while exporting this proof.";
        case Kind::exportingAnotherProof:
            return state.isCancellable ? "Currently exporting another proof. Click to cancel."
                                       : "Currently exporting another proof.";
    }
    return {};
}

ExportState exportStateFor(const std::optional<ProofGenJob>& job, const Uuid& proofID) {
    if (!job) return ExportState::of(Kind::idle);
    // The proof is compared before the status, so another proof's result never shows here: its
    // ended job reads as idle. If proof B's job is in generatingPDF, proof A gets
    // exportingAnotherProof with isCancellable false.
    if (job->proofID != proofID) {
        if (!job->isRunning()) return ExportState::of(Kind::idle);
        return ExportState::exportingAnotherProof(job->status == Status::exportingFonts);
    }
    switch (job->status) {
        case Status::starting: return ExportState::of(Kind::starting);
        case Status::exportingFonts: return ExportState::of(Kind::exportingFonts);
        case Status::generatingPDF: return ExportState::of(Kind::generatingPDF);
        // A stopped export shows no result, so the button is ready again at once even while the
        // stopped job is still held.
        case Status::stoppedByUser: return ExportState::of(Kind::idle);
        case Status::completedSuccessfully: return ExportState::of(Kind::exportJustCompletedSuccessfully);
        case Status::completeFailure:
        case Status::showingFailureMessage: return ExportState::of(Kind::exportJustFailed);
    }
    return ExportState::of(Kind::idle);
}

bool exportPDFCommandEnabled(bool hasFocusedProof, const std::optional<CannotGenerateReason>& reason,
                             const std::optional<ProofGenJob>& job) {
    return hasFocusedProof && !reason && (!job || !job->isRunning());
}

// Shared with the delayed steps, which outlive nothing: they hold it weakly.
struct CoreControlsModel::State {
    Uuid proofID;
    // Borrowed, not owned: the job holder must outlive the model, whose destructor still calls it.
    CurrentProofGenJob* jobs = nullptr;
    int64_t ticker = 0;
    // Each status change restarts the count: a count scheduled before it is void.
    uint64_t countGeneration = 0;
    std::function<void(int64_t)> tickerObserver;

    bool ownsCurrentJob() const { return jobs->job() && jobs->job()->proofID == proofID; }

    // The count of a successful export: 0.2 s after this proof's job completed successfully,
    // unless the status changed meanwhile.
    static void countSuccessfulExport(const std::shared_ptr<State>& state) {
        // Raised before the status test, so any notification voids a pending count. If a success
        // schedules generation 5 and a new export starts 0.1 s later, the generation becomes 6,
        // and the task due at 0.2 s sees the mismatch and counts nothing.
        const uint64_t generation = ++state->countGeneration;
        const auto& job = state->jobs->job();
        // The job is read from the holder instead of being passed in, which lets the constructor
        // call this without a notification.
        if (!job || job->status != Status::completedSuccessfully || job->proofID != state->proofID) return;
        std::weak_ptr<State> weak = state;
        mainQueue().postAfter(seconds(countDelaySeconds), [weak, generation] {
            auto alive = weak.lock();
            if (!alive || alive->countGeneration != generation) return;
            // Grows before the observer is told, so justExportedAProofTicker() already gives the
            // new count inside the callback.
            ++alive->ticker;
            if (alive->tickerObserver) alive->tickerObserver(alive->ticker);
        });
    }

    // 2 s after this proof's job completed or failed, the job is cleared, but only while it is
    // still the current job: a newer export started meanwhile keeps its job and its cancel handle.
    static void jobStatusChanged(const std::shared_ptr<State>& state, std::optional<Status> status) {
        if (!state->ownsCurrentJob()) return;
        // An empty status differs from both values and returns here, as do the running stages,
        // stoppedByUser and showingFailureMessage; none of them schedules a clearing.
        if (status != Status::completeFailure && status != Status::completedSuccessfully) return;
        // Copied now because the holder may have another job when the task runs. The proof ID
        // would not do: the newer job can belong to the same proof.
        const uint64_t identity = state->jobs->job()->identity;
        std::weak_ptr<State> weak = state;
        mainQueue().postAfter(seconds(clearDelaySeconds), [weak, identity] {
            if (auto alive = weak.lock()) alive->jobs->clearIfCurrent(identity);
        });
    }
};

CoreControlsModel::CoreControlsModel(const Uuid& proofID, CurrentProofGenJob& jobs)
    : state_(std::make_shared<State>()) {
    state_->proofID = proofID;
    state_->jobs = &jobs;
    std::weak_ptr<State> weak = state_;
    // The weak capture leaves state_ as the lasting owner, so the State ends with the model. The
    // locked pointer keeps it alive through both steps below.
    observer_ = jobs.observe([weak](std::optional<Status> status) {
        auto state = weak.lock();
        if (!state) return;
        State::jobStatusChanged(state, status);
        State::countSuccessfulExport(state);
    });
    // Controls made while this proof's successful job is still held count that success too. No
    // clearing is scheduled here, since that follows only from a notification.
    State::countSuccessfulExport(state_);
}

CoreControlsModel::~CoreControlsModel() { state_->jobs->removeObserver(observer_); }

bool CoreControlsModel::isCurrentJobForThisProof() const { return state_->ownsCurrentJob(); }

ExportState CoreControlsModel::exportState() const { return exportStateFor(state_->jobs->job(), state_->proofID); }

// Cancels whatever job is current, without comparing proofs: this is how one window stops another
// proof's export. The stage is not tested here either; showsCancel decides when the button
// appears.
bool CoreControlsModel::cancelExport() {
    return state_->jobs->update([](ProofGenJob& job) { return job.cancel(); });
}

int64_t CoreControlsModel::justExportedAProofTicker() const { return state_->ticker; }

void CoreControlsModel::setTickerObserver(std::function<void(int64_t)> observer) {
    state_->tickerObserver = std::move(observer);
}

bool exported_proof_controls::hasExistingExportedFiles(const std::optional<std::vector<url::Url>>& lastExportedFiles) {
    // A missing list and an empty one both give false, and the search stops at the first file
    // found.
    return lastExportedFiles && std::ranges::any_of(*lastExportedFiles, [](const url::Url& file) { return url::fileExists(file); });
}

std::string exported_proof_controls::helpText(const std::string& message, const std::optional<LinkedFile>& exportFolder) {
    if (!exportFolder) return message;
    return message + "\n\n" + url::tildeAbbreviatedPath(exportFolder->url);
}

std::optional<url::Url> exported_proof_controls::startFolder(const std::optional<url::Url>& location) {
    if (!location) return std::nullopt;
    const auto directory = url::isDirectory(*location);
    // The answer is tested for being empty before it is dereferenced. For a plain file /work/a.pdf
    // it holds false, and the result is /work.
    if (!directory || *directory) return location;
    return location->parent_path();
}

std::optional<url::Url> exported_proof_controls::openPanelStartFolder(const std::optional<url::Url>& documentFile) {
    if (!documentFile) return std::nullopt;
    return startFolder(documentFile->parent_path());
}

}  // namespace kn

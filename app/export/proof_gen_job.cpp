/*
 * Moves one export's record through its statuses and tells observers when the shared current job
 * changes. Each step method first checks the present status and returns false, leaving the job
 * untouched, when the step does not follow from it; cancel() asks for a task instead.
 * CurrentProofGenJob::update passes that answer on and notifies only when the status differs
 * afterwards, so recording a duration alone notifies nobody. Only the identity counter is atomic
 * and nothing here takes a lock, so work from other threads has to reach the current job through
 * runOnMain.
 */
#include "app/export/proof_gen_job.hpp"

#include <atomic>
#include <vector>

namespace kn {

namespace {

// Incremented before use, so the first started job gets 1 and the 0 of a default-made job matches
// none.
std::atomic<uint64_t> lastIdentity{0};

double secondsBetween(TimePoint start, TimePoint end) { return std::chrono::duration<double>(end - start).count(); }

}  // namespace

ProofGenJob ProofGenJob::started(const Uuid& proofID, TimePoint now) {
    ProofGenJob job;
    job.identity = ++lastIdentity;
    job.proofID = proofID;
    job.startTime = now;
    return job;
}

bool ProofGenJob::isRunning(Status status) {
    return status == Status::starting || status == Status::exportingFonts || status == Status::generatingPDF;
}

bool ProofGenJob::beginFontExport() {
    if (status != Status::generatingPDF) return false;
    status = Status::exportingFonts;
    return true;
}

// Leaves the status at exportingFonts; beginPDFGeneration or fontExportFailed has to follow to
// move the job on.
bool ProofGenJob::endFontExport(TimePoint stepStart, TimePoint now) {
    if (status != Status::exportingFonts) return false;
    fontExportDuration = secondsBetween(stepStart, now);
    return true;
}

bool ProofGenJob::fontExportFailed(bool hasMessageToShow) {
    if (status != Status::exportingFonts) return false;
    status = hasMessageToShow ? Status::showingFailureMessage : Status::completeFailure;
    return true;
}

bool ProofGenJob::failureMessageDismissed() {
    if (status != Status::showingFailureMessage) return false;
    status = Status::completeFailure;
    return true;
}

bool ProofGenJob::beginPDFGeneration() {
    if (status != Status::exportingFonts && status != Status::generatingPDF) return false;
    status = Status::generatingPDF;
    return true;
}

// Also accepts stoppedByUser and overwrites it, so a caller that wants to keep the stopped status
// must not rely on this method alone.
bool ProofGenJob::finish(bool succeeded, TimePoint now) {
    if (status != Status::generatingPDF && status != Status::exportingFonts && status != Status::stoppedByUser) {
        return false;
    }
    status = succeeded ? Status::completedSuccessfully : Status::completeFailure;
    totalDuration = secondsBetween(startTime, now);
    return true;
}

bool ProofGenJob::cancel() {
    if (!task) return false;
    task->request_stop();
    status = Status::stoppedByUser;
    return true;
}

void runOnMain(const MainHop& hop, const std::function<void()>& work) {
    if (hop) {
        hop(work);
    } else {
        work();
    }
}

CurrentProofGenJob& CurrentProofGenJob::shared() {
    // Never deleted, so no destructor runs at exit and late users still find it.
    static CurrentProofGenJob* current = new CurrentProofGenJob();
    return *current;
}

std::optional<ProofGenJob::Status> CurrentProofGenJob::status() const {
    return job_ ? std::optional(job_->status) : std::nullopt;
}

const ProofGenJob& CurrentProofGenJob::start(const Uuid& proofID, TimePoint now) {
    job_ = ProofGenJob::started(proofID, now);
    changed(job_->status);
    return *job_;
}

bool CurrentProofGenJob::update(const std::function<bool(ProofGenJob&)>& change) {
    if (!job_) return false;
    const auto before = job_->status;
    if (!change(*job_)) return false;
    if (job_->status != before) changed(job_->status);
    return true;
}

void CurrentProofGenJob::clear() {
    if (!job_) return;
    job_.reset();
    changed(std::nullopt);
}

bool CurrentProofGenJob::clearIfCurrent(uint64_t identity) {
    if (!job_ || job_->identity != identity) return false;
    clear();
    return true;
}

int CurrentProofGenJob::observe(Observer observer) {
    observers_.emplace(++nextObserver_, std::move(observer));
    return nextObserver_;
}

void CurrentProofGenJob::removeObserver(int id) { observers_.erase(id); }

void CurrentProofGenJob::changed(std::optional<ProofGenJob::Status> status) {
    // A copy: observers may add or remove observers.
    std::vector<Observer> current;
    for (const auto& [id, observer] : observers_) current.push_back(observer);
    // An observer removed during this round is still called from the copy; one added during it
    // first hears of the next change.
    for (const auto& observer : current) observer(status);
}

}  // namespace kn

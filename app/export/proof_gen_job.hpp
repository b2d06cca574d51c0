#pragma once
// One PDF export while it runs and for a short while after it ends, and the application's one
// current export, which every proof window watches. Read and changed on the main queue only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string_view>
#include <utility>

#include "app/coding/raw_value.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

struct ProofGenJob {
    enum class Status {
        starting,
        exportingFonts,
        stoppedByUser,
        generatingPDF,
        completedSuccessfully,
        completeFailure,
        showingFailureMessage
    };

    // Unique within the run: tells a job from a newer one of the same proof.
    uint64_t identity = 0;
    Status status = Status::generatingPDF;
    Uuid proofID;
    // The export's task: requesting a stop is how an export is cancelled.
    std::optional<std::stop_source> task;
    TimePoint startTime;
    std::optional<double> fontExportDuration;  // seconds of the font export step alone
    std::optional<double> totalDuration;       // seconds from startTime to the end of the export

    // A new job in generatingPDF, without task or durations, started now.
    static ProofGenJob started(const Uuid& proofID, TimePoint now);

    // starting, exportingFonts and generatingPDF.
    static bool isRunning(Status status);
    bool isRunning() const { return isRunning(status); }

    // The steps of an export; each changes the job only from the statuses the step follows and
    // says whether it did.
    bool beginFontExport();                                       // generatingPDF → exportingFonts
    bool endFontExport(TimePoint stepStart, TimePoint now);       // sets fontExportDuration
    bool fontExportFailed(bool hasMessageToShow);                 // → showingFailureMessage or completeFailure
    bool failureMessageDismissed();                               // showingFailureMessage → completeFailure
    bool beginPDFGeneration();                                    // exportingFonts or generatingPDF → generatingPDF
    bool finish(bool succeeded, TimePoint now);                   // → completedSuccessfully or completeFailure
    // Requests the task's stop and sets stoppedByUser; without a task nothing changes.
    bool cancel();
};

template <>
struct RawValues<ProofGenJob::Status> {
    using S = ProofGenJob::Status;
    static constexpr std::string_view typeName = "ProofGenJob.Status";
    static constexpr std::array table{std::pair{S::starting, std::string_view("starting")},
                                      std::pair{S::exportingFonts, std::string_view("exportingFonts")},
                                      std::pair{S::stoppedByUser, std::string_view("stoppedByUser")},
                                      std::pair{S::generatingPDF, std::string_view("generatingPDF")},
                                      std::pair{S::completedSuccessfully, std::string_view("completedSuccessfully")},
                                      std::pair{S::completeFailure, std::string_view("completeFailure")},
                                      std::pair{S::showingFailureMessage, std::string_view("showingFailureMessage")}};
};

// Runs a read or change of the current job (or of the document it exports) where they live, the
// main queue, and returns once it has run. An export that runs off the main queue is given one; an
// empty hop runs the work at once on the calling thread.
using MainHop = std::function<void(std::function<void()>)>;
void runOnMain(const MainHop& hop, const std::function<void()>& work);

// The application's current export, shared by all windows.
class CurrentProofGenJob {
public:
    // Called after every change of the job or its status, with the new status (none: no job).
    using Observer = std::function<void(std::optional<ProofGenJob::Status>)>;

    static CurrentProofGenJob& shared();

    const std::optional<ProofGenJob>& job() const { return job_; }
    std::optional<ProofGenJob::Status> status() const;

    // Replaces any current job by a new one for the proof.
    const ProofGenJob& start(const Uuid& proofID, TimePoint now);
    // Changes the current job (nothing without one); the change says whether it changed anything.
    bool update(const std::function<bool(ProofGenJob&)>& change);
    void clear();
    // Clears only while the current job is the one with this identity.
    bool clearIfCurrent(uint64_t identity);

    int observe(Observer observer);
    void removeObserver(int id);

private:
    void changed(std::optional<ProofGenJob::Status> status);
    std::optional<ProofGenJob> job_;
    std::map<int, Observer> observers_;
    int nextObserver_ = 0;
};

}  // namespace kn

#pragma once
// The end of every PDF export: the running mark cleared, the job's final status and duration, the
// exported files recorded in the proof, the action chosen for after an export, the temporary PDFs
// removed and, when the proof engine answered, a summary sent as an analytics signal.
//
// A stopped export stays stopped: it keeps the status stoppedByUser and the proof's last exported
// files, and runs no after-export action; the PDFs it finished stay where they are.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/export/pdf_action.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/preferences/analytics.hpp"
#include "app/rendering/proof_gen_result.hpp"
#include "app/values/removed_glyphs.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

namespace export_completion {

inline constexpr const char* proofGenInProgressKey = "proofGenInProgress";

// The label of the first bound the seconds, rounded to one decimal place, do not exceed: "≤0.25"
// ... "≤240", then ">240"; a value that is not a number gives its plain text.
std::string durationBucketLabel(double seconds);

// One removed-glyph record whose sets are the unions of the records' sets, in first-seen order.
RemovedGlyphs merged(const std::vector<RemovedGlyphs>& records);

// Each result's section errors joined by a line feed, the results' texts by two.
std::string sectionGenerationErrorsText(const std::vector<ProofGenResult>& results);

// The seven summary entries of an export the proof engine answered. elapsed none: no job.
std::map<std::string, std::string> summary(const std::vector<ProofGenResult>& results, std::optional<double> elapsed,
                                           std::optional<double> fontExportDuration, size_t pdfCount);

}  // namespace export_completion

// How an export ended, as its route hands it over.
struct ExportEnd {
    std::vector<ProofGenResult> results;  // empty on the layout-engine route
    bool succeeded = false;
    std::vector<url::Url> exportedFiles;
    std::vector<url::Url> temporaryPDFs;  // empty on the layout-engine route
    std::vector<std::string> failures;    // why the export failed, one line each, for the window
    std::vector<url::Url> keptElsewhere;   // PDFs kept outside an export folder that refused them
    std::vector<std::string> keptElsewhereNotes;  // why and where, one line each
};

// What the completion works with; the defaults are the application's own.
struct ExportCompletionEnvironment {
    Clock* clock = nullptr;  // none: the system clock
    std::optional<PDFActionOption> afterExportAction;  // none: the stored setting
    // Carries out an after-export action with the files (default: pdf_action::perform).
    std::function<void(PDFActionOption, const std::vector<url::Url>&)> desktop;
    // Runs a change of the job or the proof on the main queue (default: at once).
    std::function<void(std::function<void()>)> onMain;
    // Sends a usage signal on the main queue (default: Analytics::send).
    std::function<void(Analytics::EventType, Analytics::Parameters)> sendSignal;
    // The proof's last exported files as they were when the export began, and how to set them.
    std::optional<std::vector<url::Url>> lastExportedFiles;
    std::function<void(const std::vector<url::Url>&)> setLastExportedFiles;
};

// What finishing did, for the caller and for tests.
struct ExportCompletion {
    bool stopped = false;
    std::optional<double> elapsed;  // seconds from the job's start; none without a job
    bool recordedFiles = false;
    bool ranAfterExportAction = false;
    std::optional<std::map<std::string, std::string>> summary;
};

// Finishes the export of the application's current job.
ExportCompletion finishExport(const ExportEnd& end, const ExportCompletionEnvironment& environment);

}  // namespace kn

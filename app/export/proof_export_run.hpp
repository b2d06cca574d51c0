#pragma once
// A PDF export from its start to its end: the running mark set, a new current job, the PDFs made
// by the chosen engine (the application's own, or the proof engine's route), then the export
// completion.
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/export/export_completion.hpp"
#include "app/export/font_export_process.hpp"
#include "app/export/pdf_action.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof_export.hpp"
#include "app/rendering/section_left_out.hpp"

namespace kn {

struct Proof;
class ProofGenerator;

enum class ExportEngine { app, python };

namespace proof_export_run {
// The user default that chooses the application's own engine (absent: it does).
inline constexpr const char* useLayoutEngineExporterKey = "useLayoutEngineExporter";
ExportEngine engineChoice();

// The copy of the document's proof that an export works on: only its active sections, every
// font's information reloaded from its file, each section prepared for the engine and the fonts
// arranged for the export. When the reloaded font information differs from the document's, the
// copy's fonts are written into the document. Prints the fonts in use.
Proof makeExportCopy(Proof& document, ExportEngine engine);
}  // namespace proof_export_run

struct ExportRunOptions {
    std::optional<ExportEngine> engine;         // none: the user default
    std::optional<url::Url> proofDocumentFile;  // names the proof in the headers
    std::optional<url::Url> exportFolder;       // replaces the proof's own export folder
    // Asked for an export folder when the proof has no reachable one (none: the export ends).
    proof_export::FolderChooser chooseExportFolder;
    ExportCompletionEnvironment completion;     // clock, desktop, after-export action
    std::stop_token stop;
    // The export's task: stored in its job when the job is made, so that cancelling the job stops
    // the run (none: the job has no task and cannot be cancelled).
    std::optional<std::stop_source> task;
    // Where the current job is read and changed (none: on the calling thread). A run off the main
    // queue passes the main queue's hop; the completion and the font export process use it too.
    MainHop onMain;
    // With both, a proof with project-style fonts gets their binaries first; an end of that step
    // other than generation ends the export there, without its completion.
    std::optional<FontExportRoutes> fontExportRoutes;
    std::function<FontExportInputs(const Proof&)> divideProjectStyles;
    ProofGenerator* generator = nullptr;  // the proof engine (none: the application's)
};

struct ExportRunOutcome {
    ExportEngine engine = ExportEngine::app;
    std::optional<ProofGenJob::Status> status;
    std::vector<url::Url> exportedFiles;
    // One per exported file; none for a PDF the program cannot count (never shown as 0 pages).
    std::vector<std::optional<int64_t>> pageCounts;
    std::vector<ProofGenResult> results;  // the proof engine's, in order
    std::vector<std::string> leftOut;      // the application's engine: what its PDFs leave out
    std::vector<section_left_out::Note> leftOutFacts;  // the same facts, one a line
    std::vector<std::string> failures;     // why the export failed, one line each
    std::vector<url::Url> keptElsewhere;   // PDFs kept outside the unusable export folder
    std::vector<std::string> keptElsewhereNotes;  // why and where, one line each
    ExportCompletion completion;
};

// Runs the export of the proof on the calling thread and finishes it; the proof's last exported
// files are updated on success. A proof without a reachable export folder or a font in use is
// prepared first (asking for a folder, choosing another default font) and keeps those changes;
// when it cannot be exported the run ends there without a job (no status in the outcome).
ExportRunOutcome runExport(Proof& proof, const ExportRunOptions& options);

}  // namespace kn

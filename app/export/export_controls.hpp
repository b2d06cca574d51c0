#pragma once
// The logic of the export controls of a proof window and of the Export PDF menu command: the
// export button's state, labels and help, the core controls that follow the application's current
// export (cancel, the clear two seconds after this proof's export ended, the count of successful
// exports) and the export destination row. The views only draw what these give.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/export/cannot_generate_reason.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/values/linked_file.hpp"

namespace kn {

// What the export button shows.
struct ExportState {
    enum class Kind {
        exportingAnotherProof,
        idle,
        starting,
        exportingFonts,
        generatingPDF,
        exportJustCompletedSuccessfully,
        exportJustFailed
    };
    Kind kind = Kind::idle;
    bool isCancellable = false;  // exportingAnotherProof only

    static ExportState of(Kind kind) { return {kind, false}; }
    static ExportState exportingAnotherProof(bool cancellable) { return {Kind::exportingAnotherProof, cancellable}; }

    friend bool operator==(const ExportState&, const ExportState&) = default;
};

namespace export_button {
// The case name: "idle", "exportingAnotherProof"...
std::string stateName(const ExportState& state);
// Enabled, exportable, and no export of this proof under way.
bool canStart(const ExportState& state, const std::optional<CannotGenerateReason>& reason, bool isEnabled = true);
// Hovered while the export exports fonts (this proof's, or another's that can be cancelled).
bool showsCancel(const ExportState& state, bool isHovered);
// The opacity of the state label: hidden under the Cancel button.
double labelOpacity(const ExportState& state, bool isHovered);
// "Export a PDF", "Exporting Fonts"...
std::string label(const ExportState& state);
// The help text (tooltip).
std::string help(const ExportState& state, const std::optional<CannotGenerateReason>& reason);
}  // namespace export_button

// The button state for a proof from the application's current job.
ExportState exportStateFor(const std::optional<ProofGenJob>& job, const Uuid& proofID);

// The Export PDF command: a focused proof that can be exported while no export runs.
bool exportPDFCommandEnabled(bool hasFocusedProof, const std::optional<CannotGenerateReason>& reason,
                             const std::optional<ProofGenJob>& job);

// The core controls of one proof window, following the application's current job. Lives on the
// main queue; delayed steps run there.
class CoreControlsModel {
public:
    CoreControlsModel(const Uuid& proofID, CurrentProofGenJob& jobs);
    ~CoreControlsModel();
    CoreControlsModel(const CoreControlsModel&) = delete;
    CoreControlsModel& operator=(const CoreControlsModel&) = delete;

    bool isCurrentJobForThisProof() const;
    ExportState exportState() const;
    // Cancels the current job's task and marks it stopped by the user; nothing without a job or
    // task. Whether it was cancelled.
    bool cancelExport();
    // The number of successful exports of this proof seen since the controls were made.
    int64_t justExportedAProofTicker() const;
    // Called on the main queue with the new count each time it grows.
    void setTickerObserver(std::function<void(int64_t)> observer);

    // How long after this proof's export ended its job is cleared, and after a success is counted.
    static constexpr double clearDelaySeconds = 2.0;
    static constexpr double countDelaySeconds = 0.2;

private:
    struct State;
    std::shared_ptr<State> state_;
    int observer_ = 0;
};

// The export destination row.
namespace exported_proof_controls {
// Some file of the last export still exists.
bool hasExistingExportedFiles(const std::optional<std::vector<url::Url>>& lastExportedFiles);
// The message, then a blank line and the folder's path with the home folder as "~".
std::string helpText(const std::string& message, const std::optional<LinkedFile>& exportFolder);
// A folder gives itself, anything else its parent; a location whose kind cannot be read is given back.
std::optional<url::Url> startFolder(const std::optional<url::Url>& location);
// Where the folder chooser starts: the document's folder; none for an unsaved document.
std::optional<url::Url> openPanelStartFolder(const std::optional<url::Url>& documentFile);
inline constexpr const char* exportFolderMessage = "Choose where to export PDF proofs.";
}  // namespace exported_proof_controls

}  // namespace kn

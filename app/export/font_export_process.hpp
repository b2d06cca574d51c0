#pragma once
// The step of a PDF export that gets a font binary for every project style the proof shows: the
// compile route, the companion export route and the wait for binaries the plug-in writes by
// itself, strictly one after another; then failures are shown, or the binaries go into a copy of
// the proof and generation goes on.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/export/failed_font_export_message.hpp"
#include "app/export/font_exporter.hpp"
#include "app/export/proof_gen_job.hpp"
#include "app/fonts/font_identities.hpp"
#include "app/proof/proof.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

// Shows a failed-export message and returns once the user has closed it.
class FailedFontExportPresenter {
public:
    virtual ~FailedFontExportPresenter() = default;
    virtual void present(const FailedFontExportMessage& message) = 0;
};

// Prints the message's console text and returns at once (until a window shows it).
class PrintingFailedFontExportPresenter final : public FailedFontExportPresenter {
public:
    void present(const FailedFontExportMessage& message) override;
};

namespace failed_font_export {
// The process's presenter; the printing one until another is installed (none puts it back).
FailedFontExportPresenter& presenter();
void setPresenter(std::shared_ptr<FailedFontExportPresenter> presenter);
// Shows the message through the installed presenter.
void showAlert(const FailedFontExportMessage& message);
}  // namespace failed_font_export

struct FontExportInputs {
    std::vector<FontProject::Style> compileStyles;
    std::vector<FontProject::Style> companionExportStyles;
    std::vector<FontProject::Style> liveExportStyles;
    std::vector<ProofFont> projectStyleFonts;  // the proof's fonts with a project style, in proof order
};

using StyleBinaries = std::unordered_map<FontSourceIdentity, url::Url>;

// The routes and the continuation of the process.
struct FontExportRoutes {
    std::function<std::pair<StyleBinaries, std::vector<std::pair<FontProject::Style, std::string>>>(
        const std::vector<FontProject::Style>&)>
        compile;
    std::function<FontExporter::Outcome(const std::vector<FontProject::Style>&)> companionExport;
    // The binary of the style once it exists, none after the timeout (seconds).
    std::function<std::optional<url::Url>(const FontSourceIdentity&, double timeout)> waitForBinary;
    // Generation of the PDFs from the proof with its binaries.
    std::function<void(const Proof&)> generate;
    // Whether a binary the plug-in wrote by itself is older than the project's saved file (a save
    // whose live export never came); such styles are asked of the editor instead (optional).
    std::function<bool(const FontProject::Style&, const url::Url& binary)> liveBinaryIsStale;
    // Why a style awaited from the plug-in got no binary in time: its project is not open, its
    // editor cannot be reached, or the editor did not export it (optional).
    std::function<std::string(const FontProject::Style&, double timeout)> whyNoLiveBinary;
    // Told the working proof once the binaries are in it, before the check that every
    // project-style font has one (optional).
    std::function<void(const Proof&)> binariesApplied;
    std::function<void(const std::vector<ExportResult>&)> copyExportedFonts = copyExportedFontsToDesktopIfAsked;
    // Told the companion results once the export is done with them, on every end (none: kept).
    std::function<void(const std::vector<ExportResult>&)> doneWithExports = removeAnswerFiles;
    Clock* clock = nullptr;  // none: the system clock
    // Where the current job is read and changed (none: on the calling thread).
    MainHop onMain;

    // The user default "copyExportedProofFonts" decides.
    static void copyExportedFontsToDesktopIfAsked(const std::vector<ExportResult>& results);
    // Removes each result's answer text and font binary, the plug-in's files for one request;
    // nothing outside the plug-in exports folder.
    static void removeAnswerFiles(const std::vector<ExportResult>& results);
};

// The proof's project-style fonts and their styles divided among the routes: styles of UFO
// projects are compiled; styles of projects open in an editor with unsaved changes (every open
// one when automatic font updates are off) are exported on request; the rest, also those whose
// project is unknown, are awaited as the plug-in writes them.
FontExportInputs divideProjectStyles(const Proof& proof, const std::function<std::optional<FontProject>(const Uuid&)>& project,
                                     const std::vector<FontProject>& openProjects, bool autoUpdateOff);

enum class FontExportEnd { generation, stopped, failed, missingBinary };

// Runs the process on the calling thread. Job updates go to the current job; the running mark
// "proofGenInProgress" is cleared on every end but generation (whose completion clears it). On a
// failed or missing-binary end, `reasons` (when given) gets one line for each style without a
// font, naming it and saying why.
FontExportEnd runFontExportProcess(const FontExportInputs& inputs, const Proof& proof, const FontExportRoutes& routes,
                                   std::vector<std::string>* reasons = nullptr);

// The editor's wait for a style's live export, in seconds.
inline constexpr double liveExportTimeout = 10.0;

}  // namespace kn

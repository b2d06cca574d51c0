#pragma once
// The application's exporter: the export button and the Export PDF command start a PDF export of
// a proof through it. It ends the text edit in progress, so that the edited value reaches the
// proof, and then runs the export on a thread of its own, never on the main queue: the windows
// stay responsive and can cancel it. Every read and change of the application's current job runs
// on the main queue; the export works on its own copy of the proof, and what it changes in the
// proof (the export folder chosen, the default font, refreshed font information, the last
// exported files) reaches the document as one edit.
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "app/export/pdf_action.hpp"
#include "app/export/proof_export_run.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/binding.hpp"

namespace kn {

// What an export takes from the application beyond its proof. The defaults are the application's.
struct ProofExportServices {
    // The run itself (none: kn::runExport).
    std::function<ExportRunOutcome(Proof&, const ExportRunOptions&)> run;
    // Completes the options of a run on the main queue: the font export routes of the companion
    // link and the compiler (none: a proof's project styles get no binaries).
    std::function<void(ExportRunOptions&)> configure;
};

class ProofExporter {
public:
    ProofExporter(ui::Binding<Proof> proof, std::optional<url::Url> proofDocumentFileURL,
                  PDFActionOption afterPDFExportAction, QWidget* window = nullptr);

    // Main queue: ends the text edit of the window (else the active window), and 0.01 s later reads
    // the proof and starts the export off the main queue. Returns at once.
    void start() const;

    // The services of every export from now on; set once when the application launches.
    static void setServices(ProofExportServices services);
    static ProofExportServices services();

    // Exports whose thread has not ended yet.
    static size_t runningExportCount();
    // Cancels the current export and lets the event loop run until every export has ended or the
    // patience is over; the application does so when it quits, so that no export is cut off while
    // it writes (its temporary file would stay behind).
    static void stopRunningExports(std::chrono::milliseconds patience);
    // Blocks until every export started so far has ended (its thread must not need the caller's
    // thread: the main queue must keep running elsewhere or the runs must not hop to it).
    static void waitForRunningExports();

    // The hop of an export's thread to the main queue: posts the work there and waits for it; on
    // the main thread it runs the work at once.
    static MainHop mainQueueHop();
    // The folder question of an export: the folder chooser on the main queue.
    static proof_export::FolderChoice chooseExportFolder(QWidget* parent);
    // Carries out an after-export action or a click of the PDF button with the PDFs that still
    // exist: shown in the file manager, or opened with the default PDF application. Main queue.
    static void perform(PDFActionOption action, const std::vector<url::Url>& files);

private:
    void runExport() const;

    ui::Binding<Proof> proof_;
    std::optional<url::Url> proofDocumentFileURL_;
    PDFActionOption afterPDFExportAction_;
    QPointer<QWidget> window_;
};

}  // namespace kn

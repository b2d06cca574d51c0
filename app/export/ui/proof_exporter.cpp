#include "app/export/ui/proof_exporter.hpp"

#include <QApplication>
#include <QPointer>
#include <QElapsedTimer>
#include <QThread>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "app/export/export_report.hpp"
#include "app/foundation/console.hpp"
#include "app/runtime/file_chooser.hpp"
#include "app/runtime/workspace.hpp"
#include "platform/native/desktop/desktop_applications.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

std::mutex& servicesLock() {
    static std::mutex lock;
    return lock;
}

ProofExportServices& installedServices() {
    static ProofExportServices services;
    return services;
}

// The exports whose thread runs.
struct RunningExports {
    std::mutex lock;
    std::condition_variable ended;
    size_t count = 0;
};

RunningExports& runningExports() {
    static auto* running = new RunningExports;
    return *running;
}

bool isMainThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// What an export changes in the document's proof, taken from its working copy: the export folder
// (asked for), the fonts (default font, refreshed information) and the last exported files.
struct ExportedChanges {
    std::optional<LinkedFile> exportFolder;
    ProofFontCollection fonts;
    std::optional<std::vector<url::Url>> lastExportedFiles;

    static ExportedChanges of(const Proof& proof) {
        return {proof.settings.exportedFiles.exportFolder, proof.fonts, proof.info.lastExportedFiles};
    }
};

bool fontsDiffer(const ProofFontCollection& a, const ProofFontCollection& b) {
    return !(a == b) || a.fontInfoDiffers(b);
}

// One export: the working copy the run changes on its thread, and what of it reached the document.
struct ExportRun {
    Proof working;
    ExportedChanges applied;
    ui::Binding<Proof> document;

    // Main queue, while the run's thread waits or after it ended: one edit of the document with
    // whatever the run changed since the last one.
    void applyChanges() {
        const auto now = ExportedChanges::of(working);
        const bool folder = now.exportFolder != applied.exportFolder;
        const bool fonts = fontsDiffer(now.fonts, applied.fonts);
        const bool files = now.lastExportedFiles != applied.lastExportedFiles;
        if (!folder && !fonts && !files) return;
        Proof proof = document.get();
        if (folder) proof.settings.exportedFiles.exportFolder = now.exportFolder;
        if (fonts) proof.fonts = now.fonts;
        if (files) proof.info.lastExportedFiles = now.lastExportedFiles;
        applied = now;
        document.set(proof);
    }
};

}  // namespace

ProofExporter::ProofExporter(ui::Binding<Proof> proof, std::optional<url::Url> proofDocumentFileURL,
                             PDFActionOption afterPDFExportAction, QWidget* window)
    : proof_(std::move(proof)),
      proofDocumentFileURL_(std::move(proofDocumentFileURL)),
      afterPDFExportAction_(afterPDFExportAction),
      window_(window) {}

void ProofExporter::setServices(ProofExportServices services) {
    std::lock_guard guard(servicesLock());
    installedServices() = std::move(services);
}

ProofExportServices ProofExporter::services() {
    std::lock_guard guard(servicesLock());
    return installedServices();
}

size_t ProofExporter::runningExportCount() {
    auto& running = runningExports();
    std::lock_guard guard(running.lock);
    return running.count;
}

void ProofExporter::waitForRunningExports() {
    auto& running = runningExports();
    std::unique_lock guard(running.lock);
    running.ended.wait(guard, [&] { return running.count == 0; });
}

void ProofExporter::stopRunningExports(std::chrono::milliseconds patience) {
    if (runningExportCount() == 0) return;
    CurrentProofGenJob::shared().update([](ProofGenJob& job) { return job.cancel(); });
    QElapsedTimer waited;
    waited.start();
    while (runningExportCount() > 0 && waited.elapsed() < patience.count()) {
        // The exports hop to the main queue for their job and document changes.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

MainHop ProofExporter::mainQueueHop() {
    return [](std::function<void()> work) {
        if (isMainThread()) {
            work();
            return;
        }
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        mainQueue().post([work = std::move(work), done] {
            try {
                work();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
        finished.get();
    };
}

proof_export::FolderChoice ProofExporter::chooseExportFolder(QWidget* parent) {
    ui::OpenPanelOptions options;
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.canCreateDirectories = true;
    options.message = "Choose where to export the proof PDF.";
    options.prompt = "Export";
    const auto chosen = ui::runOpenPanel(options, parent);
    if (!chosen) return {};
    if (chosen->empty()) return {.confirmed = true, .folder = std::nullopt};
    return {.confirmed = true, .folder = chosen->front()};
}

void ProofExporter::perform(PDFActionOption action, const std::vector<url::Url>& files) {
    switch (action) {
        case PDFActionOption::doNothing: return;
        case PDFActionOption::revealInFinder: ui::revealInFileManager(files); return;
        case PDFActionOption::openInPreview:
        case PDFActionOption::openInDefaultPDFApp:
            // The files come from a document: they go to the PDF application only, never to an
            // opener that would pick an application by their own types.
            ui::openFiles(files, desktop::defaultApplication("application/pdf"));
            return;
    }
}

void ProofExporter::start() const {
    QWidget* window = window_ ? window_->window() : QApplication::activeWindow();
    if (window) {
        // Editing ends as the focus leaves a text (a field commits what it holds); the keyboard then
        // comes back where it was: a window that keeps no focus leaves the keys going nowhere.
        // Other controls have nothing to commit and keep the focus.
        QPointer<QWidget> focus = window->focusWidget();
        if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled)) {
            focus->clearFocus();
            if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
        }
    }
    const ProofExporter self = *this;
    mainQueue().postAfter(std::chrono::milliseconds(10), [self] { self.runExport(); });
}

void ProofExporter::runExport() const {
    auto run = std::make_shared<ExportRun>();
    run->working = proof_.get();
    run->applied = ExportedChanges::of(run->working);
    run->document = proof_;

    const MainHop hop = mainQueueHop();
    std::stop_source task;
    ExportRunOptions options;
    options.proofDocumentFile = proofDocumentFileURL_;
    options.stop = task.get_token();
    options.task = task;
    options.onMain = hop;
    QPointer<QWidget> window = window_;
    options.chooseExportFolder = [hop, window] {
        proof_export::FolderChoice choice;
        hop([&] { choice = chooseExportFolder(window ? window->window() : nullptr); });
        return choice;
    };
    options.completion.afterExportAction = afterPDFExportAction_;
    options.completion.desktop = [hop](PDFActionOption action, const std::vector<url::Url>& files) {
        hop([&] { perform(action, files); });
    };
    // Called on the main queue by the completion: the files join the run's other changes in one edit.
    options.completion.setLastExportedFiles = [run](const std::vector<url::Url>& files) {
        run->working.info.lastExportedFiles = files;
        run->applyChanges();
    };
    const auto services = ProofExporter::services();
    if (services.configure) services.configure(options);
    auto runner = services.run ? services.run : [](Proof& proof, const ExportRunOptions& given) { return kn::runExport(proof, given); };

    auto& running = runningExports();
    {
        std::lock_guard guard(running.lock);
        ++running.count;
    }
    static bool stopsOnQuit = false;
    if (!stopsOnQuit && qApp) {
        stopsOnQuit = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { stopRunningExports(std::chrono::seconds(10)); });
    }
    // The window's word on the last export stays until this one has ended.
    const Uuid proofID = run->working.id;
    ExportReports::shared().dismiss(proofID);
    std::thread([run, options = std::move(options), runner = std::move(runner), hop, proofID] {
        std::optional<ExportReport> report;
        try {
            report = ExportReport::of(runner(run->working, options));
        } catch (const std::exception& error) {
            console::printLine(std::string("The export failed: ") + error.what());
            report = ExportReport{ExportReport::Kind::failed, std::string("Export failed: ") + error.what(),
                                  {std::string("The export failed: ") + error.what()}, {}};
        }
        try {
            hop([run, proofID, report = std::move(report)]() mutable {
                run->applyChanges();
                ExportReports::shared().end(proofID, std::move(report));
            });
        } catch (const std::exception&) {
        }
        auto& ended = runningExports();
        std::lock_guard guard(ended.lock);
        --ended.count;
        ended.ended.notify_all();
    }).detach();
}

}  // namespace kn

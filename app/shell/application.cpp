#include "app/shell/application.hpp"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <system_error>

#include "app/export/font_export_routes.hpp"
#include "app/export/ui/failed_font_export_alert.hpp"
#include "app/export/ui/proof_exporter.hpp"
#include "app/fonts/proof_font_manager.hpp"
#include "app/foundation/console.hpp"
#include "app/preferences/ui/auxiliary_window.hpp"
#include "app/projects/file_system_monitor.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/proof.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/proof_document.hpp"
#include "app/shell/quit_signals.hpp"
#include "app/shell/single_instance.hpp"
#include "app/shell/start_window.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::shell {

namespace {

Application* currentApplication = nullptr;

Application::StartWindowOpener& startWindowOpener() {
    static Application::StartWindowOpener opener;
    return opener;
}

bool isProofFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == std::string(".") + Proof::fileExtension;
}

std::vector<std::filesystem::path> absolutePaths(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> paths;
    for (const auto& file : files) {
        std::error_code error;
        auto path = std::filesystem::absolute(file, error);
        paths.push_back(error ? file : path.lexically_normal());
    }
    return paths;
}

// The files given, sorted into proofs and other files; a file that is not there is left out
// (and said so).
struct SortedFiles {
    std::vector<std::filesystem::path> proofs;
    std::vector<url::Url> others;
};

SortedFiles sortedFiles(const std::vector<std::filesystem::path>& files) {
    SortedFiles sorted;
    for (const auto& file : files) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) {
            console::printLine("No file at " + file.string());
            continue;
        }
        if (isProofFile(file)) {
            sorted.proofs.push_back(file);
        } else {
            sorted.others.push_back(file);
        }
    }
    return sorted;
}

}  // namespace

Application::Application(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    if (options_.socket.empty()) options_.socket = SingleInstance::socketPath();
    documents_ = new DocumentController(this);
    connect(documents_, &DocumentController::quitRequested, this, [this] { quit(); });
    documents_->setProofFontManager([self = QPointer<Application>(this)]() -> std::shared_ptr<ProofFontManager> {
        return self && self->delegate_ ? self->delegate_->proofFontManager() : nullptr;
    });
    currentApplication = this;
    start_window::install(*this);
    ui::setQuitHandler([self = QPointer<Application>(this)] {
        if (self) self->quit();
    });
}

Application::~Application() {
    if (currentApplication == this) currentApplication = nullptr;
    // Its folder watchers stop before the queue they report to goes.
    if (fileMonitor_ && &ExternalFileMonitor::shared() == fileMonitor_.get()) ExternalFileMonitor::setShared(nullptr);
}

Application* Application::current() { return currentApplication; }

DocumentController& Application::documents() { return *documents_; }

Application::Start Application::launch(const std::vector<std::filesystem::path>& arguments) {
    const auto files = absolutePaths(arguments);
    if (!hasMainQueue()) ui::QtMainQueue::install();
    instance_ = new SingleInstance(options_.socket, this);
    const auto role = instance_->start();
    if (role == SingleInstance::Role::secondary && !files.empty()) {
        // The running copy opens what it can; what it will not open is said here, where this
        // start was asked for it, and this start ends at once.
        std::vector<instance_message::Refusal> refused;
        if (!instance_->forward(files, 5000, &refused)) {
            console::printLine("The running copy of the application did not answer: nothing was opened.");
            start_ = Start::notForwarded;
            return start_;
        }
        for (const auto& each : refused) console::printLine("Cannot open " + each.path.string() + ": " + each.reason + ".");
        start_ = refused.size() < files.size() ? Start::forwarded : Start::notForwarded;
        if (start_ == Start::notForwarded) console::printLine("Nothing was opened.");
        return start_;
    }

    auto services = options_.services;
    services.isAnotherInstanceRunning = [role] { return role == SingleInstance::Role::secondary; };
    services.refuseStart = [this](const Alert& alert) {
        // The running copy comes forward: on a desktop where every launcher click starts the
        // program, that is the answer to this start, which ends at once. Only a copy that does
        // not answer leaves this start the alert.
        if (instance_->forward({})) {
            handedOver_ = true;
            return;
        }
        QApplication::setQuitOnLastWindowClosed(false);
        ui::Alerts::open(nullptr, alert, [this](const std::string&) { terminate(0); });
    };
    if (!services.confirm) {
        services.confirm = [](const Alert& alert) { return ui::Alerts::run(QApplication::activeWindow(), alert) == alert.buttons.front(); };
    }
    delegate_ = std::make_unique<AppDelegate>(std::move(services));
    if (!delegate_->willFinishLaunching()) {
        start_ = handedOver_ ? Start::forwarded : Start::refused;
        return start_;
    }

    QApplication::setQuitOnLastWindowClosed(false);
    documents_->installAsShared();
    // The proofs given are read off the main thread while the launch goes on; their windows come
    // once it is done, from the event loop.
    const SortedFiles given = sortedFiles(files);
    if (!given.proofs.empty()) documents_->openDocuments(given.proofs);
    connect(instance_, &SingleInstance::openRequested, this, [this](const std::vector<std::filesystem::path>& files) {
        if (files.empty()) {
            bringForward();
        } else {
            openFiles(files);
        }
    });
    if (options_.handleSignals) {
        signals_ = new QuitSignals(this);
        connect(signals_, &QuitSignals::quitRequested, this, [this] { quitWithoutQuestions(); });
    }
    // The files that open proofs use are watched on disk from launch on; the monitor is in place
    // before the proof font manager, which takes its events, is made.
    fileMonitor_ = FileSystemExternalFileMonitor::create(ui::QtMainQueue::shared(), ThreadPool::shared());
    ExternalFileMonitor::setShared(fileMonitor_);
    delegate_->didFinishLaunching();
    installExportServices();
    if (!given.others.empty()) {
        delegate_->openURLs(given.others);
    } else if (given.proofs.empty()) {
        // Nothing to open (no files, or none of them there): a start never leaves no window.
        showStartWindow();
    }
    start_ = Start::running;
    return start_;
}

// Exports show their failed font exports in an alert and get the binaries of project styles
// from the companion link, the compiler and the application's proof font manager.
void Application::installExportServices() {
    failed_font_export_alert::install();
    QPointer<Application> self(this);
    ProofExporter::setServices({.run = {}, .configure = [self](ExportRunOptions& options) {
                                    FontExportServices services;
                                    services.mainQueue = &mainQueue();
                                    services.projects = &FontProjectManager::shared();
                                    services.fonts = self && self->delegate_ ? self->delegate_->proofFontManager() : nullptr;
                                    installFontExportRoutes(options, services);
                                }});
    // A Glyphs style whose live export stays older than its saved project is asked of its editor.
    if (const auto fonts = delegate_ ? delegate_->proofFontManager() : nullptr) {
        FontExportServices services;
        services.mainQueue = &mainQueue();
        services.projects = &FontProjectManager::shared();
        fonts->setEditorExport(editorExportOfLiveStyles(services));
    }
}

void Application::openFiles(const std::vector<std::filesystem::path>& files) {
    const SortedFiles sorted = sortedFiles(files);
    // Proofs are read off the main thread; their windows follow as each is read.
    if (!sorted.proofs.empty()) documents_->openDocuments(sorted.proofs);
    if (!sorted.others.empty() && delegate_) delegate_->openURLs(sorted.others);
}

void Application::bringForward() {
    if (ProofDocument* front = documents_->frontDocument()) {
        if (QWidget* window = documents_->windowOf(front)) {
            window->show();
            window->raise();
            window->activateWindow();
            return;
        }
    }
    showStartWindow();
}

void Application::showStartWindow() {
    if (const auto& opener = startWindowOpener()) {
        opener(*this);
    } else {
        documents_->newDocument();
    }
}

void Application::setStartWindowOpener(StartWindowOpener opener) { startWindowOpener() = std::move(opener); }

bool Application::quit() {
    if (quit_) return true;
    if (!documents_->closeAll()) return false;
    terminate(0);
    return true;
}

void Application::quitWithoutQuestions() {
    if (quit_) return;
    documents_->closeAllWithoutQuestions();
    terminate(0);
}

void Application::terminate(int status) {
    if (quit_) return;
    quit_ = true;
    if (delegate_) delegate_->willTerminate();
    if (instance_ && instance_->role() == SingleInstance::Role::primary) delete instance_.data();
    if (options_.exit) options_.exit(status);
}

}  // namespace kn::shell

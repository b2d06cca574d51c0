#pragma once
// The running application as `kerniva FILES` starts it: one copy per user (a later start hands its
// files over), the launch steps, the files it was given (proofs each in a window, other files
// into one new proof), and the quit (every document with its save question, then the quit steps).
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/app_delegate.hpp"

namespace kn {
class ExternalFileMonitor;
}

namespace kn::shell {

class DocumentController;
class QuitSignals;
class SingleInstance;

class Application : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The socket of the running copy (SingleInstance::socketPath()).
        std::filesystem::path socket;
        // Ends the event loop with the status; nothing when empty (a driver ends it itself).
        std::function<void(int status)> exit;
        // Quit on SIGINT and SIGTERM.
        bool handleSignals = true;
        AppDelegate::Services services;
    };
    enum class Start {
        running,    // this copy runs
        forwarded,     // the files went to the running copy, or it came forward; this start ends with 0
        notForwarded,  // the running copy opened none of the files or did not answer; this start ends with 1
        refused,       // another copy runs and does not answer; the alert is shown, then this start ends
    };

    explicit Application(Options options, QObject* parent = nullptr);
    ~Application() override;

    // The application that runs in this process, if any.
    static Application* current();

    Start launch(const std::vector<std::filesystem::path>& files);
    Start start() const { return start_; }

    // Proofs open in their windows (an open one comes forward), other files make one new proof.
    void openFiles(const std::vector<std::filesystem::path>& files);
    // What a later start without files asks for: the front window, else the start window.
    void bringForward();
    // The start window; until it exists, a new untitled proof. Replaceable by the start window.
    void showStartWindow();
    using StartWindowOpener = std::function<void(Application&)>;
    static void setStartWindowOpener(StartWindowOpener opener);

    // The Quit command: each document with its save question; false when one was cancelled.
    bool quit();
    // A quit without questions (a signal).
    void quitWithoutQuestions();
    bool hasQuit() const { return quit_; }

    DocumentController& documents();
    AppDelegate& delegate() { return *delegate_; }

private:
    void terminate(int status);
    void installExportServices();

    Options options_;
    std::unique_ptr<AppDelegate> delegate_;
    QPointer<DocumentController> documents_;
    QPointer<SingleInstance> instance_;
    QPointer<QuitSignals> signals_;
    // The monitor of the files that open proofs use, installed as the shared one while this runs.
    std::shared_ptr<ExternalFileMonitor> fileMonitor_;
    Start start_ = Start::running;
    // A later start without files whose running copy came forward: it ends at once.
    bool handedOver_ = false;
    bool quit_ = false;
};

}  // namespace kn::shell

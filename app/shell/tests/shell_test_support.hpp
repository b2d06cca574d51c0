#pragma once
// A user of their own for the shell's tests: home, data, state and settings folders, a fake-clock
// main queue, the standard user defaults, and alerts answered from a queue (else by their first
// button).
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/fonts/proof_font_manager.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/runtime/alerts.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "app/shell/application.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"
#include "tests/support/test_support.hpp"

namespace kn::shell {

namespace fs = std::filesystem;

struct DocumentsHome {
    test::TemporaryFolder home;
    test::ScopedEnvironment homeVariable{"HOME", home.path().string()};
    test::ScopedEnvironment data{"XDG_DATA_HOME", (home / "data").string()};
    test::ScopedEnvironment state{"XDG_STATE_HOME", (home / "state").string()};
    test::ScopedEnvironment config{"XDG_CONFIG_HOME", (home / "config").string()};
    FakeClock clock;
    ui::QtMainQueue queue{clock};
    ScopedMainQueue installed{queue};
    std::deque<std::string> answers;
    std::vector<Alert> alerts;

    DocumentsHome() {
        fs::create_directories(home / "data");
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
        // Proof windows reach the process's font project manager, which outlives every test: made
        // on the application's queue, its folder watchers never post to a test's queue once that
        // test is over.
        {
            ScopedMainQueue applicationQueue(ui::QtMainQueue::shared());
            (void)FontProjectManager::shared();
        }
        ui::Alerts::setHook([this](const std::shared_ptr<ui::PendingAlert>& alert) {
            alerts.push_back(alert->alert());
            if (!answers.empty()) {
                const std::string answer = answers.front();
                answers.pop_front();
                alert->answer(answer);
            } else {
                alert->answer(alert->buttons().front());
            }
        });
    }
    ~DocumentsHome() {
        ui::Alerts::setHook(nullptr);
        UserDefaults::setStandard(nullptr);
        // Windows closed during the test go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    fs::path proofFile(const std::string& name, const std::string& sectionName = "Saved") {
        Proof proof;
        proof.sections.items.front().name = sectionName;
        const fs::path file = home / (name + ".knproof");
        proof_document::write(proof, file);
        return file;
    }
};

// An application of the test's user: its socket in the home, no signal handling, a font project
// manager of its own made on first use, no plug-in updates or font refresh, and exits counted. The
// font loads that its proof windows start end on the test's queue before the test is over.
struct TestApplicationParts {
    FontProjectDirectory directory;
    std::unique_ptr<FontProjectManager> projects;
    std::weak_ptr<ProofFontManager> fonts;
    ui::QtMainQueue* queue = nullptr;
    int exits = 0;

    ~TestApplicationParts() {
        QElapsedTimer timer;
        timer.start();
        for (auto manager = fonts.lock(); manager && manager->pendingLoadCount() > 0 && timer.elapsed() < 5000;) {
            queue->runUntilIdle();
            QThread::msleep(5);
        }
    }

    Application::Options options(DocumentsHome& home) {
        Application::Options options;
        options.socket = home.home / "runtime" / "instance";
        options.handleSignals = false;
        options.services.useBuildNumberOfBundle = false;
        options.services.fontProjectManager = [this, &home]() -> FontProjectManager& {
            if (!projects) {
                projects = std::make_unique<FontProjectManager>(
                    home.queue, directory, FontProjectManager::Options{.observeTerminations = false, .watchNewProjects = false});
            }
            return *projects;
        };
        queue = &home.queue;
        options.services.makeProofFontManager = [this] {
            auto manager = ProofFontManager::make(ThreadPool::shared());
            fonts = manager;
            return manager;
        };
        options.services.updateInstalledPlugins = [] { return std::vector<FontEditor>{}; };
        options.services.refreshInstalledFonts = [] {};
        options.exit = [this](int) { ++exits; };
        return options;
    }
};

// Runs the queue until the controller has made the window of every file it reads off the main
// thread (at most 20 s, as a bound for a stuck test, not a measure).
inline void untilOpened(DocumentController& controller, ui::QtMainQueue& queue) {
    QElapsedTimer timer;
    timer.start();
    while (controller.pendingOpenCount() > 0 && timer.elapsed() < 20000) {
        queue.runUntilIdle();
        QCoreApplication::processEvents();
        if (controller.pendingOpenCount() > 0) QThread::msleep(1);
    }
}

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace kn::shell

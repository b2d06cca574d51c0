#pragma once
// A user of their own for the shell's tests: home, data, state and settings folders, a fake-clock
// main queue, the standard user defaults, and alerts answered from a queue (else by their first
// button).
#include <QApplication>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/alerts.hpp"
#include "app/controls/qt_main_queue.hpp"
#include "app/shell/proof_document.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"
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

inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace kn::shell

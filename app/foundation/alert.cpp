/*
 * Keeps one presenter for the whole process behind a mutex. It is looked up when an alert is
 * delivered, not when showAlert is called, so a queued alert goes to the presenter installed by
 * then.
 */
#include "app/foundation/alert.hpp"

#include <memory>
#include <mutex>

#include "app/foundation/console.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

std::mutex presenterMutex;
AlertPresenter& installedPresenter() {
    static AlertPresenter presenter;
    return presenter;
}

void present(const Alert& alert) {
    AlertPresenter presenter;
    {
        std::lock_guard lock(presenterMutex);
        presenter = installedPresenter();
    }
    // Called on a copy with the lock released, so a presenter may itself call setAlertPresenter
    // without a deadlock.
    if (presenter) {
        presenter(alert);
    } else {
        console::printLine(alert.message + ": " + alert.informativeText);
    }
}

}  // namespace

void setAlertPresenter(AlertPresenter presenter) {
    std::lock_guard lock(presenterMutex);
    installedPresenter() = std::move(presenter);
}

void showAlert(Alert alert) {
    if (hasMainQueue()) {
        mainQueue().post([alert = std::move(alert)] { present(alert); });
    } else {
        present(alert);
    }
}

void showAlert(std::string message, std::string informativeText, AlertStyle style) {
    showAlert(Alert{std::move(message), std::move(informativeText), style, {}});
}

}  // namespace kn

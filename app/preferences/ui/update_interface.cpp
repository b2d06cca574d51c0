/*
 * Turns what the updater reports into alerts on the active window and connects the shared updater
 * to them. The alerts are built by functions that touch no window; the driver's methods open them
 * and act on the chosen button. sharedAppUpdater() is the way in: it installs the driver before it
 * starts the schedule, and the change signal is built on top of it.
 */
#include "app/preferences/ui/update_interface.hpp"

#include <QApplication>
#include <QGuiApplication>

#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/runtime/alerts.hpp"
#include "platform/native/desktop/handoff.hpp"

namespace kn::ui {

namespace update_alerts {

std::optional<std::string> downloadPage(const UpdateItem& item) { return item.downloadURL ? item.downloadURL : item.notesURL; }

Alert updateFound(const UpdateItem& item) {
    Alert alert;
    alert.message = "A new version of " + appName() + " is available!";
    alert.informativeText = item.version + " (" + item.buildVersion + ")";
    if (item.title && !item.title->empty()) alert.informativeText += "\n" + *item.title;
    alert.style = AlertStyle::informational;
    if (downloadPage(item)) alert.buttons.push_back(downloadButton);
    alert.buttons.push_back(remindMeLaterButton);
    return alert;
}

Alert upToDate() {
    // The space belongs to the version, so that without one the sentence does not get two spaces
    // in a row.
    const std::string version = appVersion() ? " " + *appVersion() : "";
    return {"You\u2019re up to date!", appName() + version + " is currently the newest version available.",
            AlertStyle::informational, {}};
}

Alert updateError() {
    return {"Update Error!", "An error occurred in retrieving update information. Please try again later.",
            AlertStyle::warning, {}};
}

}  // namespace update_alerts

void StandardUserDriver::showUpdateFound(const UpdateItem& item, const UpdateState&) {
    // The answer comes after this call has returned, so the page is captured by value and not
    // through the item.
    Alerts::open(QApplication::activeWindow(), update_alerts::updateFound(item), [page = update_alerts::downloadPage(item)](
                                                                                    const std::string& button) {
        if (button != update_alerts::downloadButton || !page) return;
        std::string problem;
        if (!desktop::openURL(*page, &problem)) console::printLine("The download page could not be opened: " + problem);
    });
}

void StandardUserDriver::showUpdateNotFound() { Alerts::open(QApplication::activeWindow(), update_alerts::upToDate()); }

// The reason is left out of the alert; Updater::finishCheck has already printed it to the console.
void StandardUserDriver::showUpdaterError(const std::string&) {
    Alerts::open(QApplication::activeWindow(), update_alerts::updateError());
}

bool StandardUserDriver::applicationHasImmediateFocus() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// The driver is installed once, in the static's initializer, while start() runs at every call: a
// call made before the main queue exists schedules nothing, and a later one makes up for it.
AppUpdater& sharedAppUpdater() {
    static AppUpdater& updater = []() -> AppUpdater& {
        AppUpdater& shared = AppUpdater::shared();
        shared.updaterController().setUserDriver(std::make_shared<StandardUserDriver>());
        return shared;
    }();
    // The schedule waits for a main queue, which the application installs as it launches.
    updater.updaterController().updater().start();
    return updater;
}

AppUpdaterChanges::AppUpdaterChanges(AppUpdater& updater, QObject* parent) : Observable(parent), updater_(updater) {
    observation_ = updater_.observe([this] { notifyChanged(); });
}

// The observer captures this object, so it has to be removed here; the updater must therefore
// outlive the object.
AppUpdaterChanges::~AppUpdaterChanges() { updater_.removeObserver(observation_); }

AppUpdaterChanges& sharedAppUpdaterChanges() {
    static auto* changes = new AppUpdaterChanges(sharedAppUpdater());  // kept for the run, as the updater
    return *changes;
}

}  // namespace kn::ui

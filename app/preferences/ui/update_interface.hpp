#pragma once
// The updater's side in the windows: the standard user interface (the alerts of a check that the
// user started; nothing is ever downloaded or installed, an update is only offered as a link for
// the browser), the shared updater with that interface installed, and the change signal through
// which views and commands follow an updater.
#include <memory>

#include "app/foundation/alert.hpp"
#include "app/preferences/app_updater.hpp"
#include "app/runtime/observable.hpp"

namespace kn::ui {

namespace update_alerts {
// "A new version of Kerniva is available!", "<version> (<build>)" and the title on a line of its
// own; "Download…" while the update names a web page, and "Remind Me Later".
Alert updateFound(const UpdateItem& item);
// The page that "Download…" opens: the download page, else the release notes; none without either.
std::optional<std::string> downloadPage(const UpdateItem& item);
// "You’re up to date!", "Kerniva <short version> is currently the newest version available."
Alert upToDate();
// "Update Error!", "An error occurred in retrieving update information. Please try again later."
Alert updateError();
inline constexpr const char* downloadButton = "Download…";
inline constexpr const char* remindMeLaterButton = "Remind Me Later";
}  // namespace update_alerts

// Shows the alerts on the active window, without waiting for the answer.
class StandardUserDriver final : public UserDriver {
public:
    void showUpdateFound(const UpdateItem& item, const UpdateState& state) override;
    void showUpdateNotFound() override;
    void showUpdaterError(const std::string& reason) override;
    // The application is the active one.
    bool applicationHasImmediateFocus() const override;
};

// AppUpdater::shared() with the standard user interface installed (on first use).
AppUpdater& sharedAppUpdater();

// Announces every change of the updater's published values.
class AppUpdaterChanges : public Observable {
    Q_OBJECT
public:
    explicit AppUpdaterChanges(AppUpdater& updater, QObject* parent = nullptr);
    ~AppUpdaterChanges() override;
    AppUpdater& updater() const { return updater_; }

private:
    AppUpdater& updater_;
    int observation_;
};

// The changes of the shared updater, for the menu command.
AppUpdaterChanges& sharedAppUpdaterChanges();

}  // namespace kn::ui

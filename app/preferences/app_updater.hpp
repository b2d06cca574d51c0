#pragma once
// The application's one updater: it owns the updater controller (started at once) and its two
// delegates, and publishes to the interface whether a check may start now and which update the
// last check found. The delegates change availableUpdate only from a task on the main queue, after
// their callback has returned; the observation of the updater alone changes canCheckForUpdates.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/preferences/app_update_info.hpp"
#include "app/preferences/updater_controller.hpp"

namespace kn {

class AppUpdater;

// Hears what a check found and hands it to the updater on the main queue.
class MyUpdaterDelegate final : public UpdaterDelegate {
public:
    explicit MyUpdaterDelegate(AppUpdater& owner) : owner_(owner) {}
    void didFindValidUpdate(const UpdateItem& item) override;
    void didNotFindUpdate(const std::string& reason) override;

private:
    AppUpdater& owner_;
};

// Asks for gentle reminders: a scheduled check's update is shown in a window only while the
// application has the focus; the version label's notice stands in for it otherwise.
class MyUpdaterUserDriverDelegate final : public UserDriverDelegate {
public:
    explicit MyUpdaterUserDriverDelegate(AppUpdater& owner) : owner_(owner) {}

    // Filled by AppUpdater; no callback reads them.
    UserDriver* userDriver = nullptr;
    UpdaterController* updaterController = nullptr;

    bool supportsGentleScheduledUpdateReminders() override { return true; }
    bool standardShouldHandleShowingScheduledUpdate(const UpdateItem& item, bool immediateFocus) override;
    void standardWillHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& item, const UpdateState& state) override;

private:
    AppUpdater& owner_;
};

class AppUpdater {
public:
    // The application's updater, made on first use.
    static AppUpdater& shared();

    // An updater over the environment (tests); the application's own is shared().
    explicit AppUpdater(UpdaterEnvironment environment = {});
    ~AppUpdater();
    AppUpdater(const AppUpdater&) = delete;
    AppUpdater& operator=(const AppUpdater&) = delete;

    UpdaterController& updaterController() { return *updaterController_; }
    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    const std::optional<AppUpdateInfo>& availableUpdate() const { return availableUpdate_; }
    // An update is known and it is not the running version.
    bool updateIsAvailable() const;

    // Observers hear every change of either value (on the main queue); the id is for removal.
    int observe(std::function<void()> observer);
    void removeObserver(int id);

    // Written only by the delegates' tasks.
    void setAvailableUpdate(std::optional<AppUpdateInfo> update);
    // Runs the job on the main queue later, while this updater lives.
    void onMainQueue(std::function<void(AppUpdater&)> job);

private:
    void setCanCheckForUpdates(bool value);
    void notify();

    // The delegates outlive the controller that calls them.
    std::unique_ptr<MyUpdaterDelegate> customUpdaterDelegate_;
    std::unique_ptr<MyUpdaterUserDriverDelegate> customUserDriverDelegate_;
    std::unique_ptr<UpdaterController> updaterController_;
    bool canCheckForUpdates_ = false;
    std::optional<AppUpdateInfo> availableUpdate_;
    Executor* mainQueue_ = nullptr;
    ApplicationInformation running_;
    std::map<int, std::function<void()>> observers_;
    int nextObserver_ = 1;
    int canCheckObservation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kn

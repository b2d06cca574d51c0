#pragma once
// The application's update checker: an updater that reads the update feed off the main queue and
// reports what it found to its delegates, and the controller that owns it together with the
// standard user interface (the alerts of a check the user started).
//
// Three kinds of check: the user-initiated check (its result is shown: the update, "up to date" or
// an error), the silent update-information probe (only the delegate hears of it) and the scheduled
// check, at most once a day (the user default "lastUpdateCheck"), first a minute after the updater
// starts and so never on the launch path. Without a feed address no check of any kind starts and
// nothing is read. A check can start only while none runs; a check that fails ends like any other.
// Everything but the reading runs on the main queue.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/application_information.hpp"
#include "app/foundation/date_helpers.hpp"
#include "app/preferences/update_feed.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

class Executor;

// What the updater reports of a check.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    virtual void didFindValidUpdate(const UpdateItem& item) = 0;
    // The reason: none found, or why the feed could not be read.
    virtual void didNotFindUpdate(const std::string& reason) = 0;
};

// The state of an update that the standard user interface is about to show.
struct UpdateState {
    // 0: not downloaded (nothing ever is).
    int stage = 0;
    bool userInitiated = false;
};

// What the standard user interface asks of the application.
class UserDriverDelegate {
public:
    virtual ~UserDriverDelegate() = default;
    virtual bool supportsGentleScheduledUpdateReminders() { return false; }
    // Whether the standard interface shows a scheduled check's update itself.
    virtual bool standardShouldHandleShowingScheduledUpdate(const UpdateItem&, bool /*immediateFocus*/) { return true; }
    virtual void standardWillHandleShowingUpdate(bool /*handleShowingUpdate*/, const UpdateItem&, const UpdateState&) {}
    virtual void standardWillFinishUpdateSession() {}
    virtual void standardUserDriverDidShowModalAlert() {}
};

// The standard user interface: the windows layer shows these (alerts), tests record them.
class UserDriver {
public:
    virtual ~UserDriver() = default;
    virtual void showUpdateFound(const UpdateItem& item, const UpdateState& state) = 0;
    virtual void showUpdateNotFound() = 0;
    virtual void showUpdaterError(const std::string& reason) = 0;
    // Whether the application is the one the user works in now.
    virtual bool applicationHasImmediateFocus() const = 0;
};

// What the updater uses; every member left empty takes the application's own.
struct UpdaterEnvironment {
    std::shared_ptr<update_feed::Reader> reader;        // update_feed::standardReader()
    Executor* mainQueue = nullptr;                      // kn::mainQueue()
    Executor* background = nullptr;                     // ThreadPool::shared()
    UserDefaults* defaults = nullptr;                   // UserDefaults::standard() at each use
    std::function<Date()> now;                          // Date::now()
    std::optional<ApplicationInformation> running;      // the running application
    std::optional<std::optional<std::string>> systemVersion;  // update_feed::systemVersion()
};

class Updater {
public:
    static constexpr const char* lastUpdateCheckKey = "lastUpdateCheck";
    // A scheduled check is due a day after the last check; the first look is a minute after the
    // start, then every hour.
    static constexpr double scheduledCheckInterval = 24 * 60 * 60;
    static constexpr Duration firstScheduledLook = seconds(60);
    static constexpr Duration scheduledLookInterval = seconds(60 * 60);

    enum class CheckKind { userInitiated, probe, scheduled };

    Updater(UpdaterEnvironment environment, UpdaterDelegate* delegate, UserDriver* driver, UserDriverDelegate* driverDelegate);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Starts the schedule of checks (again: nothing); the first look comes a minute after a feed
    // address is known.
    void start();
    // True while a feed address is set and no check runs.
    bool canCheckForUpdates() const;
    // Hears canCheckForUpdates at once and at every change; the id is for removal.
    int observeCanCheckForUpdates(std::function<void(bool)> observer);
    void removeObserver(int id);

    // The silent probe: the delegate hears of an update or of none; nothing is shown.
    void checkForUpdateInformation();
    // The check that the user started: the result is shown by the user driver.
    void checkForUpdates();
    // A scheduled check now, if one is due.
    void checkIfDue();

    bool isChecking() const { return checking_; }
    const ApplicationInformation& running() const { return running_; }

private:
    void startCheck(CheckKind kind);
    void finishCheck(CheckKind kind, const update_feed::Response& response);
    void report(CheckKind kind, const std::optional<UpdateItem>& update, const std::optional<std::string>& problem);
    void ensureSchedule();
    void scheduleLook(Duration delay);
    void setChecking(bool checking);
    void announce();
    UserDefaults& defaults() const;
    Executor& mainQueue() const;

    UpdaterEnvironment environment_;
    ApplicationInformation running_;
    std::optional<std::string> systemVersion_;
    UpdaterDelegate* delegate_;
    UserDriver* driver_;
    UserDriverDelegate* driverDelegate_;
    bool checking_ = false;
    bool started_ = false;
    bool scheduled_ = false;
    std::optional<bool> announced_;
    std::map<int, std::function<void(bool)>> observers_;
    int nextObserver_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    UserDefaults::Observation feedObservation_;
};

// Owns the updater and the standard user interface, and starts the updater when asked to.
class UpdaterController {
public:
    UpdaterController(bool startingUpdater, UpdaterEnvironment environment, UpdaterDelegate* updaterDelegate,
                      UserDriverDelegate* userDriverDelegate);

    Updater& updater() { return *updater_; }
    // The standard user interface; until one is installed, nothing is shown.
    UserDriver& userDriver();
    void setUserDriver(std::shared_ptr<UserDriver> driver);
    // The user-initiated check (the "Check for Updates…" action).
    void checkForUpdates() { updater_->checkForUpdates(); }

private:
    // Hands the user interface's calls to whichever driver is installed.
    class DriverRelay;
    std::shared_ptr<DriverRelay> userDriver_;
    std::unique_ptr<Updater> updater_;
};

}  // namespace kn

/*
 * Runs update checks one at a time and hands each result to the delegates and the user driver. A
 * check goes from startCheck() to a background read, then back on the main queue through
 * finishCheck() and report(); the schedule joins the same path through checkIfDue(). The checking
 * flag and the feed address together decide whether a check may start, and announce() tells
 * observers when that changes. A relay stands between the updater and the driver, so a driver can
 * be installed later.
 */
#include "app/preferences/updater_controller.hpp"

#include <exception>
#include <utility>

#include "app/foundation/console.hpp"
#include "app/foundation/user_defaults_extensions.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

namespace {

ApplicationInformation runningApplicationInformation() {
    ApplicationInformation running;
    running.appName = appName();
    running.appVersion = appVersion();
    running.appVersionNumber = appVersionNumber();
    running.buildVersion = buildVersion();
    running.buildNumber = buildNumber();
    return running;
}

}  // namespace

// running_ and systemVersion_ read environment_, which is declared before them and so already
// filled. The delegates and the driver are kept as plain pointers, so they must be non-null and
// outlive the updater.
Updater::Updater(UpdaterEnvironment environment, UpdaterDelegate* delegate, UserDriver* driver,
                 UserDriverDelegate* driverDelegate)
    : environment_(std::move(environment)),
      running_(environment_.running ? *environment_.running : runningApplicationInformation()),
      systemVersion_(environment_.systemVersion ? *environment_.systemVersion : update_feed::systemVersion()),
      delegate_(delegate),
      driver_(driver),
      driverDelegate_(driverDelegate) {
    if (!environment_.reader) environment_.reader = update_feed::standardReader();
    if (!environment_.now) environment_.now = [] { return Date::now(); };
    // A feed address set or removed while the application runs changes whether checks can start.
    feedObservation_ = defaults().observe(update_feed::feedURLKey, [this](const std::string&, const auto&) {
        // The flag belongs to the updater, so once the updater is gone lock() fails and the posted
        // call does nothing.
        std::weak_ptr<bool> alive = alive_;
        if (!environment_.mainQueue && !hasMainQueue()) return;
        mainQueue().post([this, alive] {
            if (alive.lock()) announce();
        });
    });
}

Updater::~Updater() { *alive_ = false; }

UserDefaults& Updater::defaults() const {
    return environment_.defaults ? *environment_.defaults : UserDefaults::standard();
}

Executor& Updater::mainQueue() const { return environment_.mainQueue ? *environment_.mainQueue : kn::mainQueue(); }

void Updater::start() {
    started_ = true;
    ensureSchedule();
}

void Updater::ensureSchedule() {
    // The looks begin once there is a feed to look at and a main queue to run them (a tool without
    // an event loop has no schedule).
    if (!started_ || scheduled_ || (!environment_.mainQueue && !hasMainQueue())) return;
    if (!update_feed::address(defaults())) return;
    // Set once and never cleared, so repeated calls from announce() cannot start a second chain of
    // looks.
    scheduled_ = true;
    scheduleLook(firstScheduledLook);
}

bool Updater::canCheckForUpdates() const { return !checking_ && update_feed::address(defaults()).has_value(); }

int Updater::observeCanCheckForUpdates(std::function<void(bool)> observer) {
    const int id = nextObserver_++;
    observer(canCheckForUpdates());
    observers_.emplace(id, std::move(observer));
    return id;
}

void Updater::removeObserver(int id) { observers_.erase(id); }

void Updater::announce() {
    ensureSchedule();
    const bool value = canCheckForUpdates();
    if (announced_ == value) return;
    announced_ = value;
    // The loop runs over a copy, because an observer may add or remove observers while it is
    // called; one removed in the middle still hears this round.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers) observer(value);
}

void Updater::setChecking(bool checking) {
    checking_ = checking;
    announce();
}

void Updater::checkForUpdateInformation() { startCheck(CheckKind::probe); }

void Updater::checkForUpdates() { startCheck(CheckKind::userInitiated); }

void Updater::checkIfDue() {
    if (!canCheckForUpdates()) return;
    // With the last check at 1000 s, a look at 50000 s returns (49000 < 86400) and one at 90000 s
    // starts a check; without a stored time the check starts at once.
    const auto last = user_defaults::optionalDouble(defaults(), lastUpdateCheckKey);
    const double now = environment_.now().unixTime();
    // A last check "in the future" (the clock was set back) does not hold the next one off.
    if (last && now >= *last && now - *last < scheduledCheckInterval) return;
    startCheck(CheckKind::scheduled);
}

void Updater::scheduleLook(Duration delay) {
    std::weak_ptr<bool> alive = alive_;
    mainQueue().postAfter(delay, [this, alive] {
        if (!alive.lock()) return;
        checkIfDue();
        // Each look posts the next, also when no check was due or the address is gone, so the
        // chain ends only with the updater.
        scheduleLook(scheduledLookInterval);
    });
}

void Updater::startCheck(CheckKind kind) {
    if (!canCheckForUpdates() || (!environment_.mainQueue && !hasMainQueue())) return;
    const std::string address = *update_feed::address(defaults());
    setChecking(true);
    Executor& background = environment_.background ? *environment_.background : ThreadPool::shared();
    std::weak_ptr<bool> alive = alive_;
    // The background part uses only its captured copies and leaves the updater's members alone,
    // since the updater may be destroyed meanwhile; the main queue must outlive the read.
    background.post([this, alive, kind, address, reader = environment_.reader, main = &mainQueue()] {
        update_feed::Response response;
        // An exception that escaped here would keep finishCheck() from being called, and checking_
        // would stay true.
        try {
            response = reader->read(address);
        } catch (const std::exception& error) {
            response = {std::nullopt, error.what()};
        } catch (...) {
            response = {std::nullopt, "The feed could not be read."};
        }
        main->post([this, alive, kind, response = std::move(response)] {
            if (alive.lock()) finishCheck(kind, response);
        });
    });
}

void Updater::finishCheck(CheckKind kind, const update_feed::Response& response) {
    std::optional<UpdateItem> update;
    std::optional<std::string> problem;
    if (!response.body) {
        problem = response.problem;
    } else {
        try {
            update = update_feed::chooseUpdate(update_feed::parse(*response.body, systemVersion_), running_);
        } catch (const std::exception& error) {
            problem = error.what();
        }
    }
    // A failed check counts too, so the schedule waits a day before the next try, while a probe
    // does not put the scheduled check off.
    if (kind != CheckKind::probe) defaults().setDouble(lastUpdateCheckKey, environment_.now().unixTime());
    if (problem) console::printLine("Update check failed: " + *problem);
    // The check has ended, whatever it found: another may start.
    setChecking(false);
    // Comes after the flag is cleared, so a delegate may start another check from within its call.
    report(kind, update, problem);
}

void Updater::report(CheckKind kind, const std::optional<UpdateItem>& update, const std::optional<std::string>& problem) {
    if (!update) {
        delegate_->didNotFindUpdate(problem.value_or("No update is newer than the running version."));
        if (kind != CheckKind::userInitiated) return;
        if (problem) {
            driver_->showUpdaterError(*problem);
        } else {
            driver_->showUpdateNotFound();
        }
        driverDelegate_->standardUserDriverDidShowModalAlert();
        return;
    }
    delegate_->didFindValidUpdate(*update);
    if (kind == CheckKind::probe) return;
    const UpdateState state{0, kind == CheckKind::userInitiated};
    bool show = true;
    if (kind == CheckKind::scheduled && driverDelegate_->supportsGentleScheduledUpdateReminders()) {
        show = driverDelegate_->standardShouldHandleShowingScheduledUpdate(*update, driver_->applicationHasImmediateFocus());
    }
    // The delegate hears this also when show is false, which is its cue that the update is left to
    // it.
    driverDelegate_->standardWillHandleShowingUpdate(show, *update, state);
    if (show) {
        driver_->showUpdateFound(*update, state);
        driverDelegate_->standardUserDriverDidShowModalAlert();
    }
    driverDelegate_->standardWillFinishUpdateSession();
}

// --- The controller.

class UpdaterController::DriverRelay final : public UserDriver {
public:
    std::shared_ptr<UserDriver> driver;

    void showUpdateFound(const UpdateItem& item, const UpdateState& state) override {
        if (driver) driver->showUpdateFound(item, state);
    }
    void showUpdateNotFound() override {
        if (driver) driver->showUpdateNotFound();
    }
    void showUpdaterError(const std::string& reason) override {
        if (driver) driver->showUpdaterError(reason);
    }
    bool applicationHasImmediateFocus() const override { return driver && driver->applicationHasImmediateFocus(); }
};

// userDriver_ is declared before updater_, so it is built first and destroyed last; the updater
// holds a plain pointer to it.
UpdaterController::UpdaterController(bool startingUpdater, UpdaterEnvironment environment,
                                     UpdaterDelegate* updaterDelegate, UserDriverDelegate* userDriverDelegate)
    : userDriver_(std::make_shared<DriverRelay>()),
      updater_(std::make_unique<Updater>(std::move(environment), updaterDelegate, userDriver_.get(), userDriverDelegate)) {
    if (startingUpdater) updater_->start();
}

UserDriver& UpdaterController::userDriver() { return *userDriver_; }

void UpdaterController::setUserDriver(std::shared_ptr<UserDriver> driver) { userDriver_->driver = std::move(driver); }

}  // namespace kn

/*
 * Turns the updater's callbacks into two observable values, the known update and whether a check
 * may start. A delegate copies the reported item and hands a task to onMainQueue; that task calls
 * setAvailableUpdate, which notifies the observers only on a real change. The ability to check
 * arrives by a separate observation, registered in the constructor and removed in the destructor.
 * The running version is read once, at construction, and updateIsAvailable compares against it.
 */
#include "app/preferences/app_updater.hpp"

#include <utility>
#include <vector>

#include "app/foundation/console.hpp"
#include "platform/native/tasks/executor.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn {

namespace {

std::string describeUpdate(const UpdateItem& item) { return item.version + " (" + item.buildVersion + ")"; }

}  // namespace

void MyUpdaterDelegate::didFindValidUpdate(const UpdateItem& item) {
    console::printLine("Found a valid update: " + describeUpdate(item));
    // The facts are copied out now because the item is only borrowed for the callback, while the
    // task may run after it has returned.
    owner_.onMainQueue([info = AppUpdateInfo(item)](AppUpdater& updater) { updater.setAvailableUpdate(info); });
}

void MyUpdaterDelegate::didNotFindUpdate(const std::string&) {
    owner_.onMainQueue([](AppUpdater& updater) { updater.setAvailableUpdate(std::nullopt); });
}

bool MyUpdaterUserDriverDelegate::standardShouldHandleShowingScheduledUpdate(const UpdateItem&, bool immediateFocus) {
    console::printLine(std::string("Should show the scheduled update itself: immediate focus ") +
                       (immediateFocus ? "true" : "false"));
    return immediateFocus;
}

void MyUpdaterUserDriverDelegate::standardWillHandleShowingUpdate(bool handleShowingUpdate, const UpdateItem& item,
                                                                  const UpdateState& state) {
    console::printLine(std::string("Will handle showing the update: ") + (handleShowingUpdate ? "true" : "false") +
                       ", stage " + std::to_string(state.stage) + ", user initiated " +
                       (state.userInitiated ? "true" : "false"));
    // Published whichever side shows the update, so the value is set even when handleShowingUpdate
    // is false. If didFindValidUpdate has already published equal facts, setAvailableUpdate
    // notifies nobody again.
    owner_.onMainQueue([info = AppUpdateInfo(item)](AppUpdater& updater) { updater.setAvailableUpdate(info); });
}

AppUpdater& AppUpdater::shared() {
    static AppUpdater* updater = new AppUpdater();  // kept to the end of the process
    return *updater;
}

// The delegates must exist before the controller takes their raw pointers, and the queue pointer
// is read before the environment is moved into the controller.
AppUpdater::AppUpdater(UpdaterEnvironment environment) : mainQueue_(environment.mainQueue) {
    customUserDriverDelegate_ = std::make_unique<MyUpdaterUserDriverDelegate>(*this);
    customUpdaterDelegate_ = std::make_unique<MyUpdaterDelegate>(*this);
    updaterController_ = std::make_unique<UpdaterController>(true, std::move(environment), customUpdaterDelegate_.get(),
                                                             customUserDriverDelegate_.get());
    customUserDriverDelegate_->userDriver = &updaterController_->userDriver();
    customUserDriverDelegate_->updaterController = updaterController_.get();
    running_ = updaterController_->updater().running();
    canCheckObservation_ =
        updaterController_->updater().observeCanCheckForUpdates([this](bool value) { setCanCheckForUpdates(value); });
}

AppUpdater::~AppUpdater() { updaterController_->updater().removeObserver(canCheckObservation_); }

bool AppUpdater::updateIsAvailable() const { return availableUpdate_ && !availableUpdate_->isRunningVersion(running_); }

int AppUpdater::observe(std::function<void()> observer) {
    const int id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void AppUpdater::removeObserver(int id) { observers_.erase(id); }

void AppUpdater::notify() {
    // An observer may remove others as it runs (a view that closes another): each is looked up again
    // just before its call, so that a removed one is not called.
    std::vector<int> ids;
    ids.reserve(observers_.size());
    for (const auto& entry : observers_) ids.push_back(entry.first);
    for (const int id : ids) {
        const auto found = observers_.find(id);
        if (found == observers_.end()) continue;
        // A copy, because an observer that removes itself would otherwise destroy the function
        // while it runs.
        const auto observer = found->second;
        observer();
    }
}

void AppUpdater::setAvailableUpdate(std::optional<AppUpdateInfo> update) {
    if (availableUpdate_ == update) return;
    availableUpdate_ = std::move(update);
    notify();
}

void AppUpdater::setCanCheckForUpdates(bool value) {
    if (canCheckForUpdates_ == value) return;
    canCheckForUpdates_ = value;
    notify();
}

void AppUpdater::onMainQueue(std::function<void(AppUpdater&)> job) {
    // With neither a queue of its own nor a main queue there is nothing to post to, so the job
    // runs at once on the calling thread.
    if (!mainQueue_ && !hasMainQueue()) {
        job(*this);
        return;
    }
    Executor& queue = mainQueue_ ? *mainQueue_ : mainQueue();
    // The task holds only a weak pointer: once the updater and its alive_ are gone, the lock fails
    // and the job is dropped without touching this.
    std::weak_ptr<bool> alive = alive_;
    queue.post([this, alive, job = std::move(job)] {
        if (alive.lock()) job(*this);
    });
}

}  // namespace kn

#pragma once
// The main queue of the application: jobs run on the Qt main thread's event loop. On the system
// clock delays are timers; on a FakeClock the delayed jobs wait until the test advances the clock
// through advance().
#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>

#include "platform/native/tasks/delayed_jobs.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::ui {

class QtMainQueue final : public kn::Executor {
public:
    explicit QtMainQueue(Clock& clock = systemClock());
    ~QtMainQueue() override;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    // Thread-safe.
    void post(Job job) override;
    void postAfter(Duration delay, Job job) override;
    Clock& clock() override { return clock_; }

    // With a FakeClock: moves the clock forward to each due delayed job in turn and runs the jobs
    // that are ready, then to now + duration. On the system clock it only runs ready jobs.
    void advance(Duration duration);
    // Runs the jobs posted so far (and those they post) without moving the clock.
    void runUntilIdle();
    // Delayed jobs waiting on a FakeClock.
    size_t pendingDelayedCount() const;

    // The application's queue on the system clock, installed as kn::mainQueue() by install().
    static QtMainQueue& shared();
    static void install();

private:
    bool isFake() const;
    void postDue();

    Clock& clock_;
    QPointer<QObject> receiver_;
    mutable std::mutex mutex_;
    DelayedJobs delayed_;
};

}  // namespace kn::ui

#pragma once
// A deterministic main loop for tests. Jobs run only when the test drives the loop, on the test's
// thread; delayed jobs fall due on a FakeClock, so a 0.2 s delay is tested without sleeping.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/native/tasks/delayed_jobs.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class FakeClockLoop final : public Executor {
public:
    explicit FakeClockLoop(FakeClock& clock) : clock_(clock) {}
    ~FakeClockLoop() override;

    // Thread-safe: jobs may be posted from any thread; they run when the loop is driven.
    void post(Job job) override;
    void postAfter(Duration delay, Job job) override;
    Clock& clock() override { return clock_; }

    // Runs every job that is ready, including jobs posted by those jobs, without moving the clock.
    // Returns the number of jobs run.
    size_t runUntilIdle();
    // Moves the clock forward step by step to each due delayed job within the duration, running the
    // ready jobs at each step, and finally to now + duration.
    void advance(Duration duration);
    // Runs ready jobs, waiting in real time (at most `timeout`) for jobs posted by other threads,
    // until the condition holds. Returns the condition's last value.
    bool runUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The number of jobs waiting: ready ones and delayed ones.
    size_t pendingCount() const;

private:
    bool runOne();

    FakeClock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Job> ready_;
    DelayedJobs delayed_;
};

}  // namespace kn

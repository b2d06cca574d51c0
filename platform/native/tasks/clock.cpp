/*
 * Blocks threads until a deadline or a stop request, either in real time or on a time moved by
 * hand. The fake clock uses one condition variable in both directions: sleepers wait on it for the
 * time to move, and waitForSleepers() waits on it for sleepers to arrive. Each change to the time
 * or the sleeper count therefore notifies all waiters.
 */
#include "platform/native/tasks/clock.hpp"

namespace kn {

bool SystemClock::sleepUntil(TimePoint deadline, std::stop_token token) {
    std::mutex mutex;
    std::condition_variable_any wake;
    // The mutex is local and nothing notifies the condition, so only the deadline or the token
    // ends the wait.
    std::unique_lock lock(mutex);
    // wait_until with a stop token returns early (with the predicate's value) when a stop is requested.
    wake.wait_until(lock, token, deadline, [] { return false; });
    return !token.stop_requested();
}

SystemClock& systemClock() {
    static SystemClock clock;
    return clock;
}

TimePoint FakeClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool FakeClock::sleepUntil(TimePoint deadline, std::stop_token token) {
    std::unique_lock lock(mutex_);
    ++sleepers_;
    changed_.notify_all();
    bool reached = changed_.wait(lock, token, [&] { return now_ >= deadline; });
    --sleepers_;
    changed_.notify_all();
    return reached && !token.stop_requested();
}

void FakeClock::advance(Duration duration) {
    {
        std::lock_guard lock(mutex_);
        if (duration > Duration::zero()) now_ += duration;
    }
    changed_.notify_all();
}

size_t FakeClock::sleeperCount() const {
    std::lock_guard lock(mutex_);
    return sleepers_;
}

bool FakeClock::waitForSleepers(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return sleepers_ >= count; });
}

}  // namespace kn

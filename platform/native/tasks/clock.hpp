#pragma once
// Time sources. Code that waits or schedules takes a Clock so that tests can run it against a
// FakeClock, whose time moves only when the test advances it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stop_token>

namespace kn {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// Seconds as a Duration: seconds(0.2).
constexpr Duration seconds(double value) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Blocks the calling thread until the clock reaches the deadline (true) or a stop is requested
    // through the token (false).
    virtual bool sleepUntil(TimePoint deadline, std::stop_token token) = 0;
};

// The steady clock of the system.
class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    bool sleepUntil(TimePoint deadline, std::stop_token token) override;
};

// The process's system clock.
SystemClock& systemClock();

// A clock that stands still until advance() moves it. Threads sleeping on it wake when the time
// passes their deadline. Thread-safe.
class FakeClock final : public Clock {
public:
    FakeClock() = default;
    TimePoint now() const override;
    bool sleepUntil(TimePoint deadline, std::stop_token token) override;

    // Moves the time forward and wakes the sleepers whose deadline has come.
    void advance(Duration duration);
    // The number of threads sleeping on the clock now.
    size_t sleeperCount() const;
    // Blocks (in real time, at most `timeout`) until at least `count` threads sleep on the clock;
    // false on time-out. Lets a test advance the clock only once a sleeper is really waiting.
    bool waitForSleepers(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    TimePoint now_{};
    size_t sleepers_ = 0;
};

}  // namespace kn

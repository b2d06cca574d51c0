/*
 * Runs queued jobs on whichever thread drives the loop, and moves the fake clock only in
 * advance(). Posting appends under the lock and signals posted_; runOne() puts the delayed jobs
 * now due behind the ready ones and runs the first. The other driving methods are built on it.
 */
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn {

FakeClockLoop::~FakeClockLoop() {
    // Dropping a job that never ran can post another (an owner it kept alive stops and posts its
    // last delivery): the jobs are dropped outside the lock until none are left.
    for (;;) {
        std::deque<Job> ready;
        DelayedJobs delayed;
        {
            std::lock_guard lock(mutex_);
            if (ready_.empty() && delayed_.empty()) return;
            ready.swap(ready_);
            std::swap(delayed, delayed_);
        }
    }
}

void FakeClockLoop::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(job));
    }
    posted_.notify_all();
}

void FakeClockLoop::postAfter(Duration delay, Job job) {
    {
        std::lock_guard lock(mutex_);
        delayed_.add(clock_.now(), delay, std::move(job));
    }
    posted_.notify_all();
}

bool FakeClockLoop::runOne() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        // Delayed jobs that have fallen due join the ready ones.
        delayed_.moveDue(clock_.now(), ready_);
        if (ready_.empty()) return false;
        job = std::move(ready_.front());
        ready_.pop_front();
    }
    // Runs outside the lock: a job may post to this loop, which locks the same mutex.
    job();
    return true;
}

size_t FakeClockLoop::runUntilIdle() {
    size_t count = 0;
    while (runOne()) ++count;
    return count;
}

void FakeClockLoop::advance(Duration duration) {
    const TimePoint end = clock_.now() + std::max(duration, Duration::zero());
    runUntilIdle();
    for (;;) {
        TimePoint next;
        {
            std::lock_guard lock(mutex_);
            if (delayed_.empty() || delayed_.nextDue() > end) break;
            // Read again each round, because the jobs just run may have added others due before
            // the end.
            next = delayed_.nextDue();
        }
        if (next > clock_.now()) clock_.advance(next - clock_.now());
        runUntilIdle();
    }
    if (end > clock_.now()) clock_.advance(end - clock_.now());
    runUntilIdle();
}

bool FakeClockLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runUntilIdle();
        if (condition()) return true;
        std::unique_lock lock(mutex_);
        // A job posted since runUntilIdle() has already signalled, so waiting now would miss it.
        if (!ready_.empty()) continue;
        // A wake-up without a job does no harm: the loop goes round and tests the condition again.
        if (posted_.wait_until(lock, deadline) == std::cv_status::timeout && ready_.empty()) {
            lock.unlock();
            runUntilIdle();
            return condition();
        }
    }
}

size_t FakeClockLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return ready_.size() + delayed_.size();
}

}  // namespace kn

#pragma once
// A fixed set of worker threads that run posted jobs, and delayed jobs on a timer thread. The
// threads start with the first job posted: a pool that is never given one costs no threads.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/native/tasks/delayed_jobs.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class ThreadPool final : public Executor {
public:
    // threadCount 0 means one thread per processor core.
    explicit ThreadPool(size_t threadCount = 0);
    // Runs the jobs already posted (delayed jobs not yet due are dropped), then joins the threads.
    ~ThreadPool() override;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void post(Job job) override;
    void postAfter(Duration delay, Job job) override;
    Clock& clock() override { return systemClock(); }

    size_t threadCount() const { return threadCount_; }

    // The process-wide pool for background work, made on first use.
    static ThreadPool& shared();

private:
    void work();
    void time();
    // Starts the threads unless they run; the caller holds mutex_.
    void startLocked();

    std::mutex mutex_;
    std::condition_variable jobAvailable_;
    std::condition_variable timerChanged_;
    std::deque<Job> jobs_;
    DelayedJobs delayed_;
    bool stopping_ = false;
    size_t threadCount_;
    bool started_ = false;
    std::vector<std::thread> workers_;
    std::thread timer_;
};

}  // namespace kn

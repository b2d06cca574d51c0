#pragma once
// Worker threads that run posted jobs, at most a fixed number, and delayed jobs on a timer thread.
// A worker starts when a job is posted and no waiting worker is left to take it (one still running
// its job does not count), the timer with the first delayed job: a pool that is given one job at a
// time runs few threads, and a pool that is never given a job costs none.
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

    // The most threads that run jobs at once.
    size_t threadCount() const { return threadCount_; }

    // The process-wide pool for background work, made on first use.
    static ThreadPool& shared();

private:
    void work();
    void time();
    // Starts workers while queued jobs outnumber the waiting ones; the caller holds mutex_.
    void addWorkersLocked();

    std::mutex mutex_;
    std::condition_variable jobAvailable_;
    std::condition_variable timerChanged_;
    std::deque<Job> jobs_;
    DelayedJobs delayed_;
    bool stopping_ = false;
    size_t threadCount_;
    size_t waiting_ = 0;  // workers waiting for a job
    std::vector<std::thread> workers_;
    std::thread timer_;
};

}  // namespace kn

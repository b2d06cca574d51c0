#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

ThreadPool::ThreadPool(size_t threadCount)
    : threadCount_(threadCount == 0 ? std::max(1u, std::thread::hardware_concurrency()) : threadCount) {}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobAvailable_.notify_all();
    timerChanged_.notify_all();
    if (timer_.joinable()) timer_.join();
    for (auto& worker : workers_) worker.join();
}

void ThreadPool::addWorkersLocked() {
    // A worker that was woken counts as waiting until it takes its job, so that jobs posted one
    // after another each find a worker of their own.
    while (!stopping_ && waiting_ < jobs_.size() && workers_.size() < threadCount_) {
        workers_.emplace_back([this] { work(); });
        ++waiting_;  // it waits for mutex_, which the caller holds, before it looks for work
    }
}

void ThreadPool::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        addWorkersLocked();
    }
    jobAvailable_.notify_one();
}

void ThreadPool::postAfter(Duration delay, Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!timer_.joinable()) timer_ = std::thread([this] { time(); });
        delayed_.add(clock().now(), delay, std::move(job));
    }
    timerChanged_.notify_all();
}

void ThreadPool::work() {
    bool ran = false;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (ran) ++waiting_;
            jobAvailable_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            --waiting_;
            if (jobs_.empty()) return;  // stopping, and nothing is left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        ran = true;
    }
}

void ThreadPool::time() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (delayed_.empty()) {
            timerChanged_.wait(lock);
            continue;
        }
        TimePoint due = delayed_.nextDue();
        TimePoint now = clock().now();
        if (now < due) {
            timerChanged_.wait_until(lock, due);
            continue;
        }
        delayed_.moveDue(now, jobs_);
        addWorkersLocked();
        jobAvailable_.notify_all();
    }
}

ThreadPool& ThreadPool::shared() {
    // Never destroyed: jobs may still be running while static objects are torn down at exit.
    static ThreadPool* pool = new ThreadPool();
    return *pool;
}

}  // namespace kn

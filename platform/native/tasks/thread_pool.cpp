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

void ThreadPool::startLocked() {
    if (started_) return;
    started_ = true;
    // The threads wait for mutex_, which the caller holds, before they look for work.
    workers_.reserve(threadCount_);
    for (size_t i = 0; i < threadCount_; ++i) workers_.emplace_back([this] { work(); });
    timer_ = std::thread([this] { time(); });
}

void ThreadPool::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        startLocked();
        jobs_.push_back(std::move(job));
    }
    jobAvailable_.notify_one();
}

void ThreadPool::postAfter(Duration delay, Job job) {
    {
        std::lock_guard lock(mutex_);
        startLocked();
        delayed_.add(clock().now(), delay, std::move(job));
    }
    timerChanged_.notify_all();
}

void ThreadPool::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            jobAvailable_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing is left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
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
        jobAvailable_.notify_all();
    }
}

ThreadPool& ThreadPool::shared() {
    // Never destroyed: jobs may still be running while static objects are torn down at exit.
    static ThreadPool* pool = new ThreadPool();
    return *pool;
}

}  // namespace kn

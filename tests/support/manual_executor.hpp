#pragma once
// Background work that runs only when the test says so, on the test's thread, on a fake clock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/native/tasks/clock.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn::test {

class ManualExecutor final : public Executor {
public:
    void post(Job job) override { jobs.push_back(std::move(job)); }
    void postAfter(Duration, Job job) override { jobs.push_back(std::move(job)); }
    Clock& clock() override { return clock_; }
    size_t size() const { return jobs.size(); }
    // Runs the first `count` jobs waiting, jobs they post included (all by default).
    void run(size_t count = SIZE_MAX) {
        for (size_t i = 0; i < count && !jobs.empty(); ++i) {
            Job job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
    }
    void runAll() { run(); }
    // Takes the waiting jobs out, to be run later.
    std::deque<Job> take() { return std::exchange(jobs, {}); }

    // The jobs waiting, first posted first.
    std::deque<Job> jobs;

private:
    FakeClock clock_;
};

}  // namespace kn::test

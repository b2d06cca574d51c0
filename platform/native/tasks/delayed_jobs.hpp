#pragma once
// Jobs that wait for a time: they fall due in the order of their due times and, at equal times, in
// the order they were added. Not synchronised: the executor that owns it guards it with its lock.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "platform/native/tasks/executor.hpp"

namespace kn {

class DelayedJobs {
public:
    // Adds a job due `delay` after `now`; a negative delay counts as none.
    void add(TimePoint now, Duration delay, Job job) {
        jobs_.emplace(std::make_pair(now + std::max(delay, Duration::zero()), sequence_++), std::move(job));
    }

    bool empty() const { return jobs_.empty(); }
    size_t size() const { return jobs_.size(); }
    // The earliest due time. Only when not empty.
    TimePoint nextDue() const { return jobs_.begin()->first.first; }

    // Moves the jobs due at `now` to the end of `ready`, in due order.
    void moveDue(TimePoint now, std::deque<Job>& ready) {
        while (!jobs_.empty() && nextDue() <= now) {
            ready.push_back(std::move(jobs_.begin()->second));
            jobs_.erase(jobs_.begin());
        }
    }

private:
    std::multimap<std::pair<TimePoint, uint64_t>, Job> jobs_;
    uint64_t sequence_ = 0;
};

}  // namespace kn

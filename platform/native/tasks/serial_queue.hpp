#pragma once
// A serial queue in place of an actor: jobs run one at a time, in the order they were posted, on a
// target executor (the shared thread pool unless another is given). State that only the queue's
// jobs touch needs no lock.
#include <deque>
#include <memory>
#include <mutex>

#include "platform/native/tasks/executor.hpp"

namespace kn {

class SerialQueue final : public Executor {
public:
    // The target must outlive the jobs posted to the queue.
    explicit SerialQueue(Executor& target);
    SerialQueue();
    // Jobs still waiting keep the queue's state alive and run after the queue object is gone.
    ~SerialQueue() override = default;

    void post(Job job) override;
    void postAfter(Duration delay, Job job) override;
    Clock& clock() override;

    // Runs the job on the calling thread as the queue's next job and returns when it has run: at
    // once when the queue is idle, else after the jobs posted before it. Jobs posted meanwhile
    // wait for it. Not from one of the queue's own jobs, which would wait for itself.
    void runSynchronously(const Job& job);

    // Whether the calling thread is running a job of this queue now.
    bool isCurrent() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kn

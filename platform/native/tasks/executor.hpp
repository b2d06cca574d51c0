#pragma once
// Where work runs: an executor takes jobs and runs each exactly once, later, on its own thread(s).
#include <functional>

#include "platform/native/tasks/clock.hpp"

namespace kn {

using Job = std::function<void()>;

class Executor {
public:
    virtual ~Executor() = default;
    // Runs the job soon. Jobs posted from one thread run in the order they were posted on serial
    // executors (the main queue, serial queues).
    virtual void post(Job job) = 0;
    // Runs the job once the delay has passed on the executor's clock.
    virtual void postAfter(Duration delay, Job job) = 0;
    // The clock by which postAfter measures delays.
    virtual Clock& clock() = 0;
};

}  // namespace kn

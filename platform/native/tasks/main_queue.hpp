#pragma once
// The main queue: where main-actor code runs. The application installs the Qt event loop here;
// tests install a FakeClockLoop.
#include "platform/native/tasks/executor.hpp"

namespace kn {

// The installed main queue. Throws std::logic_error when none is installed.
Executor& mainQueue();
// Whether a main queue is installed.
bool hasMainQueue();
// Installs the main queue (nullptr removes it). The executor must outlive its installation.
void setMainQueue(Executor* executor);

// Installs a main queue for the lifetime of a scope and restores the previous one afterwards.
class ScopedMainQueue {
public:
    explicit ScopedMainQueue(Executor& executor);
    ~ScopedMainQueue();
    ScopedMainQueue(const ScopedMainQueue&) = delete;
    ScopedMainQueue& operator=(const ScopedMainQueue&) = delete;

private:
    Executor* previous_;
};

}  // namespace kn

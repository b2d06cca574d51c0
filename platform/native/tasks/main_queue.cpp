/*
 * Keeps one process-wide pointer to an executor it does not own, atomic so that any thread may
 * read it. Each scope puts back the pointer it replaced, so scopes must end in reverse order.
 */
#include "platform/native/tasks/main_queue.hpp"

#include <atomic>
#include <stdexcept>

namespace kn {

namespace {
std::atomic<Executor*> installed{nullptr};
}

Executor& mainQueue() {
    Executor* executor = installed.load();
    if (!executor) throw std::logic_error("no main queue is installed");
    return *executor;
}

bool hasMainQueue() { return installed.load() != nullptr; }

void setMainQueue(Executor* executor) { installed.store(executor); }

ScopedMainQueue::ScopedMainQueue(Executor& executor) : previous_(installed.exchange(&executor)) {}

ScopedMainQueue::~ScopedMainQueue() { installed.store(previous_); }

}  // namespace kn

#pragma once
// AsyncSemaphore: a counting semaphore for tasks. A task that finds no free permit waits without
// holding a thread (or, in the blocking form, on its own thread), and waiters are served strictly
// in the order in which they began to wait. A waiter whose task is cancelled leaves the queue with
// CancellationError; whichever comes first, the cancellation or a signal() handing it the permit,
// decides: a permit handed over before the cancellation is handled stays with the waiter.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

#include "platform/native/tasks/cancellation.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

class AsyncSemaphore {
public:
    // A negative count counts as 0.
    explicit AsyncSemaphore(int64_t permits);
    AsyncSemaphore(const AsyncSemaphore&) = delete;
    AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

    // Called once on the executor: with no error when the caller holds a permit (and then owes one
    // signal()), or with CancellationError.
    using Completion = std::function<void(std::exception_ptr error)>;

    // Waits for a permit without blocking: the completion runs on the executor once the permit is
    // held or the wait is cancelled through the token. A token already stopped fails at once,
    // even when permits are free, and takes none.
    void wait(std::stop_token token, Executor& executor, Completion completion);
    // Blocks the calling thread until it holds a permit; throws CancellationError when a stop is
    // requested through the token before or during the wait.
    void wait(std::stop_token token = {});
    // Hands one permit back: to the first waiter when there is one, else to the free count.
    void signal();

    // The free permits and the number of waiters now.
    int64_t permits() const;
    size_t waiterCount() const;

private:
    struct State;
    struct Waiter;
    std::shared_ptr<State> state_;
};

}  // namespace kn

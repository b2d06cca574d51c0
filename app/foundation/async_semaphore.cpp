#include "app/foundation/async_semaphore.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace kn {

struct AsyncSemaphore::Waiter {
    uint64_t id = 0;
    // Hands the outcome to the waiting side; called once, with no lock of the semaphore held.
    std::function<void(std::exception_ptr)> resume;
    // The cancellation handler on the waiter's token. It is dropped with the waiter, once the
    // waiter is resumed and no longer queued.
    std::optional<std::stop_callback<std::function<void()>>> registration;
};

struct AsyncSemaphore::State : std::enable_shared_from_this<AsyncSemaphore::State> {
    // permits and waiters are touched only under the mutex, one operation at a time.
    mutable std::mutex mutex;
    int64_t permits = 0;
    std::deque<std::shared_ptr<Waiter>> waiters;  // invariant: not empty only while permits == 0
    uint64_t nextId = 0;

    void enqueue(const std::stop_token& token, std::function<void(std::exception_ptr)> resume) {
        enum class Outcome { cancelled, acquired, queued } outcome;
        std::shared_ptr<Waiter> waiter;
        {
            std::lock_guard lock(mutex);
            if (token.stop_requested()) {
                outcome = Outcome::cancelled;
            } else if (permits >= 1) {
                --permits;
                outcome = Outcome::acquired;
            } else {
                outcome = Outcome::queued;
                waiter = std::make_shared<Waiter>();
                waiter->id = nextId++;
                waiter->resume = std::move(resume);
                waiters.push_back(waiter);
            }
        }
        if (outcome == Outcome::cancelled) {
            resume(std::make_exception_ptr(CancellationError()));
            return;
        }
        if (outcome == Outcome::acquired) {
            resume(nullptr);
            return;
        }
        // Registered after the waiter is queued: a stop requested from now on finds it there (one
        // requested earlier was seen above, under the lock). The handler only hands the
        // cancellation to the semaphore; when the stop is already requested it runs right here.
        std::weak_ptr<State> weak = weak_from_this();
        uint64_t id = waiter->id;
        waiter->registration.emplace(token, std::function<void()>([weak, id] {
                                         if (auto state = weak.lock()) state->cancelWaiter(id);
                                     }));
    }

    void signal() {
        std::shared_ptr<Waiter> next;
        {
            std::lock_guard lock(mutex);
            if (waiters.empty()) {
                ++permits;
                return;
            }
            next = std::move(waiters.front());
            waiters.pop_front();
        }
        // The permit goes straight to the waiter; the free count does not change.
        next->resume(nullptr);
    }

    void cancelWaiter(uint64_t id) {
        std::shared_ptr<Waiter> cancelled;
        {
            std::lock_guard lock(mutex);
            for (auto it = waiters.begin(); it != waiters.end(); ++it) {
                if ((*it)->id == id) {
                    cancelled = std::move(*it);
                    waiters.erase(it);
                    break;
                }
            }
        }
        // Not found: signal() resumed it first, and the waiter keeps its permit.
        if (cancelled) cancelled->resume(std::make_exception_ptr(CancellationError()));
    }
};

AsyncSemaphore::AsyncSemaphore(int64_t permits) : state_(std::make_shared<State>()) {
    state_->permits = permits < 0 ? 0 : permits;
}

void AsyncSemaphore::wait(std::stop_token token, Executor& executor, Completion completion) {
    auto shared = std::make_shared<Completion>(std::move(completion));
    state_->enqueue(token, [&executor, shared](std::exception_ptr error) {
        executor.post([shared, error] { (*shared)(error); });
    });
}

void AsyncSemaphore::wait(std::stop_token token) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr outcome;
    state_->enqueue(token, [&](std::exception_ptr error) {
        std::lock_guard lock(mutex);
        outcome = error;
        finished = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (outcome) std::rethrow_exception(outcome);
}

void AsyncSemaphore::signal() { state_->signal(); }

int64_t AsyncSemaphore::permits() const {
    std::lock_guard lock(state_->mutex);
    return state_->permits;
}

size_t AsyncSemaphore::waiterCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiters.size();
}

}  // namespace kn

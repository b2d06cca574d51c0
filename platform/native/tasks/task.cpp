/*
 * Runs work on an executor and keeps its outcome in a state shared by the job and the copies of
 * the handle, so the job can finish after the handles are gone. Cancelling only requests a stop:
 * work not yet started still runs and must look at its token. An empty handle counts as finished
 * and not cancelled.
 */
#include "platform/native/tasks/task.hpp"

#include <stdexcept>

namespace kn {

Task Task::spawn(Executor& executor, std::function<void(std::stop_token)> work) {
    Task task;
    task.state_ = std::make_shared<State>();
    executor.post([state = task.state_, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work(state->source.get_token());
        } catch (...) {
            error = std::current_exception();
        }
        {
            // Both fields change under one lock, so a waiter that sees the end also sees the
            // exception.
            std::lock_guard lock(state->mutex);
            state->finished = true;
            state->error = error;
        }
        state->done.notify_all();
    });
    return task;
}

void Task::cancel() const {
    if (state_) state_->source.request_stop();
}

bool Task::isCancelled() const { return state_ && state_->source.stop_requested(); }

std::stop_token Task::stopToken() const { return state_ ? state_->source.get_token() : std::stop_token{}; }

bool Task::isFinished() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

void Task::wait() const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->finished; });
    // The exception stays stored, so a later wait throws it again.
    if (state_->error) std::rethrow_exception(state_->error);
}

bool Task::waitFor(std::chrono::milliseconds timeout) const {
    if (!state_) return true;
    std::unique_lock lock(state_->mutex);
    if (!state_->done.wait_for(lock, timeout, [&] { return state_->finished; })) return false;
    if (state_->error) std::rethrow_exception(state_->error);
    return true;
}

}  // namespace kn

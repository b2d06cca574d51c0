#pragma once
// A channel in place of an asynchronous stream: unbounded, in order, safe for producers on any
// thread and one consumer. The consumer either receives (blocking, cancellable) or lets the channel
// hand every value to a handler on a serial executor. Once finished, a channel takes no more
// values; the consumer still gets the buffered ones, then the end.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "platform/native/tasks/executor.hpp"

namespace kn {

template <typename T>
class Channel {
public:
    Channel() : state_(std::make_shared<State>()) {}

    // Adds a value; false (and the value dropped) when the channel is finished.
    bool send(T value) const {
        std::unique_lock lock(state_->mutex);
        if (state_->finished) return false;
        state_->values.push_back(std::move(value));
        state_->changed.notify_all();
        scheduleDelivery(lock);
        return true;
    }

    // Ends the channel. Idempotent.
    void finish() const {
        std::unique_lock lock(state_->mutex);
        if (state_->finished) return;
        state_->finished = true;
        state_->changed.notify_all();
        scheduleDelivery(lock);
    }

    bool isFinished() const {
        std::lock_guard lock(state_->mutex);
        return state_->finished;
    }

    // The number of values buffered and not yet taken.
    size_t size() const {
        std::lock_guard lock(state_->mutex);
        return state_->values.size();
    }

    // The next value, waiting for one; none when the channel has finished and is empty, or when a
    // stop is requested through the token while waiting.
    std::optional<T> receive(std::stop_token token = {}) const {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, token, [&] { return !state_->values.empty() || state_->finished; });
        return takeLocked();
    }

    // As receive(), but waits at most `timeout` in real time.
    std::optional<T> receive(std::chrono::milliseconds timeout, std::stop_token token = {}) const {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, token, timeout,
                                 [&] { return !state_->values.empty() || state_->finished; });
        return takeLocked();
    }

    // The next value when one is buffered, without waiting.
    std::optional<T> tryReceive() const {
        std::lock_guard lock(state_->mutex);
        return takeLocked();
    }

    // Hands every value, present and future, to the handler on the executor (which must run jobs
    // one at a time, in order), and calls onFinished there after the last value of a finished
    // channel. One consumer only: after this, receive() gets nothing.
    void forEach(Executor& executor, std::function<void(T)> handler, std::function<void()> onFinished = {}) const {
        std::unique_lock lock(state_->mutex);
        state_->executor = &executor;
        state_->handler = std::move(handler);
        state_->onFinished = std::move(onFinished);
        scheduleDelivery(lock);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable_any changed;
        std::deque<T> values;
        bool finished = false;
        Executor* executor = nullptr;
        std::function<void(T)> handler;
        std::function<void()> onFinished;
        bool deliveryScheduled = false;
        bool finishDelivered = false;
    };

    std::optional<T> takeLocked() const {
        if (state_->values.empty()) return std::nullopt;
        std::optional<T> value(std::move(state_->values.front()));
        state_->values.pop_front();
        return value;
    }

    void scheduleDelivery(std::unique_lock<std::mutex>& lock) const {
        if (!state_->executor || state_->deliveryScheduled) return;
        if (state_->values.empty() && !(state_->finished && !state_->finishDelivered)) return;
        state_->deliveryScheduled = true;
        Executor* executor = state_->executor;
        lock.unlock();
        executor->post([state = state_] { deliver(state); });
        lock.lock();
    }

    static void deliver(const std::shared_ptr<State>& state) {
        for (;;) {
            std::unique_lock lock(state->mutex);
            if (!state->values.empty()) {
                T value = std::move(state->values.front());
                state->values.pop_front();
                auto handler = state->handler;
                lock.unlock();
                handler(std::move(value));
                continue;
            }
            state->deliveryScheduled = false;
            if (state->finished && !state->finishDelivered) {
                state->finishDelivered = true;
                auto onFinished = std::move(state->onFinished);
                lock.unlock();
                if (onFinished) onFinished();
            }
            return;
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace kn

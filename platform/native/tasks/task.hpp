#pragma once
// A task: a job that receives a std::stop_token, with a handle to cancel it and wait for it.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

#include "platform/native/tasks/executor.hpp"

namespace kn {

class Task {
public:
    // An empty handle.
    Task() = default;

    // Starts the work on the executor. An exception it throws is kept for wait().
    static Task spawn(Executor& executor, std::function<void(std::stop_token)> work);

    // Requests a stop: the work sees it through its token.
    void cancel() const;
    bool isCancelled() const;
    std::stop_token stopToken() const;
    bool isFinished() const;
    // Blocks until the work has run; rethrows what it threw.
    void wait() const;
    // As wait(), at most `timeout` in real time; false on time-out.
    bool waitFor(std::chrono::milliseconds timeout) const;

private:
    struct State {
        std::stop_source source;
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
    };
    std::shared_ptr<State> state_;
};

}  // namespace kn

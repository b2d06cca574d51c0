#pragma once
// When a live preview renders and which result it keeps. Every restart cancels the task of the
// previous key. Renders start at least 0.15 s apart: a task that comes sooner waits, as a delayed
// job on the main queue, for the rest of the spacing, and ends there when it was cancelled
// meanwhile. A started render runs on; its result is stored only when its task was not cancelled
// by the time it comes back. Everything here runs on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "platform/native/tasks/clock.hpp"
#include "platform/native/tasks/executor.hpp"

namespace kn {

inline constexpr double livePreviewRenderSpacing = 0.15;  // seconds between two render starts

template <class Result>
class LivePreviewRenderLoop {
public:
    // Hands the render's outcome back; must be called on the main queue, at most once.
    using Completion = std::function<void(std::optional<Result>)>;
    // Starts one render on the main queue. It may finish later (its completion posted to the main
    // queue) and may stop early through the token; the outcome of a stopped task is dropped anyway.
    using Render = std::function<void(std::stop_token, Completion)>;
    // Told at the end of every render that reached its end: whether its outcome was stored.
    using Finished = std::function<void(bool stored)>;

    LivePreviewRenderLoop(Executor& mainQueue, Render render, Finished finished = {})
        : state_(std::make_shared<State>(mainQueue, std::move(render), std::move(finished))) {}
    ~LivePreviewRenderLoop() { stop(); }
    LivePreviewRenderLoop(const LivePreviewRenderLoop&) = delete;
    LivePreviewRenderLoop& operator=(const LivePreviewRenderLoop&) = delete;

    // Cancels the running task and starts one for the current values (on screen, a key change).
    void restart() {
        stop();
        state_->current = std::stop_source();
        std::stop_token token = state_->current.get_token();
        Clock& clock = state_->mainQueue.clock();
        Duration elapsed = clock.now() - state_->lastStart;
        Duration spacing = seconds(livePreviewRenderSpacing);
        if (state_->hasStarted && elapsed < spacing) {
            std::weak_ptr<State> weak = state_;
            state_->mainQueue.postAfter(spacing - elapsed, [weak, token] {
                if (auto state = weak.lock(); state && !token.stop_requested()) begin(state, token);
            });
        } else {
            begin(state_, token);
        }
    }

    // Cancels the running task (leaving the screen).
    void stop() { state_->current.request_stop(); }

    const std::optional<Result>& rendered() const { return state_->rendered; }
    std::optional<TimePoint> lastStart() const {
        return state_->hasStarted ? std::optional<TimePoint>(state_->lastStart) : std::nullopt;
    }

private:
    struct State {
        State(Executor& queue, Render r, Finished f) : mainQueue(queue), render(std::move(r)), finished(std::move(f)) {}
        Executor& mainQueue;
        Render render;
        Finished finished;
        std::stop_source current;
        bool hasStarted = false;  // the first render starts at once
        TimePoint lastStart{};
        std::optional<Result> rendered;
    };

    static void begin(const std::shared_ptr<State>& state, std::stop_token token) {
        state->hasStarted = true;
        state->lastStart = state->mainQueue.clock().now();
        std::weak_ptr<State> weak = state;
        state->render(token, [weak, token](std::optional<Result> outcome) {
            auto alive = weak.lock();
            if (!alive) return;
            bool store = !token.stop_requested();
            if (store) alive->rendered = std::move(outcome);
            if (alive->finished) alive->finished(store);
        });
    }

    std::shared_ptr<State> state_;
};

}  // namespace kn

#pragma once
// The entry of every layout request. One layout runs at a time: a streaming request starts a layout
// task on the thread pool, cancels the previous one, and replays the last finished result when the
// same request comes again; a synchronous request lays out on the coordinator's queue and returns
// the whole result. Each request gets a new engine and label context.
//
// The coordinator is an actor: its operations run on its own serial queue. Callers from elsewhere
// enter it with perform(), which runs an operation there and waits for its result (on the
// caller's own thread when the queue is idle, as a synchronous dispatch does).
//
// The cached result is keyed by the configuration and the original text only, not by the contents
// of font files: callers must invalidate with ChangeKind::typography when fonts are reloaded.
#include <cassert>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

#include "app/layout/layout_content.hpp"
#include "app/layout/layout_page.hpp"
#include "app/layout/text_layout_config.hpp"
#include "app/layout/typesetting_engine.hpp"
#include "platform/native/tasks/channel.hpp"
#include "platform/native/tasks/serial_queue.hpp"
#include "platform/native/tasks/task.hpp"

namespace kn {

class TextLayoutCoordinator {
public:
    enum class ChangeKind { colorOnly, typography, content, geometry };
    using EngineFactory = std::function<std::unique_ptr<TypesettingEngine>()>;

    // A coordinator with no task and no cached result. The factory makes each request's engine
    // (default: a TextKit2Engine that caps lines on its container).
    explicit TextLayoutCoordinator(EngineFactory makeEngine = {});
    TextLayoutCoordinator(const TextLayoutCoordinator&) = delete;
    TextLayoutCoordinator& operator=(const TextLayoutCoordinator&) = delete;

    // --- On the coordinator's queue.
    // Cancels the running layout; forgets the cached result unless only colours changed.
    void invalidate(ChangeKind kind);
    // A stream of the request's pages, filled in the background (or at once from the cache); it
    // ends after the last page, or early when the layout is cancelled.
    Channel<LayoutPage> startLayout(const TextLayoutConfig& config, const LayoutContent& content);
    // The whole layout, laid out on the calling queue; incomplete when the page limit cut it short
    // or `stop` was requested. Touches neither the running task nor the cache.
    LayoutResult layoutSynchronously(const TextLayoutConfig& config, const LayoutContent& content,
                                     std::stop_token stop = {});
    const std::optional<LayoutResult>& cachedResult() const;
    // The handle of the last streaming layout task (empty before the first and after invalidate).
    Task currentTask() const;

    // --- From anywhere but the coordinator's queue: runs operation(*this) there and waits.
    template <class Operation>
    auto perform(Operation operation) -> std::invoke_result_t<Operation&, TextLayoutCoordinator&> {
        using Result = std::invoke_result_t<Operation&, TextLayoutCoordinator&>;
        assert(!isOnQueue() && "perform() on the coordinator's own queue would wait for itself");
        std::packaged_task<Result()> job([&] { return operation(*this); });
        auto future = job.get_future();
        runSynchronously([&job] { job(); });
        return future.get();
    }
    bool isOnQueue() const;

private:
    struct State;
    void post(Job job);
    // Runs the job as the queue's own on the calling thread, once the queue's earlier jobs are done.
    void runSynchronously(const Job& job);
    std::shared_ptr<State> state_;
};

}  // namespace kn

/*
 * Runs layout requests through the paginator, either as a cancellable task that streams its pages
 * or directly on the queue. The task and the cached result live in a shared State that is changed
 * only on the serial queue; pool tasks hold it weakly and post their result back to that queue.
 * Each new streaming request or invalidation cancels the task before it, and a cancelled task
 * stores nothing.
 */
#include "app/layout/coordinator/text_layout_coordinator.hpp"

#include "app/layout/font_cache.hpp"
#include "app/layout/label_layout_context.hpp"
#include "app/layout/paginator/text_layout_paginator.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {

struct TextLayoutCoordinator::State {
    explicit State(EngineFactory factory) : makeEngine(std::move(factory)) {}

    SerialQueue queue;
    EngineFactory makeEngine;
    // Touched only on the queue.
    std::optional<Task> currentTask;
    std::optional<LayoutResult> cachedResult;
};

namespace {

// Reaching the limit counts as cut short, since the page count alone cannot tell whether text was
// left: with a limit of 3, two pages are complete and three are not. A limit of zero or less means
// none.
bool isComplete(const TextLayoutConfig& config, size_t pageCount) {
    return config.pageLimit <= 0 || static_cast<int64_t>(pageCount) < config.pageLimit;
}

// Lays the request out with a new engine and its label context; the callback sees every page.
std::vector<LayoutPage> runLayout(const TextLayoutConfig& config, const LayoutContent& content,
                                  TypesettingEngine& engine, const PageCallback& onPageReady, std::stop_token stop) {
    // The layout's boxes and labels repeat a few fonts: each is taken from the font cache once.
    const FontCache::LookupScope fonts(FontCache::shared());
    const auto labelContext = LabelLayoutContext::make(config, engine, content.originalText());
    if (labelContext) {
        // With a label context, the paginator works on the context's inner configuration instead
        // of the request's own. The context is passed as a plain pointer and lives in this
        // function until pagination returns.
        return TextLayoutPaginator::paginate(labelContext->innerConfig(), content, engine, labelContext.get(),
                                             onPageReady ? onPageReady : PageCallback([](const LayoutPage&) {}), stop);
    }
    return TextLayoutPaginator::paginate(config, content, engine, nullptr, onPageReady, stop);
}

}  // namespace

TextLayoutCoordinator::TextLayoutCoordinator(EngineFactory makeEngine) {
    if (!makeEngine) makeEngine = [] { return std::make_unique<TextKit2Engine>(true); };
    state_ = std::make_shared<State>(std::move(makeEngine));
}

bool TextLayoutCoordinator::isOnQueue() const { return state_->queue.isCurrent(); }

void TextLayoutCoordinator::post(Job job) { state_->queue.post(std::move(job)); }

void TextLayoutCoordinator::runSynchronously(const Job& job) { state_->queue.runSynchronously(job); }

void TextLayoutCoordinator::invalidate(ChangeKind kind) {
    assert(isOnQueue());
    if (state_->currentTask) state_->currentTask->cancel();
    state_->currentTask.reset();
    if (kind != ChangeKind::colorOnly) state_->cachedResult.reset();
}

// The reference points into state that later jobs change, so copy the result before leaving the
// queue.
const std::optional<LayoutResult>& TextLayoutCoordinator::cachedResult() const {
    assert(isOnQueue());
    return state_->cachedResult;
}

Task TextLayoutCoordinator::currentTask() const {
    assert(isOnQueue());
    return state_->currentTask.value_or(Task());
}

Channel<LayoutPage> TextLayoutCoordinator::startLayout(const TextLayoutConfig& config, const LayoutContent& content) {
    assert(isOnQueue());
    // The cancellation comes before the cache check, so a replayed request stops the running
    // layout too.
    if (state_->currentTask) state_->currentTask->cancel();
    const int64_t token = validationToken(config, content.originalText());
    Channel<LayoutPage> stream;
    if (state_->cachedResult && state_->cachedResult->validationToken == token) {
        for (const auto& page : state_->cachedResult->pages) stream.send(page);
        stream.finish();
        return stream;
    }
    std::weak_ptr<State> coordinator = state_;
    // The request and the engine factory are captured by value, so the task reads no coordinator
    // state off the queue.
    auto work = [config, content, stream, token, coordinator, makeEngine = state_->makeEngine](std::stop_token stop) {
        std::vector<LayoutPage> pages;
        {
            // The engine is destroyed at the end of this block, before the stream finishes, so a
            // receiver that sees the end knows that the engine no longer uses anything it refers
            // to.
            const auto engine = makeEngine();
            pages = runLayout(config, content, *engine, [&](const LayoutPage& page) {
                if (!stop.stop_requested()) stream.send(page);
            }, stop);
        }
        stream.finish();
        if (stop.stop_requested()) return;
        LayoutResult result{std::move(pages), false, token};
        // Set after construction because the pages have been moved into the result, where their
        // count must be read.
        result.isComplete = isComplete(config, result.pages.size());
        if (auto state = coordinator.lock()) {
            // The job captures the weak pointer, so a queued job does not keep alive the state
            // that owns its queue. It checks the stop token again because a newer request or an
            // invalidation may have run since it was posted.
            state->queue.post([coordinator, stop, result = std::move(result)]() mutable {
                if (stop.stop_requested()) return;
                if (auto alive = coordinator.lock()) alive->cachedResult = std::move(result);
            });
        }
    };
    state_->currentTask = Task::spawn(ThreadPool::shared(), std::move(work));
    return stream;
}

LayoutResult TextLayoutCoordinator::layoutSynchronously(const TextLayoutConfig& config, const LayoutContent& content,
                                                        std::stop_token stop) {
    assert(isOnQueue() && "layoutSynchronously runs on the coordinator's queue");
    const auto engine = state_->makeEngine();
    auto pages = runLayout(config, content, *engine, {}, stop);
    LayoutResult result{std::move(pages), false, validationToken(config, content.originalText())};
    // A stop requested during the last page also marks the result incomplete, even if all pages
    // were made.
    result.isComplete = isComplete(config, result.pages.size()) && !stop.stop_requested();
    return result;
}

}  // namespace kn

/*
 * Drives the coordinator through an engine with exact numbers that can be held at a gate, so that
 * page counts are known and a cancellation falls at a chosen moment. Requests enter through
 * perform(), lay out on the thread pool and hand their pages over a channel, which the tests
 * drain. A stream ends before its result is stored, so a test that reads the cache after a
 * streamed layout calls settled() first. To act in the middle of a layout, a test closes the gate,
 * starts a request, awaits the waiter, acts and then opens the gate.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/layout/coordinator/text_layout_coordinator.hpp"
#include "app/layout/fixed_advance_engine.hpp"
#include "app/layout/tests/layout_test_support.hpp"

namespace kn {
namespace {

using Coordinator = TextLayoutCoordinator;

// A gate that holds typesetting until it is opened.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // The tests set this without the mutex, so only while no engine can be at the gate: before the
    // first request, or once a drained stream has shown that its engine is gone.
    bool closed = false;
    int waiting = 0;

    void pass() {
        std::unique_lock lock(mutex);
        ++waiting;
        // One condition variable serves both awaitWaiter() and the held engines, so each change
        // wakes all of them; waking just one could pick a thread whose condition is still false.
        changed.notify_all();
        changed.wait(lock, [&] { return !closed; });
        --waiting;
    }
    void open() {
        std::lock_guard lock(mutex);
        closed = false;
        changed.notify_all();
    }
    void awaitWaiter() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting > 0; });
    }
};

// The fixed engine, counting its calls and passing the gate before each.
class TestEngine : public TypesettingEngine {
public:
    TestEngine(std::atomic<int>& calls, Gate& gate) : calls_(calls), gate_(gate) {}
    TypesettingResult typeset(const text::AttributedString& string, Size size, int64_t lineLimit,
                              WritingDirection direction) override {
        // The gate comes first, so a held call is not yet in the count.
        gate_.pass();
        ++calls_;
        return engine_.typeset(string, size, lineLimit, direction);
    }

private:
    std::atomic<int>& calls_;
    Gate& gate_;
    FixedAdvanceEngine engine_{10, 10};
};

// The engines refer to calls and gate, which are declared before the coordinator and so destroyed
// after it. Engines on the pool can outlive the coordinator, so a test drains its streams before
// the fixture goes.
struct Fixture {
    std::atomic<int> calls{0};
    Gate gate;
    std::unique_ptr<Coordinator> coordinator =
        std::make_unique<Coordinator>([this] { return std::make_unique<TestEngine>(calls, gate); });
    TextLayoutConfig config;

    Fixture() {
        // Margins of 10 leave a box of 100 by 30. "aaaa bbbb " is 90 wide without its trailing
        // space, and a further "aaaa" would make 140, so each repeat takes one line, and three
        // lines of height 10 fill the page.
        config.pageSize = {120, 50};
        config.pageMargins = PageMargins::uniform(10);
        config.arrangements = {{LayoutArrangement::rows, SlotSizing::fixed({}), {}, false}};
        config.contentLimit = {std::nullopt, ContentGranularity::line, ContentLimit::Mode::atATime, false};
        config.textBoxStyles.set({{{"rows", 0}}, std::nullopt}, test::monoStyle(10, 1));
    }
    // 30 units a page.
    LayoutContent content(size_t pages) const {
        std::u16string text;
        for (size_t i = 0; i < pages * 3; ++i) text += u"aaaa bbbb ";
        return LayoutContent::fromPlainText(text, config);
    }
    Channel<LayoutPage> start(const TextLayoutConfig& c, const LayoutContent& text) {
        return coordinator->perform([&](Coordinator& self) { return self.startLayout(c, text); });
    }
    // The pages of a stream, to its end.
    static std::vector<LayoutPage> drain(const Channel<LayoutPage>& stream) {
        std::vector<LayoutPage> pages;
        while (auto page = stream.receive()) pages.push_back(std::move(*page));
        return pages;
    }
    // Waits until the last streaming task has stored what it stores.
    std::optional<LayoutResult> settled() {
        // The wait happens on the test's thread, outside perform(), and leaves the queue free.
        // When the task has ended, its store job is already posted, and the second perform() runs
        // after the queue's earlier jobs, so it sees the stored result.
        coordinator->perform([](Coordinator& self) { return self.currentTask(); }).wait();
        return coordinator->perform([](Coordinator& self) { return self.cachedResult(); });
    }
};

std::vector<std::u16string> strings(const std::vector<LayoutPage>& pages) {
    std::vector<std::u16string> out;
    for (const auto& page : pages) out.push_back(page.textBoxes.empty() ? u"" : page.textBoxes[0].content.string);
    return out;
}

TEST(TextLayoutCoordinatorTest, ReplaysTheCachedResult) {
    Fixture f;
    const auto text = f.content(3);
    const auto first = Fixture::drain(f.start(f.config, text));
    ASSERT_EQ(first.size(), 3u);
    const auto cached = f.settled();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->isComplete);
    EXPECT_EQ(cached->validationToken, validationToken(f.config, text.originalText()));

    // The same request, even with other processed texts: no typesetting, the same pages.
    f.calls = 0;
    auto repeated = LayoutContent::repeated(text.originalText(), {});
    EXPECT_EQ(strings(Fixture::drain(f.start(f.config, repeated))), strings(first));
    EXPECT_EQ(f.calls, 0);
    // A change in any field, drawing only included, lays out again.
    EXPECT_EQ(Fixture::drain(f.start(f.config.withDebugBoxes(true), text)).size(), 3u);
    EXPECT_GT(f.calls, 0);
}

TEST(TextLayoutCoordinatorTest, InvalidationKeepsTheCacheOnlyForColours) {
    Fixture f;
    const auto text = f.content(2);
    Fixture::drain(f.start(f.config, text));
    // Without this wait, the invalidation below could cancel the task before its result was
    // stored, and the check after the colour change would find no cache.
    ASSERT_TRUE(f.settled());
    f.coordinator->perform([](Coordinator& self) { self.invalidate(Coordinator::ChangeKind::colorOnly); });
    EXPECT_TRUE(f.coordinator->perform([](Coordinator& self) { return self.cachedResult().has_value(); }));
    f.coordinator->perform([](Coordinator& self) { self.invalidate(Coordinator::ChangeKind::typography); });
    EXPECT_FALSE(f.coordinator->perform([](Coordinator& self) { return self.cachedResult().has_value(); }));
    f.calls = 0;
    EXPECT_EQ(Fixture::drain(f.start(f.config, text)).size(), 2u);
    EXPECT_GT(f.calls, 0);
}

TEST(TextLayoutCoordinatorTest, ANewRequestCancelsTheRunningOne) {
    Fixture f;
    f.gate.closed = true;
    const auto first = f.start(f.config, f.content(4));
    f.gate.awaitWaiter();
    // While the first task waits inside typesetting, a second request arrives.
    auto other = f.config;
    // The page limit is part of the configuration, so this request has another validation token
    // and the cache can show which of the two was stored.
    other.pageLimit = 1;
    const auto second = f.start(other, f.content(4));
    f.gate.open();
    const auto firstPages = Fixture::drain(first);
    EXPECT_LE(firstPages.size(), 1u);  // at most the page in hand when it was cancelled
    EXPECT_EQ(Fixture::drain(second).size(), 1u);
    const auto cached = f.settled();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->validationToken, validationToken(other, f.content(4).originalText()));
    // One page is not fewer than the limit of 1, so the result does not count as complete.
    EXPECT_FALSE(cached->isComplete);  // cut by the page limit
}

TEST(TextLayoutCoordinatorTest, InvalidateStopsTheStreamAndAReleasedCoordinatorStoresNothing) {
    Fixture f;
    f.gate.closed = true;
    const auto stream = f.start(f.config, f.content(3));
    f.gate.awaitWaiter();
    // Even a colour change, which would keep a cached result, cancels the running task.
    f.coordinator->perform([](Coordinator& self) { self.invalidate(Coordinator::ChangeKind::colorOnly); });
    f.gate.open();
    EXPECT_LE(Fixture::drain(stream).size(), 1u);

    f.gate.closed = true;
    const auto orphan = f.start(f.config, f.content(3));
    f.gate.awaitWaiter();
    // Releasing the coordinator does not cancel the task, which holds its own copies of the
    // request and the stream, so all three pages still arrive.
    f.coordinator.reset();
    f.gate.open();
    EXPECT_EQ(Fixture::drain(orphan).size(), 3u);  // the stream still ends
}

TEST(TextLayoutCoordinatorTest, SynchronousLayout) {
    Fixture f;
    const auto text = f.content(3);
    struct Case {
        int64_t pageLimit;
        size_t pages;
        bool complete;
    };
    // The text fills exactly three pages. A limit of 3 reports incomplete although nothing is left
    // over, because a layout that reaches its limit is taken as cut; with 4, three pages stay
    // below it.
    for (const auto& c : std::vector<Case>{{0, 3, true}, {3, 3, false}, {4, 3, true}, {2, 2, false}}) {
        auto config = f.config;
        config.pageLimit = c.pageLimit;
        const auto result =
            f.coordinator->perform([&](Coordinator& self) { return self.layoutSynchronously(config, text); });
        EXPECT_EQ(result.pages.size(), c.pages) << c.pageLimit;
        EXPECT_EQ(result.isComplete, c.complete) << c.pageLimit;
    }
    // A cancelled caller gets an incomplete result; the cache is untouched.
    std::stop_source cancelled;
    cancelled.request_stop();
    const auto result = f.coordinator->perform(
        [&](Coordinator& self) { return self.layoutSynchronously(f.config, text, cancelled.get_token()); });
    EXPECT_FALSE(result.isComplete);
    EXPECT_FALSE(f.coordinator->perform([](Coordinator& self) { return self.cachedResult().has_value(); }));
    // A cached result without pages replays as a stream that ends at once.
    const auto empty = LayoutContent::fromPlainText(u"", f.config);
    auto none = f.config;
    none.textBoxStyles = {};
    EXPECT_TRUE(Fixture::drain(f.start(none, empty)).empty());
    // This checks that a result is stored, not that it has pages; the next request then takes the
    // replay path, which sends nothing and finishes the stream.
    ASSERT_TRUE(f.settled());
    EXPECT_TRUE(Fixture::drain(f.start(none, empty)).empty());
}

}  // namespace
}  // namespace kn

/*
 * Checks the executors, clocks, channels and tasks, both on a hand-driven loop and on real
 * threads. Tests on the fake loop run the jobs on their own thread, so they can assert exact
 * orders and times. Tests on a pool get their results back through channels and tasks, many with a
 * ten-second limit that turns a hang into a failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/tasks/cancellation.hpp"
#include "platform/native/tasks/channel.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/main_queue.hpp"
#include "platform/native/tasks/serial_queue.hpp"
#include "platform/native/tasks/task.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

TEST(FakeClockLoop, RunsReadyJobsInOrderAndDelayedJobsWhenTheClockReachesThem) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    std::vector<std::string> log;
    // Added first but due last: the due time decides the order, not the order of posting.
    loop.postAfter(seconds(0.2), [&] { log.push_back("debounced"); });
    loop.postAfter(seconds(0.1), [&] {
        log.push_back("early");
        loop.post([&] { log.push_back("posted by early"); });
    });
    loop.post([&] { log.push_back("a"); });
    loop.post([&] { log.push_back("b"); });

    EXPECT_EQ(loop.runUntilIdle(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // Stops at 0.1 s for the early job, runs what that job posts in the same step, then goes on to
    // 0.15 s.
    loop.advance(seconds(0.15));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "early", "posted by early"}));

    // 0.15 s and 0.049 s make 0.199 s. The last 0.001 s lands exactly on the due time, which
    // already counts as due.
    loop.advance(seconds(0.049));
    EXPECT_EQ(log.size(), 4u) << "a job due at 0.2 s must not run at 0.199 s";
    loop.advance(seconds(0.001));
    EXPECT_EQ(log.back(), "debounced");
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(FakeClockLoop, DelayedJobsPostedByDelayedJobsRunWithinOneAdvance) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    std::vector<TimePoint> fired;
    const TimePoint start = clock.now();
    // Each tick posts the next one second after its own time, so they fire at 1, 2 and 3 s. The
    // third posts none, and the clock still goes on to 10 s.
    std::function<void()> tick = [&] {
        fired.push_back(clock.now());
        if (fired.size() < 3) loop.postAfter(seconds(1), tick);
    };
    loop.postAfter(seconds(1), tick);
    loop.advance(seconds(10));
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0] - start, seconds(1));
    EXPECT_EQ(fired[2] - start, seconds(3));
    EXPECT_EQ(clock.now() - start, seconds(10));
}

TEST(FakeClockLoop, RunUntilWaitsForJobsPostedFromOtherThreads) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    ThreadPool pool(2);
    std::atomic<int> value{0};
    // The pool's thread only posts; the assignment runs on the test's thread inside runUntil(),
    // whether the post comes before or during its wait.
    pool.post([&] { loop.post([&] { value = 42; }); });
    EXPECT_TRUE(loop.runUntil([&] { return value == 42; }));
}

// Counts its destruction; one that knows the loop posts one more job to it when dropped, as an
// owner that stops something posts its last delivery.
class PostsWhenDropped {
public:
    PostsWhenDropped(FakeClockLoop* loop, std::shared_ptr<int> dropped) : loop_(loop), dropped_(std::move(dropped)) {}
    PostsWhenDropped(const PostsWhenDropped&) = delete;
    PostsWhenDropped& operator=(const PostsWhenDropped&) = delete;
    ~PostsWhenDropped() {
        ++*dropped_;
        // The new object gets no loop, so dropping it posts nothing and the chain ends after one
        // step.
        if (loop_) loop_->post([last = std::make_shared<PostsWhenDropped>(nullptr, dropped_)] {});
    }

private:
    FakeClockLoop* loop_;
    std::shared_ptr<int> dropped_;
};

TEST(FakeClockLoop, JobsThatNeverRanAreDroppedWithTheLoopAlsoWhenDroppingPostsMore) {
    FakeClock clock;
    auto dropped = std::make_shared<int>(0);
    {
        FakeClockLoop loop(clock);
        loop.post([held = std::make_shared<PostsWhenDropped>(&loop, dropped)] {});
        // Nothing moves the clock, so this job never falls due. The loop's destructor takes both
        // jobs in its first round and the two they post in its second.
        loop.postAfter(std::chrono::seconds(1), [held = std::make_shared<PostsWhenDropped>(&loop, dropped)] {});
    }
    // Both held jobs and the two they posted while being dropped; a leak shows under the sanitizer.
    EXPECT_EQ(*dropped, 4);
}

TEST(MainQueue, ScopedInstallationRestoresThePreviousQueue) {
    FakeClock clock;
    FakeClockLoop outer(clock), inner(clock);
    // Holds only if nothing else in the process has left a main queue installed.
    EXPECT_FALSE(hasMainQueue());
    EXPECT_THROW(mainQueue(), std::logic_error);
    {
        ScopedMainQueue a(outer);
        {
            ScopedMainQueue b(inner);
            EXPECT_EQ(&mainQueue(), &inner);
        }
        EXPECT_EQ(&mainQueue(), &outer);
    }
    EXPECT_FALSE(hasMainQueue());
}

TEST(Sleep, WakesWhenTheFakeClockPassesTheDeadlineAndFailsWhenCancelled) {
    FakeClock clock;
    ThreadPool pool(2);
    std::atomic<bool> woke{false};
    Task sleeper = Task::spawn(pool, [&](std::stop_token token) {
        sleepFor(seconds(0.2), token, clock);
        woke = true;
    });
    // Without this wait the clock could move before the sleeper reads its start time, and its 0.2
    // s would then count from the later time.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(seconds(0.1));
    EXPECT_FALSE(sleeper.isFinished());
    clock.advance(seconds(0.1));
    sleeper.wait();
    EXPECT_TRUE(woke);

    Task cancelled = Task::spawn(pool, [&](std::stop_token token) { sleepFor(seconds(3600), token, clock); });
    // The first sleeper left the count before its task finished, so this one can only be the
    // second task.
    ASSERT_TRUE(clock.waitForSleepers(1));
    cancelled.cancel();
    EXPECT_THROW(cancelled.wait(), CancellationError);
    EXPECT_EQ(clock.sleeperCount(), 0u);

    // A stop requested beforehand wins even over a sleep of no length, whose deadline has already
    // come.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(sleepFor(Duration::zero(), stopped.get_token(), clock), CancellationError);
}

TEST(ThreadPool, RunsEveryJobAndDelayedJobs) {
    std::atomic<int> count{0};
    {
        ThreadPool pool(3);
        for (int i = 0; i < 100; ++i) pool.post([&] { ++count; });
        Channel<int> done;
        pool.postAfter(std::chrono::milliseconds(1), [&] { done.send(1); });
        EXPECT_EQ(done.receive(std::chrono::milliseconds(10000)), 1);
    }
    // Read only after the pool is gone: its destructor is expected to let the hundred posted jobs
    // run first.
    EXPECT_EQ(count, 100);
}

// The threads start with the first job: a pool given none is torn down at once, and a delayed
// job posted first starts them as well.
TEST(ThreadPool, StartsItsThreadsWithTheFirstJob) {
    {
        ThreadPool unused(3);
        // The count is the size the pool was given, not the number of threads started so far.
        EXPECT_EQ(unused.threadCount(), 3u);
    }
    ThreadPool pool(2);
    EXPECT_EQ(pool.threadCount(), 2u);
    Channel<int> done;
    // The inner post comes from one of the pool's own threads, so this covers jobs added by a
    // worker too.
    pool.postAfter(std::chrono::milliseconds(1), [&] { pool.post([&] { done.send(2); }); });
    EXPECT_EQ(done.receive(std::chrono::milliseconds(10000)), 2);
}

// The threads of this process.
size_t processThreads() {
    size_t count = 0;
    // Linux keeps one entry per thread of the process in this directory, including threads that
    // other code started.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A job that a waiting thread can take starts none; jobs that wait for one another each get a
// thread of their own, up to the pool's count.
TEST(ThreadPool, StartsAThreadOnlyForAJobThatNoWaitingThreadTakes) {
    // A first thread, so that what a runtime starts with it (a sanitizer's own) is counted before.
    std::thread([] {}).join();
    // The checks compare against this baseline, because the test runner may have threads of its
    // own.
    const size_t before = processThreads();
    ThreadPool pool(3);
    Channel<int> ran;
    pool.post([&] { ran.send(1); });
    ASSERT_TRUE(ran.receive(std::chrono::milliseconds(10000)));
    // The pool may use three threads, but a single job needs only one.
    EXPECT_EQ(processThreads(), before + 1);

    std::mutex mutex;
    std::condition_variable allArrived;
    int arrived = 0;
    Channel<int> finished;
    // Four jobs for three threads: the first three are held until all of them have arrived, which
    // takes three threads at once. The fourth counts as number 4, skips the wait and reuses a
    // thread that has become free.
    for (int i = 0; i < 4; ++i) {
        pool.post([&] {
            {
                std::unique_lock lock(mutex);
                // The first three meet; the fourth runs when one of them is free.
                if (++arrived <= 3) allArrived.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= 3; });
                allArrived.notify_all();
            }
            finished.send(1);
        });
    }
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(finished.receive(std::chrono::milliseconds(10000)));
    // The thread of the very first job is among the three, so the total is 3 above the baseline,
    // not 4.
    EXPECT_EQ(processThreads(), before + 3);
}

TEST(SerialQueue, RunsJobsOneAtATimeInPostedOrder) {
    ThreadPool pool(4);
    SerialQueue queue(pool);
    std::vector<int> order;  // touched only by the queue's jobs
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    Channel<bool> done;
    for (int i = 0; i < 200; ++i) {
        queue.post([&, i] {
            // fetch_add returns the old value, so anything but 0 means that another job was inside
            // at the same time.
            if (running.fetch_add(1) != 0) overlapped = true;
            EXPECT_TRUE(queue.isCurrent());
            order.push_back(i);
            running.fetch_sub(1);
            // In a queue that keeps its order the last job runs after the other 199. Receiving its
            // signal therefore makes it sound to read the vector from the test's thread without a
            // lock.
            if (i == 199) done.send(true);
        });
    }
    ASSERT_TRUE(done.receive(std::chrono::milliseconds(10000)));
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, ASynchronousJobRunsOnTheCallersThreadInItsTurnAndPassesItsExceptionBack) {
    ThreadPool pool(2);
    SerialQueue queue(pool);
    std::vector<std::string> order;  // touched only by the queue's jobs
    const auto caller = std::this_thread::get_id();

    // An idle queue runs it at once, on the calling thread, as its own job.
    queue.runSynchronously([&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_TRUE(queue.isCurrent());
        order.push_back("idle");
    });
    EXPECT_FALSE(queue.isCurrent());

    // A busy one runs it after the jobs posted before it; jobs posted meanwhile wait for it.
    Channel<bool> started;
    Channel<bool> release;
    queue.post([&] {
        started.send(true);
        // The limit lets the job end, and the test fail rather than hang, if the release never
        // comes.
        release.receive(std::chrono::milliseconds(10000));
        order.push_back("before");
    });
    // From here on the first job is known to be running, held back until the release.
    ASSERT_TRUE(started.receive(std::chrono::milliseconds(10000)));
    // Let go of the first job once the caller is (very likely) waiting for its turn.
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release.send(true);
    });
    queue.runSynchronously([&] {
        EXPECT_TRUE(queue.isCurrent());
        order.push_back("synchronous");
        // Posted while the synchronous job still holds the queue, so it cannot run before that job
        // ends.
        queue.post([&] { order.push_back("after"); });
    });
    poster.join();
    Channel<bool> done;
    // Serves as a fence: once this job has run, the one that logs "after" has run too, and the log
    // can be read here.
    queue.post([&] { done.send(true); });
    ASSERT_TRUE(done.receive(std::chrono::milliseconds(10000)));
    EXPECT_EQ(order, (std::vector<std::string>{"idle", "before", "synchronous", "after"}));

    // An exception reaches the caller, and the queue goes on.
    for (int round = 0; round < 2; ++round) {
        // The first round may find the queue idle or still handing back from the last posted job,
        // and the exception must come through either way. The second round shows that the first
        // left the queue usable.
        EXPECT_THROW(queue.runSynchronously([] { throw std::runtime_error("failed"); }), std::runtime_error);
    }
    int ran = 0;
    queue.runSynchronously([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

TEST(SerialQueue, DelayedJobsFollowTheTargetsClock) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    SerialQueue queue(loop);
    int ran = 0;
    // Takes two steps on the loop: at 0.5 s the delayed job only enqueues, which posts a drain,
    // and the same advance() runs that drain as well.
    queue.postAfter(seconds(0.5), [&] { ++ran; });
    loop.advance(seconds(0.4));
    EXPECT_EQ(ran, 0);
    loop.advance(seconds(0.1));
    EXPECT_EQ(ran, 1);
}

TEST(Channel, KeepsEveryValueInOrderAndEndsAfterTheBufferedValues) {
    Channel<int> channel;
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(channel.send(i));
    channel.finish();
    // The refused value is dropped, so the reads below end after 999.
    EXPECT_FALSE(channel.send(1000));
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(channel.receive(), i);
    // Finished and empty, so receive() returns at once even without a time limit.
    EXPECT_EQ(channel.receive(), std::nullopt);
    EXPECT_EQ(channel.tryReceive(), std::nullopt);
}

TEST(Channel, ReceiveStopsWhenCancelledOrTimedOut) {
    Channel<int> channel;
    EXPECT_EQ(channel.receive(std::chrono::milliseconds(1)), std::nullopt);
    ThreadPool pool(1);
    std::atomic<bool> ended{false};
    Task consumer = Task::spawn(pool, [&](std::stop_token token) {
        EXPECT_EQ(channel.receive(token), std::nullopt);
        ended = true;
    });
    // The stop may come before the work starts or while it waits. receive() returns nothing in
    // both cases, so the test does not depend on timing.
    consumer.cancel();
    consumer.wait();
    EXPECT_TRUE(ended);
}

TEST(Channel, ManyProducersLoseNothing) {
    Channel<int> channel;
    {
        ThreadPool pool(4);
        for (int p = 0; p < 4; ++p) {
            pool.post([&, p] {
                // Packs producer and index into one number: 2003 is index 3 of producer 2. Indexes
                // stay below 500, so they never run into the next producer's thousand.
                for (int i = 0; i < 500; ++i) channel.send(p * 1000 + i);
            });
        }
    }
    // Must follow the end of the pool's scope: a value sent after finish() would be refused and
    // missing from the count.
    channel.finish();
    std::vector<int> last(4, -1);
    int count = 0;
    while (auto value = channel.receive()) {
        int producer = *value / 1000, index = *value % 1000;
        // Producers may interleave freely; only the order within each one is checked. Starting
        // from -1 lets index 0 pass.
        EXPECT_GT(index, last[producer]) << "one producer's values stay in order";
        last[producer] = index;
        ++count;
    }
    EXPECT_EQ(count, 2000);
}

TEST(Channel, ForEachDeliversOnTheExecutorInOrderThenTheEnd) {
    FakeClock clock;
    FakeClockLoop loop(clock);
    Channel<int> channel;
    // Sent before there is a consumer, this value waits in the buffer until forEach() schedules a
    // delivery.
    channel.send(1);
    std::vector<int> seen;
    bool finished = false;
    channel.forEach(loop, [&](int v) { seen.push_back(v); }, [&] { finished = true; });
    EXPECT_TRUE(seen.empty()) << "values arrive only when the executor runs";
    // Neither send posts another delivery: the one from forEach() is still pending and hands over
    // all three values in one run.
    channel.send(2);
    channel.send(3);
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(finished);
    // The earlier delivery has ended, so this send posts a new one. It hands over 4, then finds
    // the channel finished and calls the end handler.
    channel.send(4);
    channel.finish();
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(finished);
}

TEST(Task, KeepsTheWorksExceptionAndSeesCancellation) {
    ThreadPool pool(2);
    Task failing = Task::spawn(pool, [](std::stop_token) { throw std::runtime_error("bad"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    // Throwing ends a task just as returning does.
    EXPECT_TRUE(failing.isFinished());

    Task looping = Task::spawn(pool, [](std::stop_token token) {
        while (!token.stop_requested()) std::this_thread::yield();
        // Turns the stop into an exception; if the work simply returned here, wait() would return
        // normally.
        checkCancellation(token);
    });
    looping.cancel();
    // Reports the request alone, so it is true even while the work is still running.
    EXPECT_TRUE(looping.isCancelled());
    EXPECT_THROW(looping.wait(), CancellationError);
}

}  // namespace
}  // namespace kn

/*
 * Tests a counting semaphore in two settings: completion callbacks delivered through a loop on a
 * fake clock, and blocking waits on pool threads. In the first, startWait leaves a shared Outcome
 * that stays pending until its callback runs, so each test drains or advances the loop before it
 * reads one. In the second, real threads contend and race with cancellation, and the checks rest
 * on totals that hold for every interleaving. Throughout, a signal either serves the longest
 * waiting caller or raises the count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/foundation/async_semaphore.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/task.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

// The outcome of one asynchronous wait.
enum class Outcome { pending, acquired, cancelled };

class AsyncSemaphoreTest : public ::testing::Test {
protected:
    // Starts a wait on the loop and returns where its outcome will be written.
    std::shared_ptr<Outcome> startWait(AsyncSemaphore& semaphore, std::stop_token token = {}) {
        // Shared ownership lets the callback write its result after startWait has returned.
        auto outcome = std::make_shared<Outcome>(Outcome::pending);
        semaphore.wait(token, loop, [outcome](std::exception_ptr error) {
            if (!error) {
                *outcome = Outcome::acquired;
                return;
            }
            try {
                // A null error means a permit was obtained. Only CancellationError is turned into
                // an outcome; another exception type would leave the callback.
                std::rethrow_exception(error);
            } catch (const CancellationError&) {
                *outcome = Outcome::cancelled;
            }
        });
        return outcome;
    }

    // Must stay above loop: members are constructed in declaration order, and the loop is
    // constructed with this clock.
    FakeClock clock;
    FakeClockLoop loop{clock};
};

TEST_F(AsyncSemaphoreTest, NegativeCountsActAsZero) {
    AsyncSemaphore semaphore(-3);
    EXPECT_EQ(semaphore.permits(), 0);
    auto waiting = startWait(semaphore);
    loop.runUntilIdle();
    EXPECT_EQ(*waiting, Outcome::pending);
    // One signal is enough. Were the -3 kept as a debt, this would only raise it to -2 and the
    // waiter would stay pending.
    semaphore.signal();
    loop.runUntilIdle();
    EXPECT_EQ(*waiting, Outcome::acquired);
    EXPECT_EQ(semaphore.permits(), 0);
}

TEST_F(AsyncSemaphoreTest, ASecondWaiterGetsThePermitStraightFromSignal) {
    AsyncSemaphore semaphore(1);
    auto first = startWait(semaphore);
    auto second = startWait(semaphore);
    loop.runUntilIdle();
    EXPECT_EQ(*first, Outcome::acquired);
    EXPECT_EQ(*second, Outcome::pending);
    EXPECT_EQ(semaphore.waiterCount(), 1u);
    semaphore.signal();
    loop.runUntilIdle();
    EXPECT_EQ(*second, Outcome::acquired);
    EXPECT_EQ(semaphore.permits(), 0) << "the permit went to the waiter, not to the count";
    EXPECT_EQ(semaphore.waiterCount(), 0u);
}

TEST_F(AsyncSemaphoreTest, WaitersAreServedInTheOrderTheyBeganToWait) {
    AsyncSemaphore semaphore(0);
    std::vector<std::shared_ptr<Outcome>> waiters;
    for (int i = 0; i < 3; ++i) waiters.push_back(startWait(semaphore));
    for (size_t served = 1; served <= 3; ++served) {
        semaphore.signal();
        loop.runUntilIdle();
        for (size_t i = 0; i < 3; ++i) {
            // After signal number `served`, exactly that many waiters from the front have a
            // permit: with served = 2, waiters 0 and 1 are acquired and 2 is pending.
            EXPECT_EQ(*waiters[i], i < served ? Outcome::acquired : Outcome::pending) << served << " " << i;
        }
    }
}

TEST_F(AsyncSemaphoreTest, SignalsWithoutWaitersRaiseTheCount) {
    AsyncSemaphore semaphore(0);
    semaphore.signal();
    semaphore.signal();
    EXPECT_EQ(semaphore.permits(), 2);
    auto a = startWait(semaphore);
    auto b = startWait(semaphore);
    auto c = startWait(semaphore);
    loop.runUntilIdle();
    EXPECT_EQ(*a, Outcome::acquired);
    EXPECT_EQ(*b, Outcome::acquired);
    EXPECT_EQ(*c, Outcome::pending);
}

TEST_F(AsyncSemaphoreTest, ACancelledTaskFailsAtOnceAndTakesNoPermit) {
    AsyncSemaphore semaphore(2);
    std::stop_source source;
    source.request_stop();
    auto outcome = startWait(semaphore, source.get_token());
    loop.runUntilIdle();
    // Two permits were free, yet the stop requested before the wait takes precedence over them.
    EXPECT_EQ(*outcome, Outcome::cancelled);
    EXPECT_EQ(semaphore.permits(), 2);
}

TEST_F(AsyncSemaphoreTest, ACancelledWaiterLeavesTheQueue) {
    AsyncSemaphore semaphore(0);
    std::stop_source source;
    auto cancelled = startWait(semaphore, source.get_token());
    auto next = startWait(semaphore);
    source.request_stop();
    loop.runUntilIdle();
    EXPECT_EQ(*cancelled, Outcome::cancelled);
    EXPECT_EQ(semaphore.waiterCount(), 1u);
    // If the cancelled waiter were still queued, it would be first in line for this signal and
    // `next` would stay pending.
    semaphore.signal();
    loop.runUntilIdle();
    EXPECT_EQ(*next, Outcome::acquired);
    semaphore.signal();
    EXPECT_EQ(semaphore.permits(), 1) << "the cancelled waiter consumed nothing";
}

TEST_F(AsyncSemaphoreTest, APermitHandedOverBeforeTheCancellationStaysWithTheWaiter) {
    AsyncSemaphore semaphore(0);
    std::stop_source source;
    auto outcome = startWait(semaphore, source.get_token());
    semaphore.signal();
    // The loop has not run yet, so the hand-over is settled inside signal() and not when the
    // callback is delivered.
    source.request_stop();
    loop.runUntilIdle();
    EXPECT_EQ(*outcome, Outcome::acquired);
    EXPECT_EQ(semaphore.permits(), 0);
}

TEST_F(AsyncSemaphoreTest, WorkLimitedByPermitsOverFakeTime) {
    // Two permits; five jobs of 0.2 s each, started at once: they finish in three rounds.
    AsyncSemaphore semaphore(2);
    std::vector<double> finished;
    const TimePoint start = clock.now();
    for (int i = 0; i < 5; ++i) {
        semaphore.wait({}, loop, [&](std::exception_ptr error) {
            ASSERT_FALSE(error);
            loop.postAfter(seconds(0.2), [&] {
                finished.push_back(std::chrono::duration<double>(clock.now() - start).count());
                semaphore.signal();
            });
        });
    }
    // The jobs start at 0, 0, 0.2, 0.2 and 0.4 s, so later timers are posted while this advance is
    // under way and must still fire within it.
    loop.advance(seconds(1));
    ASSERT_EQ(finished.size(), 5u);
    EXPECT_NEAR(finished[0], 0.2, 1e-9);
    EXPECT_NEAR(finished[1], 0.2, 1e-9);
    EXPECT_NEAR(finished[2], 0.4, 1e-9);
    EXPECT_NEAR(finished[3], 0.4, 1e-9);
    EXPECT_NEAR(finished[4], 0.6, 1e-9);
    EXPECT_EQ(semaphore.permits(), 2);
}

TEST(AsyncSemaphoreBlocking, BoundsConcurrentWorkAndHonoursCancellation) {
    AsyncSemaphore semaphore(2);
    ThreadPool pool(6);
    std::atomic<int> running{0}, most{0}, done{0};
    std::vector<Task> tasks;
    for (int i = 0; i < 12; ++i) {
        tasks.push_back(Task::spawn(pool, [&](std::stop_token token) {
            semaphore.wait(token);
            int now = ++running;
            // Raises the maximum without a lock: a failed exchange reloads `seen`, and the loop
            // ends once this value is stored or another thread has stored one at least as high.
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            // Must come before signal(). A task admitted by the signal could otherwise be counted
            // together with this one, and `most` could reach 3.
            --running;
            ++done;
            semaphore.signal();
        }));
    }
    for (auto& task : tasks) task.wait();
    EXPECT_EQ(done, 12);
    EXPECT_LE(most, 2);
    EXPECT_EQ(semaphore.permits(), 2);

    AsyncSemaphore empty(0);
    Task blocked = Task::spawn(pool, [&](std::stop_token token) { empty.wait(token); });
    while (empty.waiterCount() == 0) std::this_thread::yield();
    // The loop above has seen the task in the queue, so this cancels a wait that has already
    // begun, and wait() then rethrows the task's error.
    blocked.cancel();
    EXPECT_THROW(blocked.wait(), CancellationError);
    EXPECT_EQ(empty.waiterCount(), 0u);
    EXPECT_EQ(empty.permits(), 0);
}

TEST(AsyncSemaphoreBlocking, CancellationRacingSignalsLosesNoPermit) {
    // Each waiter either gets a permit (and gives it back) or is cancelled; in the end every
    // permit is free again.
    AsyncSemaphore semaphore(0);
    ThreadPool pool(4);
    for (int round = 0; round < 50; ++round) {
        std::stop_source source;
        std::atomic<bool> acquired{false};
        Task waiter = Task::spawn(pool, [&](std::stop_token) {
            try {
                semaphore.wait(source.get_token());
                acquired = true;
            } catch (const CancellationError&) {
            }
        });
        while (semaphore.waiterCount() == 0 && !waiter.isFinished()) std::this_thread::yield();
        std::thread canceller([&] { source.request_stop(); });
        semaphore.signal();
        canceller.join();
        // Must finish before `acquired` is read, and before the locals that the task captures by
        // reference go out of scope.
        waiter.wait();
        if (acquired) semaphore.signal();
        // The one permit is free either way: the waiter's, given back, or the signal's own.
        EXPECT_EQ(semaphore.permits(), 1);
        EXPECT_EQ(semaphore.waiterCount(), 0u);
        std::stop_source none;
        // Takes the round's permit so that the next round starts from 0. With 1 left over, an
        // acquired round would end with 2 permits.
        semaphore.wait(none.get_token());
    }
}

}  // namespace
}  // namespace kn

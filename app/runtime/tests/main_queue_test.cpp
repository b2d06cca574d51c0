// The Qt main queue on a fake clock, and delayed jobs dropped with their context.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "app/runtime/after.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/qt_main_queue.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {
namespace {

TEST(QtMainQueue, DelaysWaitForTheFakeClock) {
    FakeClock clock;
    QtMainQueue queue(clock);
    std::vector<std::string> ran;
    queue.postAfter(seconds(0.5), [&] { ran.push_back("late"); });
    queue.postAfter(seconds(0.2), [&] {
        ran.push_back("early");
        queue.post([&] { ran.push_back("posted by early"); });
    });
    queue.post([&] { ran.push_back("now"); });

    QApplication::processEvents();
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    queue.advance(seconds(0.1));
    EXPECT_EQ(ran.size(), 1u);
    queue.advance(seconds(0.1));
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "posted by early"}));
    EXPECT_EQ(queue.pendingDelayedCount(), 1u);
    queue.advance(seconds(1));
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(queue.pendingDelayedCount(), 0u);
}

// The application's end lets go of the jobs still queued; what a job holds may post another job as
// it goes (a monitor stopped by its last owner), and the end goes on.
TEST(QtMainQueueDeathTest, JobsLetGoOfAtTheApplicationsEndMayPostMore) {
    EXPECT_EXIT(
        {
            QtMainQueue queue;
            std::shared_ptr<void> postsWhenGone(nullptr, [&queue](void*) { queue.post([] {}); });
            queue.post([postsWhenGone] {});
            postsWhenGone.reset();
            static_cast<QApplication*>(QCoreApplication::instance())->~QApplication();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(QtMainQueue, JobsFromOtherThreadsRunOnTheMainThread) {
    QtMainQueue queue;
    std::thread::id ranOn;
    std::thread([&] { queue.post([&] { ranOn = std::this_thread::get_id(); }); }).join();
    queue.runUntilIdle();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(After, IsDroppedWithItsContext) {
    FakeClock clock;
    QtMainQueue queue(clock);
    ScopedMainQueue installed(queue);
    auto* kept = new QObject;
    auto* dropped = new QObject;
    int runs = 0;
    after(kept, seconds(0.3), [&] { runs += 1; });
    after(dropped, seconds(0.3), [&] { runs += 10; });
    delete dropped;
    queue.advance(seconds(0.29));
    EXPECT_EQ(runs, 0);
    queue.advance(seconds(0.01));
    EXPECT_EQ(runs, 1);
    delete kept;
}

TEST(Animations, AreOffOnTheOffscreenPlatform) {
    EXPECT_FALSE(Animations::enabled());
    EXPECT_EQ(Animations::duration(200), 0);
    Animations::setEnabled(true);
    EXPECT_EQ(Animations::duration(200), 200);
    Animations::setEnabled(false);
}

}  // namespace
}  // namespace kn::ui

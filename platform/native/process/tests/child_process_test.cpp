/*
 * Runs real shell commands through runChild to check the merged output, the reported exit status
 * or signal, and the stop sequence. The stop cases need a second thread, since runChild blocks its
 * caller.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/native/process/child_process.hpp"

namespace kn::process {
namespace {

TEST(ChildProcess, OneLogOfBothStreamsDrainedWhileTheChildRuns) {
    // Far more than a pipe holds: a child that is not drained would never end.
    const auto large = runChild({"sh", "-c", "head -c 3000000 /dev/zero; printf tail >&2; exit 4"});
    EXPECT_EQ(large.exitStatus, 4);
    EXPECT_FALSE(large.signal);
    ASSERT_EQ(large.output.size(), 3000004u);
    EXPECT_EQ(large.output.substr(3000000), "tail");

    // The order holds because both streams share one pipe and the shell writes the lines one after
    // another.
    const auto order = runChild({"sh", "-c", "echo a; echo b >&2; echo c"});
    EXPECT_EQ(order.output, "a\nb\nc\n");
    const auto literal = runChild({"printf", "%s|", "a b", "$(echo no)"});
    EXPECT_EQ(literal.output, "a b|$(echo no)|");
}

TEST(ChildProcess, SignalsAndStops) {
    // The shell puts its own pid in place of $$, so it is the direct child that dies by the
    // signal.
    const auto crashed = runChild({"sh", "-c", "echo before; kill -SEGV $$"});
    EXPECT_EQ(crashed.signal, SIGSEGV);
    EXPECT_FALSE(crashed.exitStatus);
    EXPECT_EQ(crashed.output, "before\n");

    std::stop_source stop;
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    const auto stopped = runChild({"sleep", "30"}, stop.get_token());
    later.join();
    EXPECT_EQ(stopped.signal, SIGTERM);

    // A child that ignores the request (once its trap is set) is killed 2 s later.
    std::stop_source stubborn;
    std::thread soon([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stubborn.request_stop();
    });
    // An ignored signal stays ignored across exec, so sleep withstands SIGTERM too. SIGKILL is due
    // about 2.5 s after the start, well before the 10 s run out.
    const auto killed = runChild({"sh", "-c", "trap '' TERM; sleep 10"}, stubborn.get_token());
    soon.join();
    EXPECT_EQ(killed.signal, SIGKILL);

    EXPECT_THROW(runChild({"/nonexistent/program"}), std::system_error);
    EXPECT_THROW(runChild({}), std::invalid_argument);
}

}  // namespace
}  // namespace kn::process

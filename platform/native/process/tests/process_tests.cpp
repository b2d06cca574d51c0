/*
 * Runs small commands through run and checks the separate streams, the exit code, the time limit
 * and the two ways a start can be refused.
 */
#include <gtest/gtest.h>

#include "platform/native/process/process.hpp"

using namespace kn::process;

TEST(Process, CollectsOutputAndExitStatus) {
    auto r = run({"sh", "-c", "printf out; printf err >&2; exit 3"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.standardOutput, "out");
    EXPECT_EQ(r.standardError, "err");
    EXPECT_FALSE(r.succeeded());
}

TEST(Process, ArgumentsAreNeverInterpretedByAShell) {
    // A shell would split the first argument, expand the second and run the third; printf repeats
    // its format for each one instead.
    auto r = run({"printf", "%s|", "a b", "$(echo no)", ";ls"});
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.standardOutput, "a b|$(echo no)|;ls|");
}

TEST(Process, MissingProgramIsNotStarted) {
    auto r = run({"/nonexistent/program"});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.exitCode);
}

TEST(Process, StopsAtTheTimeLimit) {
    Options o;
    o.timeLimit = std::chrono::milliseconds(200);
    // The sleep outlasts the 200 ms limit by far, so only the kill can end it, and exitCode stays
    // empty.
    auto r = run({"sleep", "30"}, o);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.exitCode);
}

TEST(Process, LargeOutputOnBothStreamsDoesNotBlock) {
    // The streams are filled one after the other, each past the usual 64 KiB pipe capacity on
    // Linux, so reading only one of them could stall the program.
    auto r = run({"sh", "-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"});
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.standardOutput.size(), 300000u);
    EXPECT_EQ(r.standardError.size(), 300000u);
}

TEST(Process, EmptyArgumentVectorIsRefused) {
    EXPECT_THROW(run({}), std::invalid_argument);
}

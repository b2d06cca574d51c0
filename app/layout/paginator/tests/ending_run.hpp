#pragma once
// Runs work that must end (a layout guarded against making no progress) under a time-out, and
// returns its result with what it printed on the console.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <utility>

namespace kn::test {

template <class Work>
auto endingRun(Work work) -> std::pair<decltype(work()), std::string> {
    testing::internal::CaptureStdout();
    auto future = std::async(std::launch::async, std::move(work));
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the work did not end";
        std::abort();
    }
    auto result = future.get();
    return {std::move(result), testing::internal::GetCapturedStdout()};
}

}  // namespace kn::test

#pragma once
// The code of the error an action throws, for tests of failures that come in several kinds.
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace kn::test {

// Runs `action` and returns the code of the `ErrorType` it throws, checking that the error belongs to
// `domain`. When nothing is thrown the test fails and the enumeration's first case comes back.
template <class ErrorType, class Action>
auto thrownErrorCode(const std::string& domain, Action&& action)
    -> decltype(std::declval<const ErrorType&>().errorCode()) {
    try {
        std::forward<Action>(action)();
    } catch (const ErrorType& error) {
        EXPECT_EQ(error.domain(), domain);
        return error.errorCode();
    }
    ADD_FAILURE() << "no error";
    return {};
}

}  // namespace kn::test

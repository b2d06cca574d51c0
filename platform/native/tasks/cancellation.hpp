#pragma once
// Cooperative cancellation: work checks its std::stop_token where it may stop and fails with
// CancellationError.
#include <stop_token>

#include "platform/native/core/error.hpp"
#include "platform/native/tasks/clock.hpp"

namespace kn {

// The failure of work that stopped because it was cancelled.
class CancellationError : public Error {
public:
    CancellationError() : Error("CancellationError", 0, "The operation was cancelled.") {}
};

// Throws CancellationError when a stop was requested through the token.
inline void checkCancellation(const std::stop_token& token) {
    if (token.stop_requested()) throw CancellationError();
}

// Sleeps for the duration on the clock; throws CancellationError at once when a stop is requested
// before or during the sleep.
void sleepFor(Duration duration, std::stop_token token, Clock& clock = systemClock());

}  // namespace kn

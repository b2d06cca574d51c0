/*
 * Turns a sleep cut short by a stop request into a CancellationError.
 */
#include "platform/native/tasks/cancellation.hpp"

namespace kn {

void sleepFor(Duration duration, std::stop_token token, Clock& clock) {
    checkCancellation(token);
    if (!clock.sleepUntil(clock.now() + duration, token)) throw CancellationError();
}

}  // namespace kn

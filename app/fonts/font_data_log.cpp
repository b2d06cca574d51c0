/*
 * Decides from the user defaults whether a troubleshooting line is wanted, and sends printed lines
 * to the installed capture or else to the console.
 */
#include "app/fonts/font_data_log.hpp"

#include <mutex>

#include "app/foundation/console.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::font_data_log {

namespace {
std::mutex captureLock;
std::function<void(const std::string&)>& captureSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

bool troubleshootingEnabled() {
    auto& defaults = UserDefaults::standard();
    // Asking for the value first separates a stored false from a missing one; here both mean off,
    // while below a missing value means on.
    return defaults.hasValue(troubleshootFontPrepKey) && defaults.boolValue(troubleshootFontPrepKey);
}

bool autoUpdateFontEnabled() {
    auto& defaults = UserDefaults::standard();
    return !defaults.hasValue(autoUpdateFontKey) || defaults.boolValue(autoUpdateFontKey);
}

void troubleshoot(const std::function<std::string()>& line) {
    if (troubleshootingEnabled()) always(line());
}

void always(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard guard(captureLock);
        // Copied under the lock but called after it, so a capture may itself log or replace the
        // capture without deadlocking.
        sink = captureSink();
    }
    if (sink)
        sink(line);
    else
        console::printLine(line);
}

void setCapture(std::function<void(const std::string&)> capture) {
    std::lock_guard guard(captureLock);
    captureSink() = std::move(capture);
}

}  // namespace kn::font_data_log

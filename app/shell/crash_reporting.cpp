#include "app/shell/crash_reporting.hpp"

#include "app/preferences/crash_reporting.hpp"
#include "app/preferences/ui/crash_feedback_dialog.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::shell {

void startCrashReportingAndAnalytics() {
    reporting::startCrashReportingAndAnalytics(
        // The callback returns at once; the question waits for the main queue.
        [](const CrashEvent& event) { mainQueue().post([event] { ui::offerCrashFeedback(event); }); }, mainQueue());
}

}  // namespace kn::shell

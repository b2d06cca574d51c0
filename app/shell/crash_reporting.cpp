#include "app/shell/crash_reporting.hpp"

namespace kn::shell {

void startCrashReportingAndAnalytics() {}

}  // namespace kn::shell

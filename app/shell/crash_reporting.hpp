#pragma once
// The start of crash reporting and analytics, one step of the launch. Until the crash reporter
// and the analytics client exist it starts nothing.
namespace kn::shell {

void startCrashReportingAndAnalytics();

}  // namespace kn::shell

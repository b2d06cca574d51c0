#pragma once
// The start of crash reporting and analytics, one step of the launch: both clients start, a crash
// of the previous run is followed by the question about it (on the main queue), and an export that
// the previous run did not finish is reported 2 s later.
namespace kn::shell {

void startCrashReportingAndAnalytics();

}  // namespace kn::shell

#pragma once
// The start of the crash reporter and the analytics client at launch, the report of a proof
// generation that the previous run did not finish, the link from the error reporter to both
// clients, and the feedback on a crash that the user sends.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/foundation/error_reporter.hpp"
#include "app/preferences/analytics.hpp"
#include "app/preferences/crash_reporter.hpp"

namespace kn {
class Executor;
}

namespace kn::reporting {

inline constexpr const char* proofGenInProgressKey = "proofGenInProgress";
inline constexpr auto incompleteProofGenDelay = std::chrono::seconds(2);

// The analytics error signal of a report: its identifier ("domain code") and its parameters (the
// report's context, "internalUserID", "installationID" and "userDirectoryName" while it is set).
std::string errorSignalIdentifier(const ErrorReport& report);
AnalyticsClient::Parameters errorSignalParameters(const ErrorReport& report);

// Every report of the error reporter from now on: an error event of the crash reporter (on the
// reporting thread) and an error signal of the analytics client (on the main queue when one is
// installed). The shared clients are made on first use.
void attachClientsToErrorReporter();

// Starts both clients (the crash reporter calls crashedLastRun, on this thread, when the previous
// run crashed), then reads and clears proofGenInProgress: when it was true, prints
// "⛓️💥 proofGenWasInProgress true" and reports LaunchIssues.incompleteProofGen at warning 2 s
// later on the main queue, with "installationID" as additional information.
void startCrashReportingAndAnalytics(std::function<void(const CrashEvent&)> crashedLastRun, Executor& mainQueue);

// The answer the user gives about a crash; kept for the run, also when the question is cancelled.
struct UserCrashReport {
    std::string message;
    std::string email;  // the system knows no address of the user: starts empty
    static UserCrashReport& shared();
};

// "A B" of the exceptions' types, "x ||| y" of their values; "Unknown" without a list.
std::string crashExceptionTypes(const CrashEvent& event);
std::string crashExceptionValues(const CrashEvent& event);

// Captures the shared report as feedback on the event (name: the internal user ID when no e-mail
// address was given, else none, as the system knows no name) and sends the error signal
// "Crash: <types>" of the category "app state".
void sendCrashFeedback(const CrashEvent& event);

}  // namespace kn::reporting

/*
 * Wires reports to two destinations, the shared crash reporter and the shared analytics client.
 * Start-up builds both clients from one configuration snapshot, links them to the error reporter
 * and only then starts the crash reporter; the check for a leftover export comes last. The signals
 * for errors and for crash feedback carry the same stored identifiers. Crash feedback takes the
 * user's answer from one process-wide object, which has to be filled in before sendCrashFeedback
 * is called.
 */
#include "app/preferences/crash_reporting.hpp"

#include "app/foundation/console.hpp"
#include "app/preferences/launch_issues.hpp"
#include "app/preferences/reporting_configuration.hpp"
#include "app/preferences/reporting_identity.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/main_queue.hpp"

namespace kn::reporting {

namespace {

// The exceptions' texts joined by the separator; "Unknown" without a list.
std::string joinedExceptions(const CrashEvent& event, const std::string& separator,
                             std::string CrashEvent::Exception::*field) {
    // An empty list is not a missing one: it passes this test and gives an empty text.
    if (!event.exceptions) return "Unknown";
    std::string text;
    for (size_t i = 0; i < event.exceptions->size(); ++i) {
        if (i > 0) text += separator;
        text += (*event.exceptions)[i].*field;
    }
    return text;
}

}  // namespace

std::string errorSignalIdentifier(const ErrorReport& report) { return report.signal(); }

AnalyticsClient::Parameters errorSignalParameters(const ErrorReport& report) {
    // Starts from a copy of the report's context, so an identifier set below replaces a context
    // entry of the same name.
    AnalyticsClient::Parameters parameters = report.context;
    parameters["internalUserID"] = internalUserID();
    parameters["installationID"] = installationID();
    if (auto name = userDirectoryName()) parameters["userDirectoryName"] = *name;
    return parameters;
}

void attachClientsToErrorReporter() {
    // The sink captures nothing and looks up the shared clients for each report, so clients
    // installed later by setShared are used without attaching again.
    ErrorReporter::shared().setSink([](const ErrorReport& report) {
        CrashReporter::shared().captureError(report);
        // The task owns a copy of the report; the identifiers are read where it runs.
        auto sendSignal = [report] {
            AnalyticsClient::shared().errorSignal(errorSignalIdentifier(report), std::nullopt, errorSignalParameters(report));
        };
        // Without a main queue the signal is sent at once, on the reporting thread, rather than
        // lost.
        if (hasMainQueue()) {
            mainQueue().post(std::move(sendSignal));
        } else {
            sendSignal();
        }
    });
}

void startCrashReportingAndAnalytics(std::function<void(const CrashEvent&)> crashedLastRun, Executor& mainQueue) {
    const auto configuration = Configuration::current();
    // 1. The analytics client with the application identifier.
    AnalyticsClient::setShared(std::make_shared<AnalyticsClient>(configuration.analyticsFolder, configuration.analyticsAppID,
                                                                 configuration.analyticsEndpoint));
    // 2. The crash reporter with its options, in their order.
    auto reporter = std::make_shared<CrashReporter>(configuration.crashesFolder, configuration.crashEndpoint);
    // Installed before the link is made and the reporter started, so that code reaching
    // CrashReporter::shared() from either finds this configured instance.
    CrashReporter::setShared(reporter);
    attachClientsToErrorReporter();
    // The options callback borrows this function's locals by reference and moves crashedLastRun
    // away, so it is good for one call, made before this function returns.
    reporter->start([&](CrashReporterOptions& options) {
        options.endpoint = configuration.crashEndpoint;
        options.enableUncaughtExceptionReporting = true;
        options.sendDefaultPersonalInformation = false;
        options.enableAppHangTracking = false;
        options.tracesSampleRate = 0.2;
        options.onCrashedLastRun = std::move(crashedLastRun);
    });
    // 3. An export that the previous run did not finish.
    auto& defaults = UserDefaults::standard();
    if (defaults.boolValue(proofGenInProgressKey)) {
        console::printLine("\u26D3\uFE0F\U0001F4A5 proofGenWasInProgress true");
        mainQueue.postAfter(incompleteProofGenDelay, [] {
            report(LaunchIssues::incompleteProofGen(), ReportLevel::warning, {{"installationID", installationID()}});
        });
    }
    // 4. Cleared at every launch, before that report is sent (a settings file written and
    // flushed only when it was set).
    if (defaults.boolValue(proofGenInProgressKey)) defaults.setBool(proofGenInProgressKey, false);
}

UserCrashReport& UserCrashReport::shared() {
    static UserCrashReport report;
    return report;
}

std::string crashExceptionTypes(const CrashEvent& event) { return joinedExceptions(event, " ", &CrashEvent::Exception::type); }

std::string crashExceptionValues(const CrashEvent& event) {
    return joinedExceptions(event, " ||| ", &CrashEvent::Exception::value);
}

void sendCrashFeedback(const CrashEvent& event) {
    attachClientsToErrorReporter();
    const auto& answer = UserCrashReport::shared();
    const std::string userID = internalUserID();
    // An empty address gives the user ID as the name and is still passed on as the address; a
    // given one leaves the name unset.
    CrashReporter::shared().captureFeedback(UserFeedback{
        .message = answer.message,
        .name = answer.email.empty() ? std::optional<std::string>(userID) : std::nullopt,
        .email = answer.email,
        .associatedEventID = event.id});
    AnalyticsClient::Parameters parameters{{"userEmail", answer.email},
                                           {"internalUserID", userID},
                                           {"exceptionValues", crashExceptionValues(event)},
                                           {"installationID", installationID()}};
    if (auto name = userDirectoryName()) parameters["userDirectoryName"] = *name;
    // Exceptions of types A and B give the signal "Crash: A B"; an event without a list gives
    // "Crash: Unknown".
    AnalyticsClient::shared().errorSignal("Crash: " + crashExceptionTypes(event), AnalyticsClient::appStateCategory,
                                          parameters);
}

}  // namespace kn::reporting

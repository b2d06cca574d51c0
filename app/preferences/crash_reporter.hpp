#pragma once
// The crash reporter, a local client of our own: it keeps error events, crash events and the
// user's feedback on a crash, one JSON object a line, in $XDG_STATE_HOME/Kerniva/crashes/
// events.jsonl, and delivers them only when an endpoint is configured.
//
// Crashes: start() installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT and a
// std::terminate handler. A handler only writes a record prepared at start (the run's event
// identifier, the signal's name and description, the build) and the time into a file opened at
// start, then lets the signal take its default action; a second fault while handling ends the
// process. The next start turns each record of a run that has ended into a crash event and calls
// the crashed-last-run callback once, with the newest. Those crash events are held back, neither
// kept nor sent, until the user answers the question about the crash (settleCrashEvents): "Send"
// lets them go with the feedback, "Cancel" drops them.
//
//   {"kind": "error", "id", "time", "level", "domain", "code", "message",
//    "contexts": {"errorInfo": {...}, "additionalInfo": {...}?}}
//   {"kind": "crash", "id", "time", "build", "exceptions": [{"type", "value"}]}
//   {"kind": "feedback", "eventID", "message", "name", "email"}
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/error_reporter.hpp"
#include "app/preferences/report_spool.hpp"

namespace kn {

class ReportSender;

// A crash of an earlier run as the reporter hands it over.
struct CrashEvent {
    struct Exception {
        std::string type;   // "SIGSEGV"
        std::string value;  // "Segmentation fault"
        friend bool operator==(const Exception&, const Exception&) = default;
    };
    std::string id;
    std::optional<std::vector<Exception>> exceptions;
    friend bool operator==(const CrashEvent&, const CrashEvent&) = default;
};

// The user's comment on a crash event.
struct UserFeedback {
    std::string message;
    std::optional<std::string> name;
    std::string email;
    std::string associatedEventID;
};

// The reporter's options, set in this order by the start's callback.
struct CrashReporterOptions {
    std::optional<std::string> endpoint;
    bool enableUncaughtExceptionReporting = true;
    bool sendDefaultPersonalInformation = false;
    bool enableAppHangTracking = false;
    double tracesSampleRate = 0.2;
    std::function<void(const CrashEvent&)> onCrashedLastRun;
};

class CrashReporter {
public:
    // Keeps its events and crash records in the folder; delivers to the endpoint when given.
    explicit CrashReporter(std::filesystem::path folder, std::optional<std::string> endpoint = std::nullopt);
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // The process's reporter, made on first use from the current configuration.
    static CrashReporter& shared();
    // Replaces the process's reporter (tests); nullptr makes a new one on next use.
    static void setShared(std::shared_ptr<CrashReporter> reporter);

    // Sets the options through the callback, turns the records of ended runs into crash events
    // (calling onCrashedLastRun once, with the newest, on this thread), and installs the crash
    // handlers, which record into this reporter's folder.
    void start(const std::function<void(CrashReporterOptions&)>& configure);
    const CrashReporterOptions& options() const { return options_; }

    // The crash events of the ended runs found at start, held until the user answers: kept (and
    // delivered) when `send`, else dropped. Later calls do nothing.
    void settleCrashEvents(bool send) noexcept;
    size_t heldCrashEventCount() const;

    // Keeps an error event and returns its identifier; one append, from any thread.
    std::string captureError(const ErrorReport& report) noexcept;
    void captureFeedback(const UserFeedback& feedback) noexcept;

    ReportSpool& events() { return events_; }
    const std::filesystem::path& folder() const { return folder_; }
    bool hasSender() const { return sender_ != nullptr; }

    // The signals the handlers catch, with their fixed descriptions.
    struct HandledSignal {
        int number;
        const char* name;
        const char* description;
    };
    static const std::vector<HandledSignal>& handledSignals();

private:
    std::vector<CrashEvent> collectEndedRuns();

    std::filesystem::path folder_;
    ReportSpool events_;
    std::unique_ptr<ReportSender> sender_;
    CrashReporterOptions options_;
    mutable std::mutex heldMutex_;
    std::vector<std::string> heldCrashLines_;
};

}  // namespace kn

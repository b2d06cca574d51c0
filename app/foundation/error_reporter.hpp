#pragma once
// The error reporter: prints an error's message, records the report (level, context and
// additional information) and counts the analytics signal "domain code". Reports and signal
// counts are kept in memory, where tests read them; the crash reporter and the analytics client
// hook in through setSink() without changing the callers.
//
// A report's identity: the application's own errors are qualified by the module name
// ("Kerniva.ContentStep.ContentStepError") and carry their code; their message is their own
// English text, or for a type marked WithoutOwnMessage the generic failure text "The operation
// couldn’t be completed. (Kerniva.LaunchIssues error 0.)". A std::system_error keeps its
// category's name, its value and its message.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

// Report levels, in this order (0 to 5).
enum class ReportLevel : int { none = 0, debug = 1, info = 2, warning = 3, error = 4, fatal = 5 };
// "none", "debug", "info", "warning", "error", "fatal".
std::string_view reportLevelName(ReportLevel level);

using ReportInfo = std::map<std::string, std::string>;

// Marks an error type that defines no English message of its own: its reports show the generic
// failure text, while what() keeps its text form.
class WithoutOwnMessage {
public:
    virtual ~WithoutOwnMessage() = default;
};

// "Kerniva", the module name that qualifies the domains of the application's errors.
inline constexpr std::string_view reportModuleName = "Kerniva";
// The domain with the module name in front ("Kerniva.LaunchIssues"); kept when it has it already.
std::string qualifiedErrorDomain(std::string_view domain);
// "The operation couldn’t be completed. (<domain> error <code>.)"
std::string genericFailureText(std::string_view domain, int64_t code);

struct ErrorReport {
    std::string domain;       // qualified: "Kerniva.LaunchIssues"
    int64_t code = 0;
    std::string description;  // the message: the error's own, or the generic failure text
    ReportLevel level = ReportLevel::none;
    ReportInfo context;         // "warningLevel" (the level's name) and "description"
    ReportInfo additionalInfo;  // as given by the caller
    // The analytics signal: "domain code".
    std::string signal() const { return domain + " " + std::to_string(code); }
};

class ErrorReporter {
public:
    // The process's reporter.
    static ErrorReporter& shared();

    // Prints the message as a console line, records the report and counts its signal.
    // Never throws.
    void report(const Error& error, ReportLevel level, const ReportInfo& additionalInfo = {}) noexcept;
    void report(const std::system_error& error, ReportLevel level, const ReportInfo& additionalInfo = {}) noexcept;

    std::vector<ErrorReport> reports() const;
    // The number of signals sent per "domain code".
    std::map<std::string, int64_t> signalCounts() const;
    // Forgets the recorded reports and signal counts (for tests).
    void clear();

    // Where descriptions are printed: as console lines (kn::console) unless a stream is set
    // (command-line tools whose standard output carries data print them on standard error).
    void setConsole(std::FILE* stream);

    // Receives every report after it has been recorded (the crash reporter, analytics).
    using Sink = std::function<void(const ErrorReport&)>;
    void setSink(Sink sink);

private:
    void record(ErrorReport entry) noexcept;

    mutable std::mutex mutex_;
    std::vector<ErrorReport> reports_;
    std::map<std::string, int64_t> signalCounts_;
    Sink sink_;
    std::FILE* console_ = nullptr;
};

// ErrorReporter::shared().report(...).
inline void report(const Error& error, ReportLevel level, const ReportInfo& additionalInfo = {}) noexcept {
    ErrorReporter::shared().report(error, level, additionalInfo);
}
inline void report(const std::system_error& error, ReportLevel level, const ReportInfo& additionalInfo = {}) noexcept {
    ErrorReporter::shared().report(error, level, additionalInfo);
}

}  // namespace kn

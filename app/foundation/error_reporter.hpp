#pragma once
// The error reporter: prints an error's description, records the report (level, context and
// additional information) and counts the analytics signal "domain code". Reports and signal
// counts are kept in memory, where tests read them; a crash reporter or analytics client hooks
// in through setSink() without changing the callers.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/core/error.hpp"

namespace kn {

// Report levels, in this order (0 to 5).
enum class ReportLevel : int { none = 0, debug = 1, info = 2, warning = 3, error = 4, fatal = 5 };
// "none", "debug", "info", "warning", "error", "fatal".
std::string_view reportLevelName(ReportLevel level);

using ReportInfo = std::map<std::string, std::string>;

struct ErrorReport {
    std::string domain;
    int64_t code = 0;
    std::string description;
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

    // Prints the description on standard output, records the report and counts its signal.
    // Never throws.
    void report(const Error& error, ReportLevel level, const ReportInfo& additionalInfo = {}) noexcept;

    std::vector<ErrorReport> reports() const;
    // The number of signals sent per "domain code".
    std::map<std::string, int64_t> signalCounts() const;
    // Forgets the recorded reports and signal counts (for tests).
    void clear();

    // Where descriptions are printed: standard output unless set (command-line tools whose
    // standard output carries data print them on standard error).
    void setConsole(std::FILE* stream);

    // Receives every report after it has been recorded (the crash reporter, analytics).
    using Sink = std::function<void(const ErrorReport&)>;
    void setSink(Sink sink);

private:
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

}  // namespace kn

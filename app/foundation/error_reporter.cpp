#include "app/foundation/error_reporter.hpp"

#include <cstdio>

namespace kn {

std::string_view reportLevelName(ReportLevel level) {
    switch (level) {
    case ReportLevel::none: return "none";
    case ReportLevel::debug: return "debug";
    case ReportLevel::info: return "info";
    case ReportLevel::warning: return "warning";
    case ReportLevel::error: return "error";
    case ReportLevel::fatal: return "fatal";
    }
    return "none";
}

ErrorReporter& ErrorReporter::shared() {
    static ErrorReporter reporter;
    return reporter;
}

void ErrorReporter::report(const Error& error, ReportLevel level, const ReportInfo& additionalInfo) noexcept {
    try {
        ErrorReport entry;
        entry.domain = error.domain();
        entry.code = error.code();
        entry.description = error.description();
        entry.level = level;
        entry.context = {{"warningLevel", std::string(reportLevelName(level))}, {"description", entry.description}};
        entry.additionalInfo = additionalInfo;
        Sink sink;
        {
            std::lock_guard lock(mutex_);
            std::FILE* console = console_ ? console_ : stdout;
            std::fputs((entry.description + "\n").c_str(), console);
            std::fflush(console);
            reports_.push_back(entry);
            ++signalCounts_[entry.signal()];
            sink = sink_;
        }
        if (sink) sink(entry);
    } catch (...) {
        // Reporting never fails its caller.
    }
}

std::vector<ErrorReport> ErrorReporter::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

std::map<std::string, int64_t> ErrorReporter::signalCounts() const {
    std::lock_guard lock(mutex_);
    return signalCounts_;
}

void ErrorReporter::clear() {
    std::lock_guard lock(mutex_);
    reports_.clear();
    signalCounts_.clear();
}

void ErrorReporter::setConsole(std::FILE* stream) {
    std::lock_guard lock(mutex_);
    console_ = stream;
}

void ErrorReporter::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

}  // namespace kn

/*
 * Turns an error into a report, prints its description, stores and counts it, and passes it to an
 * optional sink. Both report overloads fill an entry and leave the rest to record. One mutex
 * guards the stored reports, counts, stream and sink, but is not held while printing or calling
 * the sink. Exceptions on the way are swallowed.
 */
#include "app/foundation/error_reporter.hpp"

#include "app/foundation/console.hpp"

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

std::string qualifiedErrorDomain(std::string_view domain) {
    // The dot belongs to the compared prefix, so a domain that merely begins with the same letters
    // is still qualified.
    std::string prefix = std::string(reportModuleName) + ".";
    if (domain.substr(0, prefix.size()) == prefix) return std::string(domain);
    return prefix + std::string(domain);
}

std::string genericFailureText(std::string_view domain, int64_t code) {
    return "The operation couldn\u2019t be completed. (" + std::string(domain) + " error " + std::to_string(code) + ".)";
}

ErrorReporter& ErrorReporter::shared() {
    static ErrorReporter reporter;
    return reporter;
}

void ErrorReporter::report(const Error& error, ReportLevel level, const ReportInfo& additionalInfo) noexcept {
    // Copying texts and maps can throw, and an exception leaving a noexcept function would end the
    // process.
    try {
        ErrorReport entry;
        entry.domain = qualifiedErrorDomain(error.domain());
        entry.code = error.code();
        // The generic text contains the qualified domain and the code, so both are set before
        // this.
        entry.description = dynamic_cast<const WithoutOwnMessage*>(&error) ? genericFailureText(entry.domain, entry.code)
                                                                            : error.description();
        entry.level = level;
        entry.additionalInfo = additionalInfo;
        record(std::move(entry));
    } catch (...) {
        // Reporting never fails its caller.
    }
}

void ErrorReporter::report(const std::system_error& error, ReportLevel level, const ReportInfo& additionalInfo) noexcept {
    try {
        ErrorReport entry;
        // The category's name is not qualified: value 2 in the generic category gives the signal
        // "generic 2".
        entry.domain = error.code().category().name();
        entry.code = error.code().value();
        entry.description = error.code().message();
        entry.level = level;
        entry.additionalInfo = additionalInfo;
        record(std::move(entry));
    } catch (...) {
    }
}

void ErrorReporter::record(ErrorReport entry) noexcept {
    try {
        entry.context = {{"warningLevel", std::string(reportLevelName(entry.level))}, {"description", entry.description}};
        Sink sink;
        std::FILE* stream = nullptr;
        {
            // Only the pointer is copied under the lock. A report may still write to the old
            // stream after setConsole returns, so that stream must stay open until such reports
            // end.
            std::lock_guard lock(mutex_);
            stream = console_;
        }
        // The console's lines, unless a stream of its own was set.
        if (stream) {
            std::fputs((entry.description + "\n").c_str(), stream);
            std::fflush(stream);
        } else {
            console::printLine(entry.description);
        }
        {
            std::lock_guard lock(mutex_);
            // Report and count change under one lock, so clear() cannot fall between them. The
            // entry is copied, not moved, because the signal and the sink still need it.
            reports_.push_back(entry);
            ++signalCounts_[entry.signal()];
            sink = sink_;
        }
        // With the mutex released, the sink may call reports() or setSink() without deadlock. If
        // it throws, the report stays recorded.
        if (sink) sink(entry);
    } catch (...) {
        // Reporting never fails its caller.
    }
}

std::vector<ErrorReport> ErrorReporter::reports() const {
    // The copy is made before the lock is released, so callers hold a snapshot that later reports
    // do not change.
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
    // An empty sink ends delivery, though a report that has already copied the old sink still
    // calls it.
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

}  // namespace kn

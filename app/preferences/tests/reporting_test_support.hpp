#pragma once
// A home of its own for the reporting tests: the state folder, the user defaults and no
// endpoints, with fresh shared clients that write there.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/error_reporter.hpp"
#include "app/preferences/analytics.hpp"
#include "app/preferences/crash_reporter.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

class ReportingHome {
public:
    ReportingHome() {
        AnalyticsClient::setShared(nullptr);
        CrashReporter::setShared(nullptr);
        ErrorReporter::shared().clear();
    }
    ~ReportingHome() {
        AnalyticsClient::setShared(nullptr);
        CrashReporter::setShared(nullptr);
        ErrorReporter::shared().clear();
    }
    ReportingHome(const ReportingHome&) = delete;
    ReportingHome& operator=(const ReportingHome&) = delete;

    std::filesystem::path crashes() const { return folder_ / "state" / "Kerniva" / "crashes"; }
    std::filesystem::path events() const { return crashes() / "events.jsonl"; }
    std::filesystem::path signalsFile() const { return folder_ / "state" / "Kerniva" / "analytics" / "signals.jsonl"; }
    UserDefaults& defaults() { return defaults_.store(); }

    // The lines of a spool file, read as JSON (the signals once the client has written them).
    static std::vector<nlohmann::json> read(const std::filesystem::path& file) {
        std::vector<nlohmann::json> lines;
        if (!std::filesystem::exists(file)) return lines;
        const std::string text = readFile(file);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(json_text::parse(text.substr(start, end - start)));
        }
        return lines;
    }
    std::vector<nlohmann::json> signalLines() {
        AnalyticsClient::shared().flush();
        return read(signalsFile());
    }
    std::vector<nlohmann::json> eventLines() const { return read(events()); }

private:
    TemporaryFolder folder_;
    ScopedEnvironment state_{"XDG_STATE_HOME", (folder_.path() / "state").string()};
    ScopedEnvironment crashEndpoint_{"KN_CRASH_ENDPOINT", ""};
    ScopedEnvironment analyticsEndpoint_{"KN_ANALYTICS_ENDPOINT", ""};
    ScopedStandardUserDefaults defaults_;
};

}  // namespace kn::test

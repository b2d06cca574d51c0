#pragma once
// The analytics client, a local client of our own: plain usage signals and error signals, one JSON
// object a line in $XDG_STATE_HOME/Kerniva/analytics/signals.jsonl, delivered only when an
// endpoint is configured. Writing happens on a queue of the client's own, so that no caller waits
// for the disk.
//
//   {"kind": "signal", "name", "parameters"}
//   {"kind": "error", "id", "category": null or "app state", "parameters"}
//
// Analytics::send adds the common parameters ("installationID", and "userDirectoryName" while it
// is set) to a usage signal of a fixed name.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/preferences/report_spool.hpp"

namespace kn {

class ReportSender;
class SerialQueue;

class AnalyticsClient {
public:
    using Parameters = std::map<std::string, std::string>;
    // The category of errors of the application's state: "app state".
    static constexpr std::string_view appStateCategory = "app state";

    AnalyticsClient(std::filesystem::path folder, std::string appID, std::optional<std::string> endpoint = std::nullopt);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The process's client, made on first use from the current configuration.
    static AnalyticsClient& shared();
    // Replaces the process's client (tests); nullptr makes a new one on next use.
    static void setShared(std::shared_ptr<AnalyticsClient> client);

    void signal(const std::string& name, const Parameters& parameters) noexcept;
    void errorSignal(const std::string& id, std::optional<std::string_view> category, const Parameters& parameters) noexcept;
    // Waits until every signal sent before has been written.
    void flush();

    const std::string& appID() const { return appID_; }
    ReportSpool& spool() { return spool_; }
    bool hasSender() const { return sender_ != nullptr; }

private:
    void write(std::string line) noexcept;

    std::string appID_;
    ReportSpool spool_;
    std::unique_ptr<ReportSender> sender_;
    std::unique_ptr<SerialQueue> writer_;
};

class Analytics {
public:
    enum class EventType { completedProofGeneration, clickedAppUpdateNotice };
    using Parameters = AnalyticsClient::Parameters;

    // "Completed Proof Generation", "Clicked App Update Notice".
    static std::string_view signalName(EventType kind);
    // The caller's parameters (none: empty) with "userDirectoryName" while it is set and
    // "installationID", which replace the caller's entries of those names.
    static Parameters withCommonParameters(std::optional<Parameters> parameters);
    // Sends the usage signal through the shared client; called on the main queue, returns at once.
    static void send(EventType kind, std::optional<Parameters> parameters = std::nullopt);
};

}  // namespace kn

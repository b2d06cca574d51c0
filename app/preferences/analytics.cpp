#include "app/preferences/analytics.hpp"

#include <future>
#include <mutex>

#include <nlohmann/json.hpp>

#include "app/preferences/report_sender.hpp"
#include "app/preferences/reporting_configuration.hpp"
#include "app/preferences/reporting_identity.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/tasks/serial_queue.hpp"

namespace kn {

namespace {

nlohmann::ordered_json parametersJson(const AnalyticsClient::Parameters& parameters) {
    nlohmann::ordered_json object(nlohmann::ordered_json::value_t::object);
    for (const auto& [key, value] : parameters) object[key] = value;
    return object;
}

std::shared_ptr<AnalyticsClient>& sharedAnalyticsClient() {
    static std::shared_ptr<AnalyticsClient> client;
    return client;
}
std::mutex sharedAnalyticsClientMutex;

}  // namespace

AnalyticsClient::AnalyticsClient(std::filesystem::path folder, std::string appID, std::optional<std::string> endpoint)
    : appID_(std::move(appID)), spool_(folder / "signals.jsonl"), writer_(std::make_unique<SerialQueue>()) {
    if (endpoint && !endpoint->empty()) {
        sender_ = std::make_unique<ReportSender>(spool_, *endpoint);
        spool_.setAppendObserver([sender = sender_.get()] { sender->wake(); });
    }
}

AnalyticsClient::~AnalyticsClient() {
    flush();
    sender_.reset();
}

AnalyticsClient& AnalyticsClient::shared() {
    std::lock_guard lock(sharedAnalyticsClientMutex);
    auto& client = sharedAnalyticsClient();
    if (!client) {
        const auto configuration = reporting::Configuration::current();
        client = std::make_shared<AnalyticsClient>(configuration.analyticsFolder, configuration.analyticsAppID,
                                                   configuration.analyticsEndpoint);
    }
    return *client;
}

void AnalyticsClient::setShared(std::shared_ptr<AnalyticsClient> client) {
    std::lock_guard lock(sharedAnalyticsClientMutex);
    sharedAnalyticsClient() = std::move(client);
}

void AnalyticsClient::write(std::string line) noexcept {
    try {
        writer_->post([this, line = std::move(line)] { spool_.append(line); });
    } catch (...) {
    }
}

void AnalyticsClient::signal(const std::string& name, const Parameters& parameters) noexcept {
    try {
        nlohmann::ordered_json line{{"kind", "signal"}, {"name", name}, {"parameters", parametersJson(parameters)}};
        write(json_text::dumpReplacingInvalid(line));
    } catch (...) {
    }
}

void AnalyticsClient::errorSignal(const std::string& id, std::optional<std::string_view> category,
                                  const Parameters& parameters) noexcept {
    try {
        nlohmann::ordered_json line{{"kind", "error"},
                                    {"id", id},
                                    {"category", category ? nlohmann::ordered_json(std::string(*category)) : nullptr},
                                    {"parameters", parametersJson(parameters)}};
        write(json_text::dumpReplacingInvalid(line));
    } catch (...) {
    }
}

void AnalyticsClient::flush() {
    std::promise<void> done;
    auto written = done.get_future();
    writer_->post([&done] { done.set_value(); });
    written.wait();
}

std::string_view Analytics::signalName(EventType kind) {
    switch (kind) {
        case EventType::completedProofGeneration: return "Completed Proof Generation";
        case EventType::clickedAppUpdateNotice: return "Clicked App Update Notice";
    }
    return "";
}

Analytics::Parameters Analytics::withCommonParameters(std::optional<Parameters> parameters) {
    Parameters result = parameters ? std::move(*parameters) : Parameters{};
    if (auto name = reporting::userDirectoryName()) result["userDirectoryName"] = *name;
    result["installationID"] = reporting::installationID();
    return result;
}

void Analytics::send(EventType kind, std::optional<Parameters> parameters) {
    AnalyticsClient::shared().signal(std::string(signalName(kind)), withCommonParameters(std::move(parameters)));
}

}  // namespace kn

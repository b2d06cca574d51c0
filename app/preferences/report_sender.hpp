#pragma once
// Delivers a spool's lines to an endpoint: a background thread POSTs each waiting line as its JSON
// body and removes the lines the endpoint accepted. A failure waits before the next attempt, twice
// as long each time (1 s up to 5 min); a new line does not cut the wait short. Made only when an
// endpoint is configured: without one there is no thread and no socket.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/native/tasks/clock.hpp"

namespace kn {

class ReportSpool;

class ReportSender {
public:
    // The spool must outlive the sender.
    ReportSender(ReportSpool& spool, std::string endpoint, Clock& clock = systemClock());
    ~ReportSender();
    ReportSender(const ReportSender&) = delete;
    ReportSender& operator=(const ReportSender&) = delete;

    const std::string& endpoint() const { return endpoint_; }
    // Tells the sender that lines wait.
    void wake();

    static constexpr auto firstBackoff = std::chrono::seconds(1);
    static constexpr auto longestBackoff = std::chrono::minutes(5);

    // The outcome of one POST: the HTTP status, or none when no answer came.
    static std::optional<long> post(const std::string& endpoint, const std::string& body);

private:
    void run(std::stop_token token);

    ReportSpool& spool_;
    std::string endpoint_;
    Clock& clock_;
    std::mutex mutex_;
    std::condition_variable_any woken_;
    bool pending_ = true;
    std::jthread thread_;
};

}  // namespace kn

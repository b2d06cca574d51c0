#include "app/preferences/report_sender.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/foundation/console.hpp"
#include "app/preferences/report_spool.hpp"

namespace kn {

namespace {

size_t discardResponse(char*, size_t size, size_t count, void*) { return size * count; }

// 2xx: accepted. Other 4xx than time-out and too-many-requests: the endpoint will never take the
// line, so it is dropped too rather than holding up the lines behind it.
bool isSettled(long status) { return (status >= 200 && status < 300) || (status >= 400 && status < 500 && status != 408 && status != 429); }

}  // namespace

ReportSender::ReportSender(ReportSpool& spool, std::string endpoint, Clock& clock)
    : spool_(spool), endpoint_(std::move(endpoint)), clock_(clock) {
    thread_ = std::jthread([this](std::stop_token token) { run(token); });
}

ReportSender::~ReportSender() {
    thread_.request_stop();
    woken_.notify_all();
}

void ReportSender::wake() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    woken_.notify_all();
}

std::optional<long> ReportSender::post(const std::string& endpoint, const std::string& body) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return std::nullopt;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, endpoint.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardResponse);
    std::optional<long> status;
    if (curl_easy_perform(curl) == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        status = code;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

void ReportSender::run(std::stop_token token) {
    Duration backoff = firstBackoff;
    while (!token.stop_requested()) {
        {
            std::unique_lock lock(mutex_);
            woken_.wait(lock, token, [this] { return pending_; });
            if (token.stop_requested()) return;
            pending_ = false;
        }
        std::vector<std::string> delivered;
        bool failed = false;
        for (const auto& line : spool_.lines()) {
            if (token.stop_requested()) break;
            const auto status = post(endpoint_, line);
            if (!status || !isSettled(*status)) {
                failed = true;
                break;
            }
            delivered.push_back(line);
        }
        spool_.remove(delivered);
        if (!failed) {
            backoff = firstBackoff;
            continue;
        }
        // Tries again after the wait, whether or not new lines came.
        if (!clock_.sleepUntil(clock_.now() + backoff, token)) return;
        backoff = std::min<Duration>(backoff * 2, longestBackoff);
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
}

}  // namespace kn

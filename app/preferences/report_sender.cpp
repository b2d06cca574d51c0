/*
 * Empties a spool over HTTP from one background thread. The thread sleeps until pending_ is set,
 * by construction, by wake() or after a failed pass, then posts the waiting lines in order and
 * removes the settled ones from the spool. mutex_ guards only pending_ and is not held during a
 * transfer, so wake() does not wait for the network.
 */
#include "app/preferences/report_sender.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "app/foundation/console.hpp"
#include "app/preferences/curl_library.hpp"
#include "app/preferences/report_spool.hpp"

namespace kn {

namespace {

// libcurl takes any other count than the one it offered as a write error and fails the transfer.
size_t discardResponse(char*, size_t size, size_t count, void*) { return size * count; }

// 2xx: accepted. Other 4xx than time-out and too-many-requests: the endpoint will never take the
// line, so it is dropped too rather than holding up the lines behind it.
bool isSettled(long status) { return (status >= 200 && status < 300) || (status >= 400 && status < 500 && status != 408 && status != 429); }

}  // namespace

ReportSender::ReportSender(ReportSpool& spool, std::string endpoint, Clock& clock)
    : spool_(spool), endpoint_(std::move(endpoint)), clock_(clock) {
    // Started last, when the members that run() uses are initialised; pending_ begins true, so
    // lines left by an earlier run go out without a wake().
    thread_ = std::jthread([this](std::stop_token token) { run(token); });
}

ReportSender::~ReportSender() {
    // thread_ joins in its own destructor, so a transfer under way is waited for, bounded by the
    // 30 s time-out set in post.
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
    const curl::Library* lib = curl::library();
    if (!lib) return std::nullopt;
    CURL* curl = lib->easyInit();
    if (!curl) return std::nullopt;
    curl_slist* headers = lib->slistAppend(nullptr, "Content-Type: application/json");
    lib->easySetopt(curl, CURLOPT_URL, endpoint.c_str());
    lib->easySetopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so body must stay alive until easyPerform
    // returns.
    lib->easySetopt(curl, CURLOPT_POSTFIELDS, body.data());
    lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    lib->easySetopt(curl, CURLOPT_TIMEOUT, 30L);
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, discardResponse);
    std::optional<long> status;
    if (lib->easyPerform(curl) == CURLE_OK) {
        long code = 0;
        lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        status = code;
    }
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    return status;
}

void ReportSender::run(std::stop_token token) {
    Duration backoff = firstBackoff;
    while (!token.stop_requested()) {
        {
            std::unique_lock lock(mutex_);
            woken_.wait(lock, token, [this] { return pending_; });
            if (token.stop_requested()) return;
            // Cleared before the spool is read, so a wake() during the pass causes another one.
            pending_ = false;
        }
        std::vector<std::string> delivered;
        bool failed = false;
        for (const auto& line : spool_.lines()) {
            // Leaves the loop, not the function, so that lines already delivered are still
            // removed.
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
        // The waits run 1, 2, 4 and so on to 256 and then 300 s; a pass without failure resets
        // them.
        backoff = std::min<Duration>(backoff * 2, longestBackoff);
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
}

}  // namespace kn

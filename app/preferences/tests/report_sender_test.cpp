/*
 * Checks the way from a spool file to an HTTP server, with real sockets but a fake clock. A spool
 * holds lines, a sender posts them to an endpoint on the loopback interface that serves requests
 * on its own thread, and the test looks at both ends. The sender's waits run on the fake clock,
 * which the test advances by hand, while the network's progress is polled in real time. The second
 * test covers the configuration that decides whether the reporting clients have a sender at all.
 */
#include "app/preferences/report_sender.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "app/preferences/analytics.hpp"
#include "app/preferences/crash_reporter.hpp"
#include "app/preferences/report_spool.hpp"
#include "app/preferences/reporting_configuration.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// An HTTP endpoint on the loopback interface that answers each request with the next status of
// its list (then 200) and keeps the bodies it received.
class LoopbackEndpoint {
public:
    explicit LoopbackEndpoint(std::deque<int> statuses) : statuses_(std::move(statuses)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads
        // it back; tests can then run side by side without agreeing on a port. The thread starts
        // last because serve() uses the listener at once.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackEndpoint() {
        // The flag comes first, then the shutdown, which wakes a blocked accept with an error so
        // that serve() returns. Without that the join would wait for a connection that never
        // comes.
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    size_t requestCount() const { return requests_; }

private:
    void serve() {
        while (!stopping_) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;
            std::string request;
            char buffer[4096];
            // A request may arrive in several pieces, so reading goes on until the header's end is
            // known and the announced body is complete. With a header of 120 bytes and a body of
            // 22, the loop stops at 142 bytes; without a Content-Length it stops at the header's
            // end.
            size_t bodyStart = std::string::npos, contentLength = 0;
            while (true) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, size_t(got));
                if (bodyStart == std::string::npos && (bodyStart = request.find("\r\n\r\n")) != std::string::npos) {
                    bodyStart += 4;
                    // 16 is the length of "Content-Length: ", so the number is read from just
                    // after it.
                    const auto header = request.find("Content-Length: ");
                    if (header != std::string::npos) contentLength = std::stoul(request.substr(header + 16));
                }
                if (bodyStart != std::string::npos && request.size() >= bodyStart + contentLength) break;
            }
            int status = 200;
            {
                // The test's thread reads the bodies while this one serves, hence the lock. A body
                // is kept only when the answer is 200, so a refused line that is posted again
                // appears once.
                std::lock_guard lock(mutex_);
                if (!statuses_.empty()) {
                    status = statuses_.front();
                    statuses_.pop_front();
                }
                if (status == 200 && bodyStart != std::string::npos) bodies_.push_back(request.substr(bodyStart));
            }
            // Body and count are recorded before the answer goes out: once the sender has reacted
            // to an answer, the test can rely on seeing both.
            ++requests_;
            const std::string answer = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> requests_{0};
    mutable std::mutex mutex_;
    std::deque<int> statuses_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

// Polls (in real time, at most 10 s) until the condition holds.
bool eventually(const std::function<bool()>& condition) {
    // 1000 rounds of 10 ms; the check after the loop covers a condition that came true during the
    // last sleep.
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(ReportSender, PostsEachLineAndDropsWhatWasAcceptedAfterABackoff) {
    test::TemporaryFolder folder;
    ReportSpool spool(folder / "events.jsonl");
    spool.append(R"({"kind":"error","n":1})");
    spool.append(R"({"kind":"error","n":2})");
    LoopbackEndpoint endpoint({503});
    FakeClock clock;
    ReportSender sender(spool, endpoint.url(), clock);
    spool.setAppendObserver([&] { sender.wake(); });

    // The first answer refuses: nothing is dropped, and the sender waits a second before it tries again.
    ASSERT_TRUE(clock.waitForSleepers(1));
    // One request for two waiting lines shows that the sender stops at the first refusal instead
    // of going on to the next line.
    EXPECT_EQ(endpoint.requestCount(), 1u);
    EXPECT_EQ(spool.lines().size(), 2u);
    clock.advance(ReportSender::firstBackoff);
    ASSERT_TRUE(eventually([&] { return spool.lines().empty(); }));
    EXPECT_EQ(endpoint.bodies(), (std::vector<std::string>{R"({"kind":"error","n":1})", R"({"kind":"error","n":2})"}));

    // The queue is empty by now, so this line leaves only because the append observer wakes the
    // sender; the clock is not advanced again.
    spool.append(R"({"kind":"feedback"})");
    ASSERT_TRUE(eventually([&] { return spool.lines().empty(); }));
    EXPECT_EQ(endpoint.bodies().back(), R"({"kind":"feedback"})");
}

TEST(ReportSender, ThereIsNoneWithoutAnEndpoint) {
    test::TemporaryFolder folder;
    {
        // The overrides need names: an unnamed temporary would be gone before the configuration is
        // read.
        test::ScopedEnvironment crash("KN_CRASH_ENDPOINT", "");
        test::ScopedEnvironment analytics("KN_ANALYTICS_ENDPOINT", std::nullopt);
        const auto configuration = reporting::Configuration::current();
        EXPECT_FALSE(configuration.crashEndpoint.has_value());
        EXPECT_FALSE(configuration.analyticsEndpoint.has_value());
        CrashReporter reporter(folder / "crashes", configuration.crashEndpoint);
        AnalyticsClient client(folder / "analytics", "", configuration.analyticsEndpoint);
        EXPECT_FALSE(reporter.hasSender());
        EXPECT_FALSE(client.hasSender());
    }
    // Expecting the new value here also shows that current() does not hold on to what it returned
    // in the block above.
    test::ScopedEnvironment crash("KN_CRASH_ENDPOINT", "http://127.0.0.1:9/crashes");
    EXPECT_EQ(reporting::Configuration::current().crashEndpoint, "http://127.0.0.1:9/crashes");
}

}  // namespace
}  // namespace kn

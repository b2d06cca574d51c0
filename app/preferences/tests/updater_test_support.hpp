#pragma once
// An updater that runs on a fake clock: the main queue and the background queue are loops that the
// test drives, the feed comes from a fake reader that records every address it is asked for, and
// the settings are a store in memory.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/preferences/app_updater.hpp"
#include "platform/native/settings/user_defaults.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"

namespace kn::test {

class FakeFeedReader final : public update_feed::Reader {
public:
    update_feed::Response read(const std::string& address) override {
        std::lock_guard lock(mutex_);
        addresses_.push_back(address);
        return response_;
    }
    void answer(std::string body) {
        std::lock_guard lock(mutex_);
        response_ = {std::move(body), {}};
    }
    void fail(std::string problem) {
        std::lock_guard lock(mutex_);
        response_ = {std::nullopt, std::move(problem)};
    }
    std::vector<std::string> addresses() const {
        std::lock_guard lock(mutex_);
        return addresses_;
    }

private:
    mutable std::mutex mutex_;
    update_feed::Response response_{std::nullopt, "no answer"};
    std::vector<std::string> addresses_;
};

// One feed item as JSON text.
inline std::string feedItem(const std::string& build, const std::string& version, const std::string& more = "") {
    return R"({"buildVersion": ")" + build + R"(", "version": ")" + version + "\"" + (more.empty() ? "" : ", " + more) + "}";
}
inline std::string feedOf(const std::vector<std::string>& items) {
    std::string list;
    for (const auto& item : items) list += (list.empty() ? "" : ", ") + item;
    return R"({"items": [)" + list + "]}";
}

// The running application 2.1.0 (120) on system 12.
inline ApplicationInformation runningApplication(std::optional<std::string> version = "2.1.0",
                                                 std::optional<std::string> build = "120") {
    ApplicationInformation running;
    running.appVersion = version;
    if (version) running.appVersionNumber = VersionNumber::fromString(*version);
    running.buildVersion = build;
    if (build) running.buildNumber = parseBuildNumber(*build);
    return running;
}

struct UpdaterSetup {
    FakeClock clock;
    FakeClockLoop main{clock};
    FakeClockLoop background{clock};
    UserDefaults defaults;
    std::shared_ptr<FakeFeedReader> reader = std::make_shared<FakeFeedReader>();
    Date now = Date::fromUnixTime(1'800'000'000);

    UpdaterEnvironment environment() {
        UpdaterEnvironment environment;
        environment.reader = reader;
        environment.mainQueue = &main;
        environment.background = &background;
        environment.defaults = &defaults;
        environment.now = [this] { return now; };
        environment.running = runningApplication();
        environment.systemVersion = std::optional<std::string>("12");
        return environment;
    }
    void setFeed(const std::string& address = "file:///feeds/kerniva.json") {
        defaults.setString(update_feed::feedURLKey, address);
        main.runUntilIdle();
    }
    // Lets the reading and then its result run.
    void finishReading() {
        background.runUntilIdle();
        main.runUntilIdle();
        // The delegates' tasks.
        main.runUntilIdle();
    }
};

}  // namespace kn::test

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "app/coding/coding.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/projects/companion_folders.hpp"
#include "app/projects/companion_request_queue.hpp"
#include "platform/native/core/json_text.hpp"
#include "platform/native/files/file_io.hpp"
#include "platform/native/tasks/cancellation.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

class Snapshots : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        companion_folders::createAppFolders();
        testing::internal::GetCapturedStdout();
        fs::create_directories(companion_folders::requestsFolder() / "R ");
        style_.id = "u";
        style_.parentID = Uuid::random();
        style_.styleName = "Bold";
        ErrorReporter::shared().clear();
    }
    void TearDown() override { ErrorReporter::shared().clear(); }

    // Starts a request on a thread of its own; the returned future holds the snapshot or the error.
    std::future<fs::path> start(const std::string& pluginID = "R") {
        return std::async(std::launch::async, [this, pluginID] {
            return requestTemporaryUFOSnapshot(style_, ActiveCompanionPlugin(pluginID), {}, clock_);
        });
    }
    // The ID of the request in the plug-in's request file now, none without one.
    std::string currentID(const std::string& pluginID = "R") {
        const fs::path file = companion_folders::requestsFolder() / (pluginID + " ") / (pluginID + ".json");
        if (!fs::exists(file)) return "";
        return json_text::parseOrdered(files::readFile(file))["id"];
    }
    // The ID of the next request written to the request file, once there.
    std::string requestID(const std::string& pluginID = "R") {
        std::string id;
        for (int i = 0; i < 2000 && ((id = currentID(pluginID)).empty() || id == lastID_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lastID_ = id;
        return id;
    }
    std::string lastID_;
    void answer(const std::string& id, const std::string& text, bool withSnapshot) {
        if (withSnapshot) fs::create_directories(companion_folders::pluginExportsFolder() / (id + ".ufo"));
        files::writeFileAtomically(companion_folders::pluginExportsFolder() / (id + ".txt"), text);
    }
    // Lets the waiting thread look again (once it sleeps).
    void tick() {
        clock_.waitForSleepers(1);
        clock_.advance(seconds(0.15));
        // It wakes, looks and sleeps again or ends; wait for the look to finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Moves the clock on while the request waits, until it ends.
    template <class T>
    T drive(std::future<T>& waiting) {
        while (waiting.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            if (clock_.sleeperCount() > 0) clock_.advance(seconds(0.15));
        }
        return waiting.get();
    }

    test::TemporaryFolder home_;
    test::ScopedEnvironment data_{"XDG_DATA_HOME", (home_ / "data").string()};
    FakeClock clock_;
    FontProject::Style style_;
};

TEST_F(Snapshots, TheAnswerDecidesThenTheSnapshotIsRequired) {
    auto waiting = start();
    const std::string id = requestID();
    fs::create_directories(companion_folders::pluginExportsFolder() / (id + ".ufo"));
    tick();
    tick();
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    answer(id, "  \n", false);
    EXPECT_EQ(drive(waiting), companion_folders::pluginExportsFolder() / (id + ".ufo"));

    // A fallback report is printed, reported as a warning, and the snapshot still used.
    auto fallback = start();
    const std::string second = requestID();
    testing::internal::CaptureStdout();
    answer(second, "usedFallbackUFOApproach\n", true);
    EXPECT_TRUE(fs::exists(drive(fallback)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("\u26A0\uFE0F RoboFont reported an issue while snapshotting \u201CBold\u201D:\nusedFallbackUFOApproach"),
              std::string::npos);
    ASSERT_EQ(ErrorReporter::shared().reports().size(), 1u);
    EXPECT_EQ(ErrorReporter::shared().reports()[0].level, ReportLevel::warning);
}

TEST_F(Snapshots, MissingSnapshotTimeOutAndUndeliverableRequest) {
    auto missing = start();
    answer(requestID(), "  Disk full \n", false);
    try {
        drive(missing);
        ADD_FAILURE();
    } catch (const TemporaryUFOSnapshotError& error) {
        EXPECT_EQ(error.kind(), TemporaryUFOSnapshotError::Case::snapshotMissing);
        EXPECT_EQ(error.description(), "RoboFont couldn\u2019t provide the unsaved changes to \u201CBold\u201D.\n\nDisk full");
    }

    auto silent = start();
    requestID();
    try {
        drive(silent);
        ADD_FAILURE();
    } catch (const TemporaryUFOSnapshotError& error) {
        EXPECT_EQ(error.kind(), TemporaryUFOSnapshotError::Case::timedOut);
    }

    testing::internal::CaptureStdout();
    try {
        requestTemporaryUFOSnapshot(style_, ActiveCompanionPlugin("G"), {}, clock_);
        ADD_FAILURE();
    } catch (const TemporaryUFOSnapshotError& error) {
        EXPECT_EQ(error.kind(), TemporaryUFOSnapshotError::Case::couldNotSendRequest);
        EXPECT_EQ(error.description().rfind("Kerniva couldn\u2019t ask RoboFont for the unsaved changes. ", 0), 0u);
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(Snapshots, OneRequestAtATimePerPlugin) {
    auto first = start();
    const std::string firstID = requestID();
    auto second = start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The second waits at the gate: the request file still holds the first request.
    EXPECT_EQ(currentID(), firstID);
    answer(firstID, "", true);
    drive(first);
    const std::string secondID = requestID();
    EXPECT_NE(secondID, firstID);
    answer(secondID, "", true);
    EXPECT_TRUE(fs::exists(drive(second)));

    // A waiter whose task is cancelled leaves the queue.
    auto gate = CompanionRequestQueue::shared().gateFor("R");
    gate->wait();
    std::stop_source stop;
    auto cancelled = std::async(std::launch::async, [&] {
        return requestTemporaryUFOSnapshot(style_, ActiveCompanionPlugin("R"), stop.get_token(), clock_);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop.request_stop();
    EXPECT_THROW(cancelled.get(), CancellationError);
    gate->signal();
}

TEST(PermanentInstanceIDRequests, GoToTheInstalledRequester) {
    FontProjectDirectory directory;
    FontProject::Style instance;
    instance.id = "i";
    instance.parentID = Uuid::random();
    directory.requestPermanentInstanceIDs({instance});
    std::vector<std::vector<FontProject::Style>> sent;
    directory.setPermanentInstanceIDRequester([&](const std::vector<FontProject::Style>& styles) { sent.push_back(styles); });
    directory.requestPermanentInstanceIDs({});
    directory.requestPermanentInstanceIDs({instance});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0].id, "i");
    EXPECT_EQ(directory.permanentInstanceIDRequests().size(), 2u);
}

}  // namespace
}  // namespace kn

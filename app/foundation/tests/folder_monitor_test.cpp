/*
 * Checks how raw file system flags become created, modified, renamed and removed events, and how a
 * monitor delivers those from a real temporary folder. One test calls the mapping directly. The
 * others change files and then run a fake-clock loop until the expected event comes out of the
 * monitor's channel. Delivery goes through that loop, so a test has to wait for an event before it
 * can judge what was reported and what was not.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/foundation/folder_monitor.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Kind = FolderMonitorEvent::Kind;
using namespace fsEventFlags;

TEST(FolderMonitorEvent, KindFollowsTheFlagPrecedence) {
    struct Case {
        uint32_t flags;
        bool metadata;
        std::optional<Kind> expected;
    };
    // With several flags set, removed wins over renamed, renamed over created, and created over
    // modified. Metadata flags count only on request and then give modified. Folders and symbolic
    // links give nothing, except that rootChanged lets the removal or renaming of the watched
    // folder through.
    const Case cases[] = {
        {itemIsFile | itemCreated | itemRemoved, false, Kind::removed},
        {itemIsFile | itemCreated | itemModified, false, Kind::created},
        {itemIsFile | itemRenamed | itemCreated, false, Kind::renamed},
        {itemIsFile | itemRenamed | itemRemoved, false, Kind::removed},
        {itemIsFile | itemModified, false, Kind::modified},
        {itemIsFile | itemInodeMetaMod, false, std::nullopt},
        {itemIsFile | itemInodeMetaMod, true, Kind::modified},
        {itemIsFile | itemXattrMod | itemChangeOwner, true, Kind::modified},
        {itemIsDir | itemCreated, false, std::nullopt},
        {itemIsDir | itemCreated, true, std::nullopt},
        {itemIsSymlink | itemCreated, false, std::nullopt},
        {mustScanSubDirs | kernelDropped, true, std::nullopt},
        // The watched folder itself deleted or moved away.
        {itemIsDir | itemRemoved | rootChanged, false, Kind::removed},
        {itemIsDir | itemRenamed | rootChanged, false, Kind::renamed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderMonitorEvent::kindForFlags(c.flags, c.metadata), c.expected) << std::hex << c.flags;
    }
    EXPECT_EQ(toString(Kind::renamed), "renamed");
}

// A monitor on a real temporary folder, delivering on a fake-clock main loop.
class FolderMonitorTest : public ::testing::Test {
protected:
    std::shared_ptr<FolderMonitor> makeMonitor(bool metadata = false) {
        return FolderMonitor::create(folder.path(), loop, metadata, 0);
    }

    // Runs the loop until the monitor delivered an event of the file with the kind (at most ten
    // seconds); the events taken on the way are kept in `seen`.
    bool waitFor(const std::shared_ptr<FolderMonitor>& monitor, const std::string& name, Kind kind) {
        // Events carry full paths, so the name is joined to the folder first; it may contain a
        // subfolder, as in "Sub/inner.otf".
        const std::string path = (folder / name).string();
        auto channel = monitor->events();
        return loop.runUntil([&] {
            // Stops at the first match and leaves later events in the channel for the next wait.
            // Events passed over are gone from the channel, so successive waits must follow the
            // order of delivery.
            while (auto event = channel.tryReceive()) {
                seen.push_back(*event);
                if (event->file == path && event->kind == kind) return true;
            }
            return false;
        });
    }

    // Writes a marker file and waits for it, so that every earlier change has been delivered.
    void settle(const std::shared_ptr<FolderMonitor>& monitor) {
        // The counter gives each marker a new name, so the event of an earlier marker cannot end
        // this wait.
        std::string name = "marker" + std::to_string(markers++);
        test::writeFile(folder / name, "");
        ASSERT_TRUE(waitFor(monitor, name, Kind::created));
    }

    // Sees only what waitFor has already taken from a channel. To show that an event did not
    // occur, call settle first.
    std::vector<Kind> kindsOf(const std::string& name) const {
        std::vector<Kind> kinds;
        for (const auto& event : seen) {
            if (event.file == folder / name) kinds.push_back(event.kind);
        }
        return kinds;
    }

    test::TemporaryFolder folder;
    // The loop is built from the clock, so the clock must be declared before it.
    FakeClock clock;
    FakeClockLoop loop{clock};
    // Grows over all waits of a test and over all its monitors; a test that wants only later
    // events clears it.
    std::vector<FolderMonitorEvent> seen;
    int markers = 0;
};

TEST_F(FolderMonitorTest, ReportsFileChangesOfTheWholeTree) {
    auto monitor = makeMonitor();
    ASSERT_TRUE(monitor->start());

    test::writeFile(folder / "a.json", "{}");
    ASSERT_TRUE(waitFor(monitor, "a.json", Kind::created));
    {
        std::ofstream out(folder / "a.json", std::ios::app);
        out << "\n";
    }
    ASSERT_TRUE(waitFor(monitor, "a.json", Kind::modified));
    std::filesystem::rename(folder / "a.json", folder / "b.json");
    // One rename gives two events of the same kind, the first with the old path and the second
    // with the new one.
    ASSERT_TRUE(waitFor(monitor, "a.json", Kind::renamed));
    ASSERT_TRUE(waitFor(monitor, "b.json", Kind::renamed));
    std::filesystem::remove(folder / "b.json");
    ASSERT_TRUE(waitFor(monitor, "b.json", Kind::removed));

    std::filesystem::create_directory(folder / "Sub");
    test::writeFile(folder / "Sub" / "inner.otf", "x");
    // The file is written straight after its folder is made, so the monitor must also catch files
    // in a folder that is new to it.
    ASSERT_TRUE(waitFor(monitor, "Sub/inner.otf", Kind::created));
    settle(monitor);
    EXPECT_TRUE(kindsOf("Sub").empty()) << "folders themselves are never reported";

    // An editor's save: written elsewhere, renamed onto the file.
    test::writeFile(folder / "Sub" / "inner.otf.tmp", "y");
    std::filesystem::rename(folder / "Sub" / "inner.otf.tmp", folder / "Sub" / "inner.otf");
    // Drops only events already taken; those of the save are still to be received. Without this,
    // the created event from above would appear in the list of kinds.
    seen.clear();
    ASSERT_TRUE(waitFor(monitor, "Sub/inner.otf", Kind::modified));
    EXPECT_EQ(kindsOf("Sub/inner.otf"), (std::vector<Kind>{Kind::renamed, Kind::modified}));
    for (const auto& event : seen) EXPECT_TRUE(event.rawFlags & itemIsFile);
    monitor->stop();
}

TEST_F(FolderMonitorTest, MetadataChangesOnlyWhenAskedFor) {
    // Written before either monitor starts, so that the chmod is the change under test.
    test::writeFile(folder / "f.txt", "x");
    auto quiet = makeMonitor(false);
    auto verbose = FolderMonitor::create(folder.path(), loop, true, 0);
    ASSERT_TRUE(quiet->start());
    ASSERT_TRUE(verbose->start());
    ::chmod((folder / "f.txt").c_str(), 0600);
    ASSERT_TRUE(waitFor(verbose, "f.txt", Kind::modified));
    // The verbose monitor's event is already in seen. Settling the quiet one adds whatever it
    // delivered, so a single modified in total means that it reported nothing for the chmod.
    settle(quiet);
    EXPECT_EQ(kindsOf("f.txt"), std::vector<Kind>{Kind::modified}) << "only the monitor that reports metadata";
    quiet->stop();
    verbose->stop();
}

TEST_F(FolderMonitorTest, EventsWaitingForTheConsumerAreKeptInOrder) {
    auto monitor = makeMonitor();
    ASSERT_TRUE(monitor->start());
    // All forty files are written before anything is received, so their events have to queue up.
    // Waiting for the last one, f39, moves them into seen in order of arrival.
    for (int i = 0; i < 40; ++i) test::writeFile(folder / ("f" + std::to_string(i)), "");
    ASSERT_TRUE(waitFor(monitor, "f39", Kind::created));
    std::vector<std::string> created;
    for (const auto& event : seen) {
        if (event.kind == Kind::created) created.push_back(event.file.filename().string());
    }
    ASSERT_EQ(created.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(created[static_cast<size_t>(i)], "f" + std::to_string(i));
    monitor->stop();
}

TEST_F(FolderMonitorTest, StartStopLifecycle) {
    auto monitor = makeMonitor();
    monitor->stop();  // idle: nothing happens
    // Had the idle stop finished the channel, the start below could deliver nothing.
    EXPECT_FALSE(monitor->events().isFinished());
    ASSERT_TRUE(monitor->start());
    ASSERT_TRUE(monitor->start()) << "a second start keeps the one watch";
    test::writeFile(folder / "before-stop", "");
    ASSERT_TRUE(waitFor(monitor, "before-stop", Kind::created));

    test::writeFile(folder / "buffered", "");
    // The loop condition below looks only at the channel's size, so the event is still unread when
    // the monitor stops.
    auto channel = monitor->events();
    // Let the event reach the channel, then stop: the consumer still gets it, then the end.
    ASSERT_TRUE(loop.runUntil([&] { return channel.size() > 0; }));
    monitor->stop();
    EXPECT_FALSE(monitor->isStarted());
    auto last = channel.tryReceive();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->file, folder / "buffered");
    EXPECT_TRUE(channel.isFinished());
    // With the channel finished and drained, receive returns nullopt instead of waiting for more.
    EXPECT_EQ(channel.receive(), std::nullopt);

    EXPECT_FALSE(monitor->start()) << "a stopped monitor can deliver nothing more";
    EXPECT_FALSE(monitor->isStarted());
    monitor->stop();
}

TEST_F(FolderMonitorTest, AStartedMonitorOutlivesItsOwnerUntilStopped) {
    auto monitor = makeMonitor();
    ASSERT_TRUE(monitor->start());
    std::weak_ptr<FolderMonitor> weak = monitor;
    auto channel = monitor->events();
    // A started monitor stays alive without outside owners, so dropping this pointer does not end
    // the watch. Someone must still stop it, here through the weak pointer.
    monitor.reset();
    ASSERT_FALSE(weak.expired());
    test::writeFile(folder / "still-watched", "");
    ASSERT_TRUE(loop.runUntil([&] {
        auto event = channel.tryReceive();
        return event && event->file == folder / "still-watched";
    }));
    weak.lock()->stop();
    // Work still queued in the loop may hold the monitor, so it is run off before the pointer is
    // expected to expire.
    loop.runUntilIdle();
    EXPECT_TRUE(weak.expired());

    auto idle = makeMonitor();
    std::weak_ptr<FolderMonitor> weakIdle = idle;
    idle.reset();
    EXPECT_TRUE(weakIdle.expired()) << "an idle monitor goes with its owner";
}

TEST_F(FolderMonitorTest, AMissingFolderCannotBeStarted) {
    auto monitor = FolderMonitor::create(folder / "absent", loop);
    // A failed start leaves the monitor usable: the same object starts once the folder exists,
    // whereas one that has been stopped refuses from then on.
    EXPECT_FALSE(monitor->start());
    std::filesystem::create_directory(folder / "absent");
    EXPECT_TRUE(monitor->start()) << "the caller may try again";
    monitor->stop();
}

}  // namespace
}  // namespace kn

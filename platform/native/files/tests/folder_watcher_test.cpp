/*
 * Runs FolderWatcher on temporary folders, changes files in them and checks which events arrive,
 * under which path and with which flags. Events come on the watcher's thread: its handler puts
 * them into a Recorder, from which the test thread takes them with waitFor or lists the rest with
 * all. A Gate can stand in front of the Recorder to stall the watcher while a test piles up
 * changes. To prove that something is not reported, tests either create a "marker" file and wait
 * for its event, or stop the watcher, and then look through what was collected. Coalescing is
 * tested on a plain list, without a watcher.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>

#include "platform/native/files/folder_watcher.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using namespace fsEventFlags;

// Collects the watcher's events and lets a test wait for a particular one.
class Recorder {
public:
    // The returned function keeps a pointer to this recorder and runs on the watcher's thread, so
    // the recorder has to outlive the watcher. The tests declare it first for that reason: locals
    // are destroyed in reverse order.
    FolderWatcher::Handler handler() {
        return [this](std::vector<FileSystemEvent> batch) {
            std::lock_guard lock(mutex_);
            for (auto& event : batch) events_.push_back(std::move(event));
            changed_.notify_all();
        };
    }

    // Waits (at most ten seconds) for an event of the path that has all the flags; returns it and
    // drops it and the events before it.
    std::optional<FileSystemEvent> waitFor(const std::string& path, uint32_t flags) {
        // The wait gives up the mutex while it sleeps, which lets the handler add events; the
        // search itself runs with the mutex held. Events that arrived before the call are found at
        // once, since the condition is checked before the first sleep.
        std::unique_lock lock(mutex_);
        std::optional<FileSystemEvent> found;
        changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            for (size_t i = 0; i < events_.size(); ++i) {
                // Extra flags on the event do not matter: waiting for itemCreated | itemIsFile
                // also accepts an event that carries itemModified as well. A test that needs the
                // exact flags has to compare those of the returned event.
                if (events_[i].path == path && (events_[i].flags & flags) == flags) {
                    found = events_[i];
                    // With the match at index 2, events 0 and 1 move to skipped_ and three are
                    // erased. Later waits therefore see only what came after the match, so
                    // consecutive waits also check the order of events; all() still shows the ones
                    // passed over.
                    skipped_.insert(skipped_.end(), events_.begin(), events_.begin() + static_cast<long>(i));
                    events_.erase(events_.begin(), events_.begin() + static_cast<long>(i) + 1);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Every event seen so far and not yet taken by waitFor, and those passed over.
    std::vector<FileSystemEvent> all() {
        std::lock_guard lock(mutex_);
        std::vector<FileSystemEvent> result = skipped_;
        result.insert(result.end(), events_.begin(), events_.end());
        return result;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FileSystemEvent> events_;
    std::vector<FileSystemEvent> skipped_;
};

TEST(FolderWatcher, ReportsCreationAppendRenameAndRemovalOfFiles) {
    test::TemporaryFolder folder;
    const std::string root = folder.path().string();
    Recorder recorder;
    FolderWatcher watcher(folder.path(), recorder.handler());
    ASSERT_TRUE(watcher.start());
    EXPECT_TRUE(watcher.start()) << "a running watcher starts again trivially";

    test::writeFile(folder / "a.txt", "one");
    ASSERT_TRUE(recorder.waitFor(root + "/a.txt", itemCreated | itemIsFile));

    {
        std::ofstream out(folder / "a.txt", std::ios::app);
        out << "two";
    }
    ASSERT_TRUE(recorder.waitFor(root + "/a.txt", itemModified | itemIsFile));

    std::filesystem::rename(folder / "a.txt", folder / "b.txt");
    ASSERT_TRUE(recorder.waitFor(root + "/a.txt", itemRenamed | itemIsFile));
    // A rename gives one event for the old path and one for the new path, in this order; the other
    // way round, the wait for a.txt would have passed over b.txt's event and this one would time
    // out.
    ASSERT_TRUE(recorder.waitFor(root + "/b.txt", itemRenamed | itemIsFile));

    ::chmod((folder / "b.txt").c_str(), 0600);
    ASSERT_TRUE(recorder.waitFor(root + "/b.txt", itemInodeMetaMod | itemIsFile));

    std::filesystem::remove(folder / "b.txt");
    auto removed = recorder.waitFor(root + "/b.txt", itemRemoved);
    ASSERT_TRUE(removed);
    // Compared exactly: neither the chmod just before nor the earlier rename of the same file may
    // be joined into the removal.
    EXPECT_EQ(removed->flags, itemRemoved | itemIsFile);
    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
}

TEST(FolderWatcher, AtomicReplaceIsARenameAndAModification) {
    test::TemporaryFolder folder;
    const std::string root = folder.path().string();
    test::writeFile(folder / "font.ttf", "old");
    Recorder recorder;
    FolderWatcher watcher(folder.path(), recorder.handler());
    ASSERT_TRUE(watcher.start());

    test::writeFile(folder / ".font.ttf.tmp", "new");
    std::filesystem::rename(folder / ".font.ttf.tmp", folder / "font.ttf");
    ASSERT_TRUE(recorder.waitFor(root + "/font.ttf", itemRenamed | itemIsFile));
    // The wait above has already taken the rename, so this finds a later event of the same path.
    auto modified = recorder.waitFor(root + "/font.ttf", itemModified | itemIsFile);
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->flags & itemRenamed, 0u) << "the modification comes as its own event";

    // Written outside the watched tree (as compilers do), or onto a file in a folder made after
    // the start: the same two events.
    test::TemporaryFolder outside;
    test::writeFile(outside / "font.ttf", "newer");
    std::filesystem::rename(outside / "font.ttf", folder / "font.ttf");
    ASSERT_TRUE(recorder.waitFor(root + "/font.ttf", itemRenamed | itemIsFile));
    ASSERT_TRUE(recorder.waitFor(root + "/font.ttf", itemModified | itemIsFile));
    std::filesystem::create_directory(folder / "build");
    ASSERT_TRUE(recorder.waitFor(root + "/build", itemCreated | itemIsDir));
    // The target has to exist before the rename below, because only a rename that replaces a file
    // is followed by a modification.
    test::writeFile(folder / "build" / "out.otf", "1");
    ASSERT_TRUE(recorder.waitFor(root + "/build/out.otf", itemCreated | itemIsFile));
    test::writeFile(folder / "build" / "out.otf.part", "2");
    std::filesystem::rename(folder / "build" / "out.otf.part", folder / "build" / "out.otf");
    ASSERT_TRUE(recorder.waitFor(root + "/build/out.otf", itemRenamed | itemIsFile));
    ASSERT_TRUE(recorder.waitFor(root + "/build/out.otf", itemModified | itemIsFile));

    // A rename onto a name that did not exist is a rename only.
    test::writeFile(folder / "fresh.tmp", "x");
    std::filesystem::rename(folder / "fresh.tmp", folder / "fresh.ttf");
    ASSERT_TRUE(recorder.waitFor(root + "/fresh.ttf", itemRenamed));
    // The marker is made after the rename, so once its event is here, those of fresh.ttf have
    // arrived too and the absence of a modification can be checked without a fixed delay.
    test::writeFile(folder / "marker", "");
    ASSERT_TRUE(recorder.waitFor(root + "/marker", itemCreated));
    for (const auto& event : recorder.all()) {
        EXPECT_FALSE(event.path == root + "/fresh.ttf" && (event.flags & itemModified)) << event.flags;
    }
}

// Holds the watcher's thread in its first batch until released, so that a test can make changes
// the watcher has not read yet; then passes every batch on.
class Gate {
public:
    FolderWatcher::Handler handler(FolderWatcher::Handler next) {
        return [this, next = std::move(next)](std::vector<FileSystemEvent> batch) {
            // The wait below releases this mutex while the batch is held, so the test thread can
            // call waitUntilHeld and release. It has no time limit: a held batch goes on only
            // after release. Since released_ is never reset, later batches pass straight through.
            std::unique_lock lock(mutex_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
            // Unlocked first so that the next handler, which takes the recorder's own lock, does
            // not run under the gate's.
            lock.unlock();
            next(std::move(batch));
        };
    }
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that the change cannot fall between the handler's check of
            // the flag and its going to sleep, where the notification would be lost.
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false, released_ = false;
};

TEST(FolderWatcher, WatchesNewSubfoldersAndReportsFilesMadeBeforeTheirWatch) {
    test::TemporaryFolder folder;
    const std::string root = folder.path().string();
    Recorder recorder;
    Gate gate;
    FolderWatcher watcher(folder.path(), gate.handler(recorder.handler()));
    ASSERT_TRUE(watcher.start());

    // While the watcher is held, the new folders get no watch: their files are found only by
    // scanning the folders once their creation is read.
    test::writeFile(folder / "first", "");
    // From here the watcher's thread is known to sit in the handler; without this wait it could
    // still be reading and might see the folders below as they are made.
    ASSERT_TRUE(gate.waitUntilHeld());
    std::filesystem::create_directories(folder / "sub" / "deeper");
    test::writeFile(folder / "sub" / "early.otf", "x");
    test::writeFile(folder / "sub" / "deeper" / "early.otf", "x");
    gate.release();
    ASSERT_TRUE(recorder.waitFor(root + "/sub", itemCreated | itemIsDir));
    ASSERT_TRUE(recorder.waitFor(root + "/sub/early.otf", itemCreated | itemIsFile));
    ASSERT_TRUE(recorder.waitFor(root + "/sub/deeper/early.otf", itemCreated | itemIsFile));

    // The folder was found by scanning, so this event shows that the scan also left a watch on it,
    // two levels down.
    test::writeFile(folder / "sub" / "deeper" / "late.otf", "x");
    ASSERT_TRUE(recorder.waitFor(root + "/sub/deeper/late.otf", itemCreated | itemIsFile));

    // Made in one go without holding the watcher: each file is reported as created once,
    // whichever way it was found.
    std::filesystem::create_directories(folder / "other" / "deeper");
    test::writeFile(folder / "other" / "deeper" / "quick.otf", "x");
    ASSERT_TRUE(recorder.waitFor(root + "/other/deeper/quick.otf", itemCreated | itemIsFile));
    test::writeFile(folder / "marker", "");
    ASSERT_TRUE(recorder.waitFor(root + "/marker", itemCreated));
    int created = 0;
    for (const auto& event : recorder.all()) {
        if ((event.path == root + "/sub/early.otf" || event.path == root + "/other/deeper/quick.otf") &&
            (event.flags & itemCreated)) {
            ++created;
        }
    }
    // The waits above took one created event for each of these two files, and taken events are
    // missing from all(). A count of 1 would therefore mean that a file was reported twice, for
    // example by both the scan and its watch.
    EXPECT_EQ(created, 0) << "no second created event after the ones taken above";
}

TEST(FolderWatcher, FollowsFoldersMovedWithinTheTreeAndDropsThoseMovedOut) {
    test::TemporaryFolder folder;
    test::TemporaryFolder outside;
    const std::string root = folder.path().string();
    std::filesystem::create_directory(folder / "old");
    Recorder recorder;
    FolderWatcher watcher(folder.path(), recorder.handler());
    ASSERT_TRUE(watcher.start());

    std::filesystem::rename(folder / "old", folder / "new");
    ASSERT_TRUE(recorder.waitFor(root + "/new", itemRenamed | itemIsDir));
    // The event has to carry the new folder name, so the watcher must have changed the path it
    // keeps for the moved folder and not go on reporting /old/x.ttf.
    test::writeFile(folder / "new" / "x.ttf", "x");
    ASSERT_TRUE(recorder.waitFor(root + "/new/x.ttf", itemCreated | itemIsFile));

    std::filesystem::rename(folder / "new", outside / "gone");
    // The earlier event of this path was taken by the first wait for it, so this one can only stem
    // from the move out of the tree.
    ASSERT_TRUE(recorder.waitFor(root + "/new", itemRenamed | itemIsDir));
    test::writeFile(outside / "gone" / "y.ttf", "y");
    test::writeFile(folder / "marker", "");
    ASSERT_TRUE(recorder.waitFor(root + "/marker", itemCreated));
    // The search is for the bare file name, as a watch left on the moved folder would report the
    // file under its former path, /new/y.ttf, and not where it now lies.
    for (const auto& event : recorder.all()) {
        EXPECT_EQ(event.path.find("y.ttf"), std::string::npos) << "a folder moved out is no longer watched";
    }

    std::filesystem::create_directory(outside / "incoming");
    std::filesystem::rename(outside / "incoming", folder / "incoming");
    // A folder moved in from outside counts as renamed, not created, though its old path was never
    // watched; the file made next shows that it is watched from then on.
    ASSERT_TRUE(recorder.waitFor(root + "/incoming", itemRenamed | itemIsDir));
    test::writeFile(folder / "incoming" / "z.ttf", "z");
    ASSERT_TRUE(recorder.waitFor(root + "/incoming/z.ttf", itemCreated | itemIsFile));
}

TEST(FolderWatcher, StartFailsForAMissingFolderAndStopEndsDelivery) {
    test::TemporaryFolder folder;
    Recorder recorder;
    FolderWatcher missing(folder / "absent", recorder.handler());
    EXPECT_FALSE(missing.start());
    EXPECT_FALSE(missing.isRunning());
    // Stopping is allowed on a watcher that never started and, as below, a second time on one
    // already stopped.
    missing.stop();

    FolderWatcher watcher(folder.path(), recorder.handler());
    ASSERT_TRUE(watcher.start());
    watcher.stop();
    watcher.stop();
    test::writeFile(folder / "after", "x");
    // Nothing can arrive any more: the watcher's thread has ended.
    EXPECT_TRUE(recorder.all().empty());
}

TEST(FolderWatcher, OverflowRescansTheTree) {
    // The value stays at 16384 when the kernel's setting cannot be opened. The limit decides how
    // many changes are needed below, so the test is skipped where it is over 70000.
    int limit = 16384;
    {
        std::ifstream in("/proc/sys/fs/inotify/max_queued_events");
        in >> limit;
    }
    if (limit > 70000) GTEST_SKIP() << "the kernel queue is too long to overflow quickly";

    test::TemporaryFolder folder;
    const std::string root = folder.path().string();
    test::writeFile(folder / "kept", "1");
    test::writeFile(folder / "deleted", "1");
    Recorder recorder;
    Gate gate;  // holds the watcher's thread on its first batch so that the kernel queue fills up
    FolderWatcher watcher(folder.path(), gate.handler(recorder.handler()));
    ASSERT_TRUE(watcher.start());
    test::writeFile(folder / "first", "x");
    test::writeFile(folder / "second", "x");
    ASSERT_TRUE(gate.waitUntilHeld());
    // Attribute changes of two files in turn (the kernel folds only identical neighbours): more
    // events than the queue holds.
    const std::string first = (folder / "first").string(), second = (folder / "second").string();
    // Each round makes two changes, so the total is the limit plus 400: for 16384 that is 8392
    // rounds and 16784 changes.
    for (int i = 0; i < limit / 2 + 200; ++i) {
        ::chmod(first.c_str(), (i % 2) ? 0644 : 0600);
        ::chmod(second.c_str(), (i % 2) ? 0644 : 0600);
    }
    std::filesystem::remove(folder / "deleted");
    test::writeFile(folder / "appeared", "x");
    gate.release();

    ASSERT_TRUE(recorder.waitFor(root, mustScanSubDirs | kernelDropped));
    // mustScanSubDirs on the removal tells that the rescan found it by comparing the tree with
    // what was known before, rather than reading it from the kernel's queue.
    ASSERT_TRUE(recorder.waitFor(root + "/deleted", itemRemoved | itemIsFile | mustScanSubDirs));
    // The watcher goes on after the rescan.
    test::writeFile(folder / "later", "x");
    ASSERT_TRUE(recorder.waitFor(root + "/later", itemCreated | itemIsFile));
    // An event that the waits above passed over would not be found by waitFor again, so all() is
    // searched first; waiting is left for the case that it has not arrived yet.
    bool appeared = false;
    for (const auto& event : recorder.all()) {
        if (event.path == root + "/appeared" && (event.flags & itemCreated)) appeared = true;
        EXPECT_NE(event.path, root + "/kept") << "an unchanged file is not reported";
    }
    // Created either by its own event before the overflow or by the rescan.
    EXPECT_TRUE(appeared || recorder.waitFor(root + "/appeared", itemCreated));
    watcher.stop();
}

TEST(CoalesceFileSystemEvents, JoinsChangesThatFollowAnEventOfTheSameItem) {
    std::vector<FileSystemEvent> events = {
        {"/a", itemCreated | itemIsFile},  {"/a", itemModified | itemIsFile}, {"/a", itemModified | itemIsFile},
        {"/b", itemModified | itemIsFile}, {"/a", itemModified | itemIsFile}, {"/a", itemRemoved | itemIsFile},
        {"/a", itemCreated | itemIsFile},  {"/c", itemRenamed | itemIsFile},  {"/c", itemModified | itemIsFile},
        {"/c", itemInodeMetaMod | itemIsFile},
    };
    // The list is changed in place, from ten events to seven. Changes join only a direct
    // predecessor of the same path: the first three /a events become one, but the /a after /b
    // stays separate. A removal and the creation after it each begin a new event. A rename takes
    // in nothing, so /c's modification stands alone and the metadata change joins that one.
    coalesceFileSystemEvents(events);
    std::vector<FileSystemEvent> expected = {
        {"/a", itemCreated | itemModified | itemIsFile},
        {"/b", itemModified | itemIsFile},
        {"/a", itemModified | itemIsFile},
        {"/a", itemRemoved | itemIsFile},
        {"/a", itemCreated | itemIsFile},
        {"/c", itemRenamed | itemIsFile},
        {"/c", itemModified | itemInodeMetaMod | itemIsFile},
    };
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

TEST(FolderWatcherRoot, RenamedOrDeletedRootIsReportedOnceAndNothingAfterIt) {
    test::TemporaryFolder folder;
    const std::string root = (folder / "watched").string();
    std::filesystem::create_directories(root + "/sub");
    Recorder recorder;
    FolderWatcher watcher(root, recorder.handler());
    ASSERT_TRUE(watcher.start());
    std::filesystem::rename(root, folder / "moved");
    // The event carries the old path of the root, the one the watcher was given, not the new name.
    ASSERT_TRUE(recorder.waitFor(root, itemRenamed | itemIsDir | rootChanged));
    // The moved folder and a new folder at the old path are no longer the watched folder.
    test::writeFile(folder / "moved" / "sub" / "inner.ttf", "x");
    test::writeFile(folder / "moved" / "after.ttf", "x");
    std::filesystem::create_directory(root);
    test::writeFile(root + "/new.ttf", "x");
    // Stopping ends delivery, so the list checked next is final and no marker is needed; a marker
    // would not be reported anyway, as the root is gone.
    watcher.stop();
    // The list includes events passed over by the wait, so nothing may have come before the root's
    // event either. The message calls front() only when the comparison fails, and then the list is
    // not empty.
    EXPECT_EQ(recorder.all(), std::vector<FileSystemEvent>{}) << recorder.all().front().path;

    const std::string deleted = (folder / "deleted").string();
    std::filesystem::create_directories(deleted + "/sub");
    test::writeFile(deleted + "/sub/font.otf", "x");
    Recorder deletions;
    FolderWatcher second(deleted, deletions.handler());
    ASSERT_TRUE(second.start());
    // The contents go before the folder itself, so events of the subfolder and the font may come
    // first; the wait passes over them and looks only for the root's own removal.
    std::filesystem::remove_all(deleted);
    ASSERT_TRUE(deletions.waitFor(deleted, itemRemoved | itemIsDir | rootChanged));
    second.stop();
}

}  // namespace
}  // namespace kn

#include "app/projects/file_system_monitor.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/projects/open_documents_manager.hpp"
#include "platform/native/tasks/fake_clock_loop.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using Case = ExternalFileChangeType::Case;

class FileSystemMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kn-efm-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
        monitor = FileSystemExternalFileMonitor::create(loop, pool);
        monitor->onFileChanged = [this](const ExternalFileEvent& event) { events.push_back(event); };
    }
    void TearDown() override {
        monitor.reset();
        loop.runUntilIdle();
        fs::remove_all(root);
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // Lets the initial digests land.
    void watch(const std::vector<fs::path>& files, WatchedFileKind kind, const Uuid& owner) {
        monitor->setWatchedFiles(files, kind, owner);
        for (const auto& file : files) {
            if (!fs::is_regular_file(file)) continue;
            loop.runUntil([&] { return monitor->storedDigest(url::canonicalPath(file)).has_value(); });
        }
    }
    // Waits for the folder events of a change to arrive, then lets the delays and digests run out.
    void settle(double delay = ExternalFileMonitor::debounceInterval) {
        loop.runUntil([&] { return monitor->pendingJobCount() > 0; });
        for (int round = 0; round < 4 && monitor->pendingJobCount() > 0; ++round) {
            loop.advance(seconds(delay));
            loop.runUntil([&] { return monitor->pendingJobCount() == 0; }, std::chrono::milliseconds(500));
        }
    }

    FakeClock clock;
    FakeClockLoop loop{clock};
    ThreadPool pool{1};
    std::shared_ptr<FileSystemExternalFileMonitor> monitor;
    std::vector<ExternalFileEvent> events;
    fs::path root;
    Uuid owner = Uuid::random();
};

TEST_F(FileSystemMonitorTest, ContentChangesAreConfirmedByDigest) {
    const auto file = root / "a" / "f.txt";
    write(file, "one");
    watch({file}, WatchedFileKind::textDocument, owner);

    write(file, "one");
    settle();
    EXPECT_TRUE(events.empty()) << "identical bytes publish nothing";

    write(file, "onf");
    settle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].change.kind, Case::modified);
    EXPECT_EQ(events[0].url, file);
    EXPECT_EQ(events[0].kind, WatchedFileKind::textDocument);
    EXPECT_EQ(monitor->lastEvent()->url, file);
}

TEST_F(FileSystemMonitorTest, AtomicReplaceWithOtherContentIsOneModification) {
    const auto file = root / "a" / "f.txt";
    write(file, "old");
    watch({file}, WatchedFileKind::image, owner);
    write(root / "a" / "f.txt.tmp", "new");
    fs::rename(root / "a" / "f.txt.tmp", file);
    settle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].change.kind, Case::modified);
    EXPECT_EQ(events[0].url, file);
}

TEST_F(FileSystemMonitorTest, RenameAndMoveFollowTheFile) {
    const auto file = root / "a" / "f.txt";
    write(file, "x");
    watch({file}, WatchedFileKind::textDocument, owner);

    fs::rename(file, root / "a" / "g.txt");
    settle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].change.kind, Case::renamed);
    EXPECT_EQ(events[0].change.oldURL, file);
    EXPECT_EQ(events[0].url, root / "a" / "g.txt");
    EXPECT_EQ(monitor->watchedPaths(owner), std::vector<std::string>{url::canonicalPath(root / "a" / "g.txt")});

    fs::rename(root / "a" / "g.txt", root / "b" / "g.txt");
    settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].change.kind, Case::moved);
    EXPECT_EQ(events[1].change.oldURL, root / "a" / "g.txt");
    EXPECT_EQ(events[1].url, root / "b" / "g.txt");
    EXPECT_EQ(monitor->watchedFolders(), std::vector<std::string>{url::canonicalPath(root / "b")});
}

TEST_F(FileSystemMonitorTest, DeleteThenRecreateIsModifiedWhateverTheContent) {
    const auto file = root / "a" / "f.txt";
    write(file, "same");
    watch({file}, WatchedFileKind::fontBinary, owner);
    fs::remove(file);
    settle();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].change.kind, Case::deleted);
    EXPECT_EQ(monitor->watchedFileCount(), 1u);
    write(file, "same");
    settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].change.kind, Case::modified);
}

TEST_F(FileSystemMonitorTest, FontSourceBurstIsOneModification) {
    const auto source = root / "a" / "Font.ufo";
    fs::create_directories(source / "glyphs");
    watch({source}, WatchedFileKind::fontSource, owner);
    for (int i = 0; i < 5; ++i) write(source / "glyphs" / ("g" + std::to_string(i) + ".glif"), "x");
    // The folder events of the five writes may come in several batches on a busy machine: all of
    // them land before the test's clock moves, as they would within the real delay.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    settle(ExternalFileMonitor::sourceDebounceInterval);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].change.kind, Case::modified);
    EXPECT_EQ(events[0].kind, WatchedFileKind::fontSource);
    EXPECT_EQ(events[0].url, source);
}

TEST_F(FileSystemMonitorTest, AFontSourceFileIsFollowedThroughSavesThatReplaceIt) {
    const auto source = root / "a" / "Font.glyphs";
    write(source, "{}");
    watch({source}, WatchedFileKind::fontSource, owner);
    EXPECT_EQ(monitor->watchedFolders(), std::vector<std::string>{url::canonicalPath(root / "a")});
    // Each save writes a new file in the old one's place: every one of them is heard.
    for (int save = 0; save < 2; ++save) {
        write(root / "a" / "Font.glyphs.tmp", "{save = " + std::to_string(save) + ";}");
        fs::rename(root / "a" / "Font.glyphs.tmp", source);
        loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
        settle(ExternalFileMonitor::sourceDebounceInterval);
        ASSERT_EQ(events.size(), size_t(save + 1));
        EXPECT_EQ(events.back().change.kind, Case::modified);
        EXPECT_EQ(events.back().kind, WatchedFileKind::fontSource);
        EXPECT_EQ(events.back().url, source);
    }
    // Other files of its folder are no save of it.
    write(root / "a" / "notes.txt", "x");
    loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    settle(ExternalFileMonitor::sourceDebounceInterval);
    EXPECT_EQ(events.size(), 2u);
    monitor->setWatchedFiles({}, WatchedFileKind::fontSource, owner);
    EXPECT_TRUE(monitor->watchedFolders().empty());
}

TEST_F(FileSystemMonitorTest, OwnersAndKindsShareOneWatch) {
    const auto file = root / "a" / "f.txt";
    const auto other = root / "a" / "other.txt";
    write(file, "x");
    write(other, "y");
    const Uuid second = Uuid::random();
    watch({file, file}, WatchedFileKind::textDocument, owner);
    watch({file}, WatchedFileKind::image, second);
    EXPECT_EQ(monitor->watchedFileCount(), 1u);

    // The second owner listed it as an image: releasing images does not release it.
    monitor->setWatchedFiles({}, WatchedFileKind::image, second);
    monitor->setWatchedFiles({}, WatchedFileKind::textDocument, owner);
    EXPECT_EQ(monitor->watchedFileCount(), 1u);
    write(other, "z");
    write(file, "changed");
    settle();
    ASSERT_EQ(events.size(), 1u) << "files of the folder that nobody watches publish nothing";
    EXPECT_EQ(events[0].kind, WatchedFileKind::textDocument) << "the kind of the first watch stays";

    monitor->removeOwner(second);
    EXPECT_EQ(monitor->watchedFileCount(), 0u);
    EXPECT_TRUE(monitor->watchedFolders().empty());
    monitor->removeOwner(second);
}

TEST(OpenDocumentsManagerTest, LogsTheSortedSetAtEveryAssignment) {
    std::ostringstream log;
    OpenDocumentsManager manager(&log);
    const auto a = *Uuid::fromString("AAAAAAAA-0000-4000-8000-000000000000");
    const auto b = *Uuid::fromString("0BBBBBBB-0000-4000-8000-000000000000");
    manager.addOpenProof(a);
    manager.addOpenProof(b);
    manager.addOpenProof(b);
    manager.removeOpenProof(Uuid::random());
    manager.removeOpenProof(a);
    manager.removeOpenProof(b);
    const std::string both = R"(Open proofs: ["0BBBBBBB-0000-4000-8000-000000000000", "AAAAAAAA-0000-4000-8000-000000000000"])";
    EXPECT_EQ(log.str(), R"(Open proofs: ["AAAAAAAA-0000-4000-8000-000000000000"])"
                         "\n" + both + "\n" + both + "\n" + both + "\n" +
                         R"(Open proofs: ["0BBBBBBB-0000-4000-8000-000000000000"])"
                         "\nOpen proofs: []\n");
    EXPECT_TRUE(manager.openProofIDs().empty());
}

}  // namespace
}  // namespace kn

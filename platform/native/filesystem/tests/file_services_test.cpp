/*
 * Runs the file services against real files, each test in its own folder below the system's
 * temporary one. The fixture creates subfolders "a" and "b" beforehand, so that moves between
 * folders can be tried, and deletes everything afterwards.
 */
#include "platform/native/filesystem/file_services.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kn::files {
namespace {

namespace fs = std::filesystem;

class FileServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("kn-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left a folder of the same name, since process ids are reused.
        fs::remove_all(root);
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
    }
    void TearDown() override { fs::remove_all(root); }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path root;
};

TEST_F(FileServicesTest, DigestsWholeFilesAndFailsOnUnreadable) {
    write(root / "a" / "abc", "abc");
    EXPECT_EQ(sha256Digest(root / "a" / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    write(root / "a" / "empty", "");
    EXPECT_EQ(sha256Digest(root / "a" / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Digest(root / "missing"), std::nullopt);
    // A folder can be opened but has no digest, so it gives none just like a missing file.
    EXPECT_EQ(sha256Digest(root / "a"), std::nullopt);
}

TEST_F(FileServicesTest, ReferenceFollowsRenameMoveAndKnowsDeletion) {
    write(root / "a" / "f.txt", "x");
    auto reference = FileReference::create(root / "a" / "f.txt");
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->resolve(), root / "a" / "f.txt");
    fs::rename(root / "a" / "f.txt", root / "a" / "g.txt");
    // The descriptor stays with the file and not with its name, so the new name is found although
    // the recorded path is now empty.
    EXPECT_EQ(reference->resolve(), root / "a" / "g.txt");
    fs::rename(root / "a" / "g.txt", root / "b" / "g.txt");
    EXPECT_EQ(reference->resolve(), root / "b" / "g.txt");
    fs::remove(root / "b" / "g.txt");
    EXPECT_EQ(reference->resolve(), std::nullopt);
    EXPECT_FALSE(FileReference::create(root / "missing"));
}

TEST_F(FileServicesTest, ReferenceGivesRecordedPathAfterAtomicSave) {
    write(root / "a" / "f.txt", "old");
    auto reference = FileReference::create(root / "a" / "f.txt");
    ASSERT_TRUE(reference);
    write(root / "a" / "f.txt.tmp", "new");
    // The rename replaces the file the descriptor holds, whose link count drops to zero. resolve()
    // then falls back to the recorded path, where the new file stands.
    fs::rename(root / "a" / "f.txt.tmp", root / "a" / "f.txt");
    EXPECT_EQ(reference->resolve(), root / "a" / "f.txt");
}

TEST_F(FileServicesTest, ExtendedAttributesRoundTripOrReportUnsupported) {
    write(root / "a" / "f", "x");
    const auto file = root / "a" / "f";
    // Some file systems refuse user attributes, so the test is skipped there instead of failing.
    if (!setExtendedAttribute(file, "user.kerniva.quarantine", "0081;")) GTEST_SKIP() << "no user attributes here";
    EXPECT_EQ(extendedAttribute(file, "user.kerniva.quarantine"), "0081;");
    EXPECT_TRUE(removeExtendedAttribute(file, "user.kerniva.quarantine"));
    EXPECT_EQ(extendedAttribute(file, "user.kerniva.quarantine"), std::nullopt);
    // Removing an attribute that is already absent counts as success.
    EXPECT_TRUE(removeExtendedAttribute(file, "user.kerniva.quarantine"));
}

TEST_F(FileServicesTest, TrashMovesIntoTheXdgTrash) {
    // The data folder lies inside the test's own root, so the user's real Trash stays untouched.
    // The variable is set before the first trash call because GLib reads it once and keeps the
    // answer.
    const auto data = root / "data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    write(root / "a" / "gone.txt", "x");
    std::string error;
    EXPECT_TRUE(moveToTrash(root / "a" / "gone.txt", &error)) << error;
    EXPECT_FALSE(fs::exists(root / "a" / "gone.txt"));
    EXPECT_TRUE(fs::exists(data / "Trash" / "files" / "gone.txt"));
    // No error string is passed, which also covers the failure path with a null pointer.
    EXPECT_FALSE(moveToTrash(root / "a" / "missing.txt"));
}

}  // namespace
}  // namespace kn::files

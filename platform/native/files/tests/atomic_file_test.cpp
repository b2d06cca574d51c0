// Writing on a full disk: a small tmpfs of its own (tests run as root in CI; skipped where mounting
// is not allowed) holding an older file that a larger write, copy or new copy cannot fit beside.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/native/files/atomic_file.hpp"
#include "platform/native/files/file_io.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// A tmpfs of `bytes` mounted on a new folder while it lives.
class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    fs::path operator/(const std::string& name) const { return folder_ / name; }
    size_t entries() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.path())) ++count;
        return count;
    }

private:
    test::TemporaryFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

std::optional<FileError::Code> failureOf(const std::function<void()>& write) {
    try {
        write();
    } catch (const FileError& error) {
        return error.code();
    }
    return std::nullopt;
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileAsItWasAndSaysTheDiskIsFull) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk.why();
    const fs::path target = disk / "Font Proof.pdf";
    const std::string old(40000, 'o');
    files::writeFileAtomically(target, old);
    test::TemporaryFolder elsewhere;
    const std::string large(100000, 'n');
    test::writeFile(elsewhere / "large", large);

    const std::pair<const char*, std::function<void()>> writes[] = {
        {"write", [&] { files::writeFileAtomically(target, large); }},
        {"copy", [&] { files::copyFileAtomically(elsewhere / "large", target); }},
        {"new copy", [&] { files::copyFileToNewPath(elsewhere / "large", disk / "Font Proof 2.pdf"); }},
        {"stream", [&] {
             files::AtomicFile file(target);
             for (int part = 0; part < 10 && file.write(large.substr(0, 10000)); ++part) {
             }
             file.commit();
         }},
    };
    for (const auto& [name, write] : writes) {
        EXPECT_EQ(failureOf(write), FileError::Code::diskFull) << name;
        EXPECT_EQ(test::readFile(target), old) << name;
        EXPECT_EQ(disk.entries(), 1u) << name << ": no temporary file stays";
    }
    EXPECT_STREQ(FileError(FileError::Code::diskFull).what(), "The disk is full: there is no room for the file.");
    // What fits is written as before.
    files::writeFileAtomically(target, "small");
    EXPECT_EQ(test::readFile(target), "small");
}

TEST(AtomicFile, ANewFileNeverReplacesOneThatIsThere) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "source", "new");
    test::writeFile(folder / "taken", "old");
    EXPECT_FALSE(files::copyFileToNewPath(folder / "source", folder / "taken"));
    EXPECT_EQ(test::readFile(folder / "taken"), "old");
    EXPECT_TRUE(files::copyFileToNewPath(folder / "source", folder / "free"));
    EXPECT_EQ(test::readFile(folder / "free"), "new");
    files::AtomicFile late(folder / "late");
    late.write("mine");
    test::writeFile(folder / "late", "theirs");  // made meanwhile
    EXPECT_FALSE(late.commitAsNewFile());
    EXPECT_EQ(test::readFile(folder / "late"), "theirs");
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++count;
    EXPECT_EQ(count, 4u);
}

}  // namespace
}  // namespace kn

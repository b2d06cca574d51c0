// Writing on a full disk: a small tmpfs of its own (tests run as root in CI; skipped where mounting
// is not allowed) holding an older file that a larger write, copy or new copy cannot fit beside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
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

// The names in a folder.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

void ageBy(const fs::path& path, int seconds) {
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[0].tv_sec -= seconds;
    times[1].tv_sec -= seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A process killed while it wrote a file leaves the temporary file; the next save of that file
// removes it, and nothing else: not the temporary file of a write still going on, nor one of another
// file, nor one of the last minute, nor a link of such a name or what it leads to.
TEST(AtomicFile, TheTemporaryFileOfAKilledWriteIsRemovedAndNothingElse) {
    test::TemporaryFolder folder;
    const fs::path proof = folder / "p.knproof";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        files::AtomicFile killed(proof);
        killed.write("half a proof");
        ::_exit(0);  // as if killed: no destructor removes the file
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    auto names = namesIn(folder.path());
    ASSERT_EQ(names.size(), 1u);
    const std::string leftover = *names.begin();
    ASSERT_TRUE(files::isTemporaryName(leftover, "p.knproof")) << leftover;
    ageBy(folder / leftover, 120);

    files::AtomicFile writing(proof);  // a write going on: its file is locked
    writing.write("{}");
    for (const auto& name : namesIn(folder.path())) {
        if (name != leftover) ageBy(folder / name, 120);
    }
    std::ofstream(folder / ".q.knproof.0123456789abcdef") << "another file's";
    ageBy(folder / ".q.knproof.0123456789abcdef", 120);
    std::ofstream(folder / ".p.knproof.00000000000000ff") << "of the last minute";
    const fs::path outside = folder / "outside.txt";
    std::ofstream(outside) << "kept";
    fs::create_symlink(outside, folder / ".p.knproof.aaaaaaaaaaaaaaaa");
    ageBy(folder / ".p.knproof.aaaaaaaaaaaaaaaa", 120);
    const auto before = namesIn(folder.path());

    const auto removed =
        files::removeStaleTemporaries(folder.path(), [](std::string_view name) { return name == "p.knproof"; });
    EXPECT_EQ(removed, std::vector<std::string>{leftover});
    auto expected = before;
    expected.erase(leftover);
    EXPECT_EQ(namesIn(folder.path()), expected);
    writing.commit();
    EXPECT_EQ(test::readFile(proof), "{}");
}

}  // namespace
}  // namespace kn

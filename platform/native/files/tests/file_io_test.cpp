#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "platform/native/files/file_error.hpp"
#include "platform/native/files/file_io.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The code of the FileError the read throws; none when it reads.
std::optional<FileError::Code> readFailure(const std::filesystem::path& path, uint64_t maxBytes) {
    try {
        files::readRegularFile(path, maxBytes);
    } catch (const FileError& error) {
        return error.code();
    }
    return std::nullopt;
}

TEST(RegularFileReading, ReadsRegularFilesWithinTheBoundAndRefusesEverythingElseAtOnce) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "four.txt", "abcd");
    std::filesystem::create_symlink(folder / "four.txt", folder / "link.txt");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    {
        // A sparse file one byte over the bound: refused from its size, nothing read.
        test::writeFile(folder / "big", "");
        std::filesystem::resize_file(folder / "big", (uint64_t(1) << 30) + 1);
    }
    using Code = FileError::Code;
    struct Case {
        std::filesystem::path path;
        uint64_t maxBytes;
        std::optional<Code> failure;
    };
    const Case cases[] = {
        {folder / "four.txt", 4, std::nullopt},
        {folder / "four.txt", UINT64_MAX, std::nullopt},
        {folder / "link.txt", 4, std::nullopt},
        {folder / "four.txt", 3, Code::tooLarge},
        {folder / "big", uint64_t(1) << 30, Code::tooLarge},
        {folder / "fifo", 1 << 20, Code::notRegularFile},  // no writer: would block for good
        {"/dev/zero", uint64_t(1) << 30, Code::notRegularFile},  // would never end
        {folder.path(), 1 << 20, Code::notRegularFile},
        {folder / "missing", 1 << 20, Code::readFailed},
    };
    for (const auto& c : cases) EXPECT_EQ(readFailure(c.path, c.maxBytes), c.failure) << c.path;
    EXPECT_EQ(files::readRegularFile(folder / "link.txt", 4), "abcd");
    EXPECT_EQ(files::readRegularFile(folder / "four.txt", UINT64_MAX), "abcd");
    EXPECT_EQ(files::readRegularFileBytes(folder / "four.txt", 4).size(), 4u);
    {
        // A file read whole takes about its own size: the buffer does not grow for the read
        // that finds the end (a font of 19 MB took 39).
        std::ofstream(folder / "long.bin", std::ios::binary) << std::string(300'000, 'x');
        const auto bytes = files::readRegularFileBytes(folder / "long.bin", 1 << 20);
        EXPECT_EQ(bytes.size(), 300'000u);
        EXPECT_LE(bytes.capacity(), 300'001u);
    }
    EXPECT_EQ(files::readRegularFileStart(folder / "four.txt", 2), "ab");
    EXPECT_EQ(files::readRegularFileStart(folder / "four.txt", 10), "abcd");
    EXPECT_THROW(files::readRegularFileStart(folder / "fifo", 10), FileError);
    EXPECT_TRUE(files::isRegularFile(folder / "link.txt"));
    EXPECT_FALSE(files::isRegularFile(folder / "fifo"));
}

}  // namespace
}  // namespace kn

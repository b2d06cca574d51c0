/*
 * Checks the file-backed list of lines at its edges: the bounds on lines and bytes, two spools
 * that write to one file, a file that vanishes or is swapped between appends, and places that
 * cannot be written. The tests compare what lines() returns with the exact text appended, so order
 * and wholeness count as well as number. Failures are expected as a false result and a printed
 * message, not as an exception.
 */
#include "app/preferences/report_spool.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// The range is half open: numbered(10, 12) gives the lines for 10 and 11. Starting at 10 and
// staying below 100 keeps each line at 8 bytes, or 9 with its newline, which the byte bound below
// counts on.
std::vector<std::string> numbered(size_t from, size_t to) {
    std::vector<std::string> lines;
    for (size_t i = from; i < to; ++i) lines.push_back("{\"n\":" + std::to_string(i) + "}");
    return lines;
}

TEST(ReportSpool, DropsTheOldestLinesAtEitherBound) {
    test::TemporaryFolder folder;
    struct Case {
        ReportSpool::Bounds bounds;
        size_t appended;
    };
    // 10 lines of 9 bytes at most; then at most 50 bytes (five lines of "{"n":1x}\n").
    for (const auto& c : {Case{{10, 1 << 20}, 25}, Case{{1000, 50}, 25}}) {
        // The bound is part of the name, so the second case does not start with the first one's
        // lines.
        ReportSpool spool(folder / ("spool" + std::to_string(c.bounds.maxLines) + ".jsonl"), c.bounds);
        for (const auto& line : numbered(10, 10 + c.appended)) EXPECT_TRUE(spool.append(line));
        const auto kept = spool.lines();
        ASSERT_FALSE(kept.empty());
        EXPECT_LE(kept.size(), c.bounds.maxLines);
        EXPECT_LE(std::filesystem::file_size(spool.file()), c.bounds.maxBytes);
        // The newest lines stay, in order, ending with the last one appended.
        const auto expected = numbered(10 + c.appended - kept.size(), 10 + c.appended);
        EXPECT_EQ(kept, expected);
    }
}

TEST(ReportSpool, TwoWritersOfOneFileKeepEveryLineWhole) {
    test::TemporaryFolder folder;
    ReportSpool first(folder / "shared.jsonl"), second(folder / "shared.jsonl");
    for (int i = 0; i < 50; ++i) {
        first.append("{\"a\":" + std::to_string(i) + "}");
        second.append("{\"b\":" + std::to_string(i) + "}");
    }
    EXPECT_EQ(first.lines().size(), 100u);
    // Lines are removed by their text, wherever they stand, and one that is not there is ignored:
    // 100 lines less two leave 98. Reading through the other spool shows that it sees the
    // rewritten file.
    first.remove({"{\"b\":0}", "{\"a\":49}", "{\"missing\":1}"});
    const auto left = second.lines();
    EXPECT_EQ(left.size(), 98u);
    EXPECT_EQ(left.front(), "{\"a\":0}");
    EXPECT_EQ(left.back(), "{\"b\":49}");
    // Appending after a rewrite by the other writer goes on at the end.
    second.append("{\"c\":1}");
    EXPECT_EQ(first.lines().back(), "{\"c\":1}");
}

TEST(ReportSpool, AFileRemovedOrReplacedFromOutsideTakesTheNextLines) {
    test::TemporaryFolder folder;
    for (const bool replaced : {false, true}) {
        const auto file = folder / (replaced ? "replaced.jsonl" : "removed.jsonl");
        ReportSpool spool(file);
        ASSERT_TRUE(spool.append("{\"old\":1}"));
        // The file goes while the spool is in use, and "old" goes with it. The next lines must
        // reach whatever is now at the path, or a new file there, and not the one that was
        // unlinked.
        std::filesystem::remove(file);
        if (replaced) {
            test::writeFile(folder / "other.jsonl", "{\"other\":1}\n");
            std::filesystem::rename(folder / "other.jsonl", file);
        }
        ASSERT_TRUE(spool.append("{\"new\":1}"));
        ASSERT_TRUE(spool.append("{\"new\":2}"));
        auto expected = std::vector<std::string>{"{\"new\":1}", "{\"new\":2}"};
        if (replaced) expected.insert(expected.begin(), "{\"other\":1}");
        EXPECT_EQ(spool.lines(), expected) << (replaced ? "replaced" : "removed");
    }
}

TEST(ReportSpool, AFolderThatCannotBeMadeLosesTheLineWithOneConsoleLine) {
    test::TemporaryFolder folder;
    // A plain file stands where a parent folder is needed, so the folders below it cannot be
    // created.
    test::writeFile(folder / "plain", "not a folder");
    ReportSpool spool(folder / "plain" / "crashes" / "events.jsonl");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(spool.append("{}"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_TRUE(spool.lines().empty());
}

TEST(ReportSpool, AFullDiskLosesTheLineWithoutThrowing) {
    // /dev/full takes the open and refuses every write, as a full disk does.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
    ReportSpool spool("/dev/full");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(spool.append("{\"lost\":true}"));
    // The text is the system's message for ENOSPC, so the printed line must carry the reason for
    // the failed write.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No space left on device"), std::string::npos);
}

}  // namespace
}  // namespace kn

/*
 * Checks how exported font binaries are copied into a debugging folder and what the console says
 * when that fails. Each test lays out real files in a temporary folder, redirects the console to a
 * temporary stream, runs the copy, then compares the files on disk and the start of the console
 * text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/export/exported_font_copy.hpp"
#include "app/foundation/console.hpp"
#include "platform/native/files/file_io.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;

// Console lines written while it lives.
class ConsoleLines {
public:
    ConsoleLines() : file_(std::tmpfile()) { console::setOutput(file_); }
    ~ConsoleLines() {
        // The console lets go of the stream before it is closed, so that later lines aren't
        // written to a closed file.
        console::setOutput(nullptr);
        std::fclose(file_);
    }
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string result;
        for (int c; (c = std::fgetc(file_)) != EOF;) result += static_cast<char>(c);
        return result;
    }

private:
    std::FILE* file_;
};

TEST(ExportedFontCopy, CopiesEachBinaryOnceAndNeverOverwrites) {
    test::TemporaryFolder folder;
    const fs::path exports = folder / "exports";
    fs::create_directories(exports);
    test::writeFile(exports / "A.otf", "a");
    test::writeFile(exports / "B.otf", "b");
    const fs::path target = folder / "Exported Proof Fonts";
    fs::create_directories(target);
    test::writeFile(target / "B.otf", "earlier");
    // The middle result has no binary and B.otf already exists in the target, so one of the three
    // entries is copied.
    const std::vector<ExportResult> results{{exports / "A.otf", std::nullopt, std::nullopt},
                                            {std::nullopt, "broken", std::nullopt},
                                            {exports / "B.otf", std::nullopt, std::nullopt}};
    ConsoleLines lines;
    copyExportedFontsInto(results, target);
    EXPECT_EQ(test::readFile(target / "A.otf"), "a");
    EXPECT_EQ(test::readFile(target / "B.otf"), "earlier");
    // rfind with position 0 returns 0 only for a matching start, which leaves the rest of the
    // message open.
    EXPECT_EQ(lines.text().rfind("Failed to copy the exported font B.otf for debugging purposes.\n\t", 0), 0u);
}

TEST(ExportedFontCopy, AFolderThatCannotBeMadeEndsTheCopy) {
    test::TemporaryFolder folder;
    test::writeFile(folder / "A.otf", "a");
    // The parent is missing too, so making just the last folder of this path fails.
    const fs::path target = folder / "missing parent" / "Exported Proof Fonts";
    ConsoleLines lines;
    copyExportedFontsInto({{folder / "A.otf", std::nullopt, std::nullopt}}, target);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(lines.text().rfind("Failed to create the Exported Proof Fonts folder for debugging purposes.\n\t", 0), 0u);
    EXPECT_EQ(exportedProofFontsFolder().parent_path().parent_path().filename(), "Desktop");
}

}  // namespace
}  // namespace kn

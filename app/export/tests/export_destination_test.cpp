// Export file names and the export folder: nothing written outside it, nothing in the way removed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/export/export_destination.hpp"
#include "platform/native/core/uuid.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

namespace fs = std::filesystem;
using namespace export_destination;

TEST(ExportDestination, SafeFileNames) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Font Proof", "Font Proof"},
        {"../../etc/passwd", ".-.-etc-passwd"},
        {"Sans/Serif Bold", "Sans-Serif Bold"},
        {"..", "Untitled"},
        {"", "Untitled"},
        {"v1.0 Regular", "v1.0 Regular"},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(safeFileName(name), safe) << name;
    // Long names end at a character boundary and leave room for the extension.
    std::string long_;
    for (int i = 0; i < 200; ++i) long_ += "é";
    const auto cut = safeFileName(long_);
    EXPECT_EQ(cut.size(), 250u);
    EXPECT_EQ(cut.substr(248), "é");
    EXPECT_EQ(pdfPath("/out", "a/../../b").parent_path(), fs::path("/out"));
}

TEST(ExportDestination, FolderChecksAndFinalPlacement) {
    const auto folder = fs::temp_directory_path() / ("kn-destination-" + Uuid::random().uuidString());
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "file") << "x";
    EXPECT_TRUE(isUsableFolder(folder));
    EXPECT_FALSE(isUsableFolder(folder / "file"));
    EXPECT_FALSE(isUsableFolder(folder / "missing"));

    const auto write = [&](const std::string& text) {
        const auto temp = folder / ("temp-" + Uuid::random().uuidString());
        std::ofstream(temp) << text;
        return temp;
    };
    // An older PDF is replaced.
    std::ofstream(folder / "Proof.pdf") << "old";
    EXPECT_TRUE(placeFinishedFile(write("new"), folder / "Proof.pdf"));
    std::ifstream in(folder / "Proof.pdf");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
    // A folder or link in the way stays, and so does the temporary file.
    fs::create_directory(folder / "Folder.pdf");
    fs::create_symlink(folder / "file", folder / "Link.pdf");
    for (const auto* name : {"Folder.pdf", "Link.pdf"}) {
        const auto temp = write("pdf");
        std::string problem;
        EXPECT_FALSE(placeFinishedFile(temp, folder / name, &problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_TRUE(fs::exists(temp));
    }
    EXPECT_TRUE(fs::is_directory(folder / "Folder.pdf"));
    EXPECT_TRUE(fs::is_symlink(folder / "Link.pdf"));
    fs::remove_all(folder);
}

// What killed exports leave in the temporary folder goes at the next start: a PDF being written
// that no process writes any more, and the drawing library's and the engine route's folders of
// processes that ended; a folder of a process that runs, a link of such a name, what it leads to and
// anything else stay.
TEST(ExportDestination, TheLeftoversOfKilledExportsAreRemovedAndNothingElse) {
    test::TemporaryFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    const auto old = [](const fs::path& path) {
        timespec times[2] = {{0, 0}, {0, 0}};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    };
    const std::string pdf = "6B1D9A52-0C2E-4F43-9A8E-1F2B3C4D5E6F.pdf";
    for (const std::string& name :
         std::vector<std::string>{"." + pdf + ".0123456789abcdef", pdf, "notes.pdf", ".notes.pdf.0123456789abcdef"}) {
        std::ofstream(folder / name) << "%PDF";
        old(folder / name);
    }
    for (const std::string& name : std::vector<std::string>{"kn-drawbot-" + dead + "-AbC123", "kn-engine-pdfs-" + dead + "-xY12zQ",
                                                            "kn-drawbot-" + alive + "-AbC123", "kn-drawbot-AbC123"}) {
        fs::create_directory(folder / name);
        std::ofstream(folder / name / "drawing-1.pdf") << "%PDF";
    }
    test::TemporaryFolder outside;
    std::ofstream(outside / "keep.pdf") << "%PDF";
    fs::create_directory_symlink(outside.path(), folder / ("kn-drawbot-" + dead + "-Zz9999"));

    const auto removed = removeLeftoversOfKilledExports(folder.path());
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()),
              (std::set<std::string>{"." + pdf + ".0123456789abcdef", "kn-drawbot-" + dead + "-AbC123",
                                     "kn-engine-pdfs-" + dead + "-xY12zQ"}));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path())) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{pdf, "notes.pdf", ".notes.pdf.0123456789abcdef", "kn-drawbot-" + alive + "-AbC123",
                                           "kn-drawbot-AbC123", "kn-drawbot-" + dead + "-Zz9999"}));
    EXPECT_TRUE(fs::exists(outside / "keep.pdf"));
}

}  // namespace
}  // namespace kn

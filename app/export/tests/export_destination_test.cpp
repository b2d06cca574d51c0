// Export file names and the export folder: nothing written outside it, nothing in the way removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/export/export_destination.hpp"
#include "platform/native/core/uuid.hpp"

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

}  // namespace
}  // namespace kn

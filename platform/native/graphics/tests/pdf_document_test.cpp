/*
 * Writes PDFs through PdfDocument into a temporary folder and judges them from outside. Page sizes
 * and document information come from pdfinfo, pixels from pdftoppm, and permissions and leftover
 * files from the file system. The target path gets its new content only at close(), so a test
 * closes the document before it runs a tool on it.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using test::renderPdfPage;
using test::runTool;

TEST(PdfDocument, WritesPagesOfTheirOwnSizesWithDocumentInfo) {
    test::TemporaryFolder folder;
    const auto path = folder / "pages.pdf";
    PdfDocument document(path, {.creator = "Kerniva 1.0", .title = "Proof — Ünïcode"});
    Canvas& first = document.beginPage({200, 100});
    first.setFillColor(Color::rgb(1, 0, 0));
    first.fillRect({0, 0, 50, 50});  // bottom left
    Canvas& second = document.beginPage({300, 400});  // ends the first page
    second.setFillColor(Color::rgb(0, 0, 1));
    second.fillRect({250, 350, 50, 50});  // top right
    document.endPage();
    EXPECT_EQ(document.pageCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(path));  // written only on close
    document.close();

    const std::string info = runTool({"pdfinfo", "-f", "1", "-l", "2", path.string()});
    EXPECT_NE(info.find("Creator:         Kerniva 1.0"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Proof — Ünïcode"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    1 size:  200 x 100 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  300 x 400 pts"), std::string::npos) << info;

    // At 72 dpi a point is a pixel. Image rows count down from the top while page coordinates
    // count up from the bottom, so the red square at y 0 to 50 of the 100 point page covers rows
    // 50 to 99: row 90 is red, row 10 bare paper.
    const auto page1 = renderPdfPage(path, 1, 72);
    ASSERT_EQ(page1.width, 200);
    EXPECT_EQ(page1.at(10, 90), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(page1.at(10, 10), (std::array<int, 3>{255, 255, 255}));
    const auto page2 = renderPdfPage(path, 2, 72);
    EXPECT_EQ(page2.at(290, 10), (std::array<int, 3>{0, 0, 255}));
    // The bottom left corner, where the first page has its red square: nothing of that page is
    // carried over.
    EXPECT_EQ(page2.at(10, 390), (std::array<int, 3>{255, 255, 255}));
}

TEST(PdfDocument, EmptyDocumentIsABlankPageOrAnErrorAsAsked) {
    test::TemporaryFolder folder;
    {
        PdfDocument document(folder / "blank.pdf", {.emptyPageSize = {100, 50}});
        document.close();
        // Closing is final: a second close and a new page are both refused.
        EXPECT_THROW(document.close(), GraphicsError);
        EXPECT_THROW(document.beginPage({10, 10}), GraphicsError);
    }
    const std::string info = runTool({"pdfinfo", (folder / "blank.pdf").string()});
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("100 x 50 pts"), std::string::npos) << info;

    // A file already at the path shows that a failed close leaves it untouched.
    test::writeFile(folder / "refused.pdf", "old contents");
    PdfDocument refused(folder / "refused.pdf", {.allowEmpty = false});
    try {
        refused.close();
        FAIL() << "no error";
    } catch (const GraphicsError& error) {
        EXPECT_EQ(error.errorCode(), GraphicsErrorCode::emptyDocument);
        EXPECT_EQ(error.domain(), "GraphicsError");
    }
    EXPECT_EQ(test::readFile(folder / "refused.pdf"), "old contents");
    // The two are blank.pdf and refused.pdf; a temporary file would be a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);  // no leftovers
}

TEST(PdfDocument, AbandonedDocumentLeavesNothingBehind) {
    test::TemporaryFolder folder;
    {
        PdfDocument document(folder / "abandoned.pdf");
        // The page is still open and close() is not called, so only the destructor runs.
        document.beginPage({100, 100}).fillRect({0, 0, 10, 10});
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(PdfDocument, FilesGetTheUsualPermissionsAndMayHaveLongNames) {
    test::TemporaryFolder folder;
    // The umask belongs to the whole process, so it is set here and put back at the end. With 022
    // a new file gets 0666 less 022, which is 0644.
    const mode_t previous = ::umask(022);
    const auto write = [](const std::filesystem::path& path) {
        PdfDocument document(path);
        document.beginPage({10, 10});
        document.close();
    };
    const auto mode = [](const std::filesystem::path& path) {
        struct stat s {};
        EXPECT_EQ(::stat(path.c_str(), &s), 0);
        return s.st_mode & 07777;
    };
    const auto fresh = folder / "fresh.pdf";
    write(fresh);
    EXPECT_EQ(mode(fresh), 0644u);
    ::chmod(fresh.c_str(), 0640);
    write(fresh);  // replaced, keeping its permissions
    EXPECT_EQ(mode(fresh), 0640u);
    // 255 bytes is the longest name common Linux file systems take, so a temporary name made by
    // lengthening this one would fail.
    const auto longName = folder / (std::string(251, 'n') + ".pdf");  // 255 bytes
    write(longName);
    EXPECT_TRUE(std::filesystem::exists(longName));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    ::umask(previous);
}

TEST(PdfDocument, RefusesBadPagesAndPaths) {
    test::TemporaryFolder folder;
    // The missing folder is reported by the constructor, before there is a page.
    EXPECT_THROW(PdfDocument(folder / "missing" / "x.pdf"), GraphicsError);
    PdfDocument document(folder / "x.pdf");
    // NAN is listed because it compares false with everything, so a plain test for sizes of zero
    // or less would let it pass.
    for (const Size s : {Size{0, 100}, Size{100, -5}, Size{NAN, 10}, Size{100, 1e7}})
        EXPECT_THROW(document.beginPage(s), GraphicsError);
    EXPECT_EQ(document.pageCount(), 0);
}

}  // namespace
}  // namespace kn

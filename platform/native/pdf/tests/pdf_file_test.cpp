#include <sys/stat.h>

#include <numbers>

#include <gtest/gtest.h>

#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/graphics/tests/simple_glyph_run.hpp"
#include "platform/native/pdf/pdf_file.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/thrown_error.hpp"

namespace kn {
namespace {

// A PDF of two pages: the first with the media box (10, 20)...(210, 120), turned 90 degrees, a red
// square at (10, 20)...(60, 70) and a blue one at (160, 70)...(210, 120); the second plain.
std::string turnedPdf() {
    const std::string content = "1 0 0 rg 10 20 50 50 re f 0 0 1 rg 160 70 50 50 re f";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [10 20 210 120] /Rotate 90 /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>",
    };
    return test::pdfOfObjects(objects);
}

std::shared_ptr<const PdfFile> turnedFile() {
    const std::string pdf = turnedPdf();
    return PdfFile::fromData(std::vector<uint8_t>(pdf.begin(), pdf.end()));
}

std::array<int, 3> rgb(const RasterSurface& surface, int x, int y) {
    const auto p = surface.pixel8(x, y);
    return {p[0], p[1], p[2]};
}

constexpr std::array<int, 3> red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};

TEST(PdfFile, PagesBoxesAndRotation) {
    const auto file = turnedFile();
    EXPECT_EQ(file->pageCount(), 2);
    EXPECT_EQ(file->mediaBox(0), (Rect{10, 20, 200, 100}));
    EXPECT_EQ(file->rotation(0), 90);
    EXPECT_EQ(file->displaySize(0), (Size{100, 200}));
    EXPECT_EQ(file->mediaBox(1), (Rect{0, 0, 300, 400}));
    EXPECT_EQ(file->rotation(1), 0);
    for (const int page : {-1, 2}) {
        EXPECT_FALSE(file->mediaBox(page));
        EXPECT_FALSE(file->rotation(page));
        EXPECT_FALSE(file->renderPage(page, 10, 10));
    }
}

TEST(PdfFile, PageIsDrawnUnrotatedInItsOwnSpace) {
    const auto file = turnedFile();
    // The media box fitted into 100 × 50 points: translate by the negated box origin, scale by a half.
    RasterSurface surface({100, 50}, 2, Color::white());
    Canvas& canvas = surface.canvas();
    canvas.scaleBy(0.5, 0.5);
    canvas.translateBy(-10, -20);
    EXPECT_TRUE(file->drawPage(0, canvas));
    EXPECT_TRUE(canvas.currentTransform() == (AffineTransform{0.5, 0, 0, 0.5, -5, -10}));
    EXPECT_EQ(rgb(surface, 20, 80), red);     // bottom left
    EXPECT_EQ(rgb(surface, 180, 20), blue);   // top right
    EXPECT_EQ(rgb(surface, 100, 50), white);
    EXPECT_FALSE(file->drawPage(5, canvas));

    const auto rendered = file->renderPage(0, 200, 100);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rgb(*rendered, 20, 80), red);
    EXPECT_EQ(rgb(*rendered, 180, 20), blue);
}

TEST(PdfFile, PagePlacedScaledAndRotatedWithAlpha) {
    const auto file = turnedFile();
    RasterSurface surface({100, 200}, 1, Color::white());
    Canvas& canvas = surface.canvas();
    canvas.translateBy(100, 0);
    canvas.rotate(std::numbers::pi / 2);  // the page's x now runs up
    canvas.translateBy(-10, -20);
    canvas.setAlpha(0.5);
    file->drawPage(0, canvas);
    // The red square (page x 0...50, y 0...50) lands at x 50...100, y 0...50 (y up).
    const auto p = surface.pixel8(75, 175);
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_EQ(rgb(surface, 25, 175), white);
    // The blue one (page x 150...200, y 50...100) lands at x 0...50, y 150...200.
    EXPECT_NEAR(surface.pixel8(25, 25)[0], 128, 2);
    EXPECT_EQ(surface.pixel8(25, 25)[2], 255);
}

TEST(PdfFile, PageDrawnIntoAPdfStaysVectorsAndText) {
    test::TemporaryFolder folder;
    const auto source = folder / "source.pdf";
    {
        const auto font = FontFile::open(test::dejaVuPath("DejaVuSans.ttf"))->font(0, 30);
        ASSERT_TRUE(font);
        PdfDocument document(source);
        Canvas& canvas = document.beginPage({200, 100});
        canvas.drawGlyphs(test::simpleRun(*font, "Quire", {20, 40}));
        canvas.setFillColor(Color::rgb(1, 0, 0));
        canvas.fillRect({150, 0, 50, 20});
        document.close();
    }
    const auto file = PdfFile::open(source);
    const auto placed = folder / "placed.pdf";
    {
        PdfDocument document(placed);
        Canvas& canvas = document.beginPage({400, 400});
        canvas.translateBy(300, 100);
        canvas.rotate(std::numbers::pi / 2);
        canvas.scaleBy(1.5, 1.5);
        file->drawPage(0, canvas);
        document.close();
    }
    EXPECT_NE(test::runTool({"pdftotext", placed.string(), "-"}).find("Quire"), std::string::npos);
    const std::string images = test::runTool({"pdfimages", "-list", placed.string()});
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // no images: vectors
    // The red bar (x 150...200, y 0...20 of the source) turned a quarter and scaled by 1.5:
    // x 270...300, y 325...400 (y up), i.e. rows 0...75 from the top.
    const auto page = test::renderPdfPage(placed, 1, 72);
    EXPECT_EQ(page.at(285, 40), red);
    EXPECT_EQ(page.at(260, 40), white);
}

// The rows of column x, from the top, whose pixel is not white.
int inkedRows(const test::PpmImage& page, int x) {
    int rows = 0;
    for (int y = 0; y < page.height; ++y) rows += page.at(x, y) != white;
    return rows;
}

TEST(PdfFile, HairlinesKeepTheirWidthInAPdfAndShowInPixels) {
    // A source page with one horizontal line a quarter of a point wide, and one with the same line
    // and a text note (an annotation).
    const std::string line = "0 0 0 RG 0.25 w 0 50 m 100 50 l S";
    const auto stream = "<< /Length " + std::to_string(line.size()) + " >>\nstream\n" + line + "\nendstream";
    const std::string pdf = test::pdfOfObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>",
        stream,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Annots [6 0 R] >>",
        "<< /Type /Annot /Subtype /Text /Rect [80 80 90 90] /Contents (note) >>",
    });
    const auto file = PdfFile::fromData(std::vector<uint8_t>(pdf.begin(), pdf.end()));
    test::TemporaryFolder folder;
    const auto placed = folder / "placed.pdf";
    {
        PdfDocument document(placed);
        for (int page = 0; page < 2; ++page) {
            file->drawPage(page, document.beginPage({100, 100}));
            document.endPage();
        }
        document.close();
    }
    // At 288 dpi a quarter point is one pixel; the line widened to a point would be four.
    EXPECT_EQ(inkedRows(test::renderPdfPage(placed, 1, 288), 200), 1);
    // The annotated page is drawn as a viewer shows it: with its note, so the line is widened.
    EXPECT_EQ(inkedRows(test::renderPdfPage(placed, 2, 288), 200), 4);
    // Drawn into pixels at one pixel a point, the line still takes a whole pixel, in black.
    RasterSurface surface({100, 100}, 1, Color::white());
    file->drawPage(0, surface.canvas());
    int darkest = 255;
    for (int y = 0; y < 100; ++y) darkest = std::min(darkest, rgb(surface, 50, y)[0]);
    EXPECT_EQ(darkest, 0);
}

TEST(PdfFile, ErrorsTellWhatWentWrong) {
    test::TemporaryFolder folder;
    const auto codeOf = [](auto&& action) { return test::thrownErrorCode<PdfError>("PdfError", action); };
    EXPECT_EQ(codeOf([&] { PdfFile::open(folder / "missing.pdf"); }), PdfErrorCode::fileNotFound);
    EXPECT_EQ(codeOf([&] { PdfFile::open(folder.path()); }), PdfErrorCode::unreadableFile);
    test::writeFile(folder / "text.pdf", "not a PDF at all");
    EXPECT_EQ(codeOf([&] { PdfFile::open(folder / "text.pdf"); }), PdfErrorCode::invalidDocument);
    EXPECT_EQ(codeOf([&] { PdfFile::fromData({}); }), PdfErrorCode::invalidDocument);
    // A cut file is repaired as far as the library can, or refused; never a crash.
    const std::string pdf = turnedPdf();
    try {
        const auto cut = PdfFile::fromData(std::vector<uint8_t>(pdf.begin(), pdf.begin() + 300));
        RasterSurface surface({10, 10});
        for (int page = 0; page < cut->pageCount(); ++page) cut->drawPage(page, surface.canvas());
    } catch (const PdfError&) {
    }
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

TEST(PdfFileDamaged, PageTreesThatLoopOrOverclaimGiveThePagesThatCanBeRead) {
    struct Case {
        const char* name;
        int pages;
    };
    for (const Case& c : {Case{"cycle.pdf", 1}, Case{"deep-tree.pdf", 1}, Case{"flate-bomb.pdf", 1},
                          Case{"rotate-real.pdf", 1}, Case{"mediabox-indirect-loop.pdf", 1}}) {
        SCOPED_TRACE(c.name);
        const auto file = PdfFile::open(test::fixturePath(std::string("damaged/") + c.name));
        ASSERT_EQ(file->pageCount(), c.pages);
        for (int i = 0; i < c.pages; ++i) {
            const auto box = file->mediaBox(i);
            ASSERT_TRUE(box);
            EXPECT_GT(box->width(), 0);
            EXPECT_GT(box->height(), 0);
        }
        EXPECT_FALSE(file->mediaBox(c.pages));
        RasterSurface surface(Size{10, 10}, 1);
        EXPECT_FALSE(file->drawPage(c.pages, surface.canvas()));
        EXPECT_TRUE(file->renderPage(0, 10, 10));
    }
}

TEST(PdfFileDamaged, FilesThatAreNoPdfLockedTooLargeOrSpecialAreErrors) {
    struct Case {
        const char* name;
        PdfErrorCode code;
    };
    for (const Case& c : {Case{"empty.pdf", PdfErrorCode::invalidDocument}, Case{"header-only.pdf", PdfErrorCode::invalidDocument},
                          Case{"garbage.pdf", PdfErrorCode::invalidDocument}, Case{"encrypted.pdf", PdfErrorCode::lockedDocument},
                          // Page trees whose count is beyond the file's objects: the library reaches no page.
                          Case{"count-huge.pdf", PdfErrorCode::invalidDocument},
                          Case{"same-page-200k.pdf", PdfErrorCode::invalidDocument}}) {
        try {
            PdfFile::open(test::fixturePath(std::string("damaged/") + c.name));
            ADD_FAILURE() << c.name << " opened";
        } catch (const PdfError& error) {
            EXPECT_EQ(error.errorCode(), c.code) << c.name;
        }
    }
    test::TemporaryFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe.pdf").c_str(), 0600), 0);
    test::writeFile(folder / "huge.pdf", "%PDF-1.7\n");
    std::filesystem::resize_file(folder / "huge.pdf", PdfFile::maximumFileSize + 1);
    for (const auto& [name, code] : {std::pair{"pipe.pdf", PdfErrorCode::unreadableFile}, std::pair{"huge.pdf", PdfErrorCode::fileTooLarge}}) {
        try {
            PdfFile::open(folder / name);
            ADD_FAILURE() << name << " opened";
        } catch (const PdfError& error) {
            EXPECT_EQ(error.errorCode(), code) << name;
        }
    }
}

}  // namespace
}  // namespace kn

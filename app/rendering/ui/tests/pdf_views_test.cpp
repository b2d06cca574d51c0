/*
 * Tests the PDF thumbnail strip, the single thumbnail and the scrolling viewer against small PDFs
 * written for the purpose. The fixture makes a folder with a ten-page file and a file that is no
 * PDF, and removes it after the test. Pages are mostly 100 × 200 points, so a box of 80 × 100 fits
 * them at 50 × 100 and the expected positions follow by arithmetic. Some checks run before the
 * event loop turns and others after it, because part of the thumbnails is made later; the order of
 * those steps matters.
 */
#include "app/rendering/ui/pdf_views.hpp"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/controls/pdf_page_image.hpp"
#include "tests/support/test_support.hpp"

namespace kn::ui {
namespace {

namespace fs = std::filesystem;

// A PDF of `pages` pages of 100 × 200 points.
void writePagesPdf(const fs::path& path, int pages) {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    // Objects are numbered from 1 in list order: the catalog is 1, the page tree 2 and the pages
    // start at 3. Two pages give the kids "3 0 R 4 0 R". Putting another object before the pages
    // would break these references.
    for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>");
    test::writeFile(path, test::pdfOfObjects(objects));
}

class PdfViews : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("kn-pdf-views-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        writePagesPdf(folder_ / "ten.pdf", 10);
        test::writeFile(folder_ / "text.pdf", "no PDF at all");
    }
    // Takes along the extra files that single tests write into the folder.
    void TearDown() override { fs::remove_all(folder_); }

    // The labels are read straight after the show, without a turn of the event loop, so this suits
    // selections whose thumbnails fit the 600 of the strip. The height check (100 + 30) runs for
    // every selection, also for an empty one.
    std::vector<QString> labelsFor(const PageSelection& pages, std::shared_ptr<const PdfFile> document) {
        PDFThumbnailScrollView strip(Binding<std::shared_ptr<const PdfFile>>::constant(std::move(document)), pages, QSizeF(80, 100), 10);
        strip.resize(600, strip.height());
        strip.show();
        std::vector<QString> labels;
        for (QLabel* label : strip.findChildren<QLabel*>(QStringLiteral("pageNumberLabel"))) labels.push_back(label->text());
        EXPECT_EQ(strip.height(), 130) << "as tall as the thumbnails and 30";
        return labels;
    }

    fs::path folder_;
};

TEST_F(PdfViews, RenderScaleIsTheScreenScaleBetweenOneAndThree) {
    // The pairs cover both limits and the range between them: 0.5 is raised to 1, 1.5 passes
    // unchanged and 4 is lowered to 3.
    const std::pair<double, double> cases[] = {{0.5, 1}, {1, 1}, {1.5, 1.5}, {2, 2}, {3, 3}, {4, 3}};
    for (const auto& [screen, render] : cases) EXPECT_EQ(pdf_views::thumbnailRenderScale(screen), render) << screen;
}

TEST_F(PdfViews, TheStripShowsTheSelectedPagesWithTheirNumbers) {
    const auto ten = openPDF(folder_ / "ten.pdf");
    ASSERT_TRUE(ten);
    using V = std::vector<QString>;
    EXPECT_EQ(labelsFor(PageSelection::pageRange(2, 4), ten), (V{"2", "3", "4"}));
    // A page past the end becomes the last one, 12 of 10 giving 10, while page 0 selects nothing.
    EXPECT_EQ(labelsFor(PageSelection::singlePage(12), ten), (V{"10"}));
    EXPECT_EQ(labelsFor(PageSelection::singlePage(0), ten), V{});
    EXPECT_EQ(labelsFor(PageSelection::pageRange(8, std::nullopt), ten), (V{"8", "9", "10"}));
    // A range whose end lies before its start comes down to one page, the end: 5 to 3 shows page
    // 3.
    EXPECT_EQ(labelsFor(PageSelection::pageRange(5, 3), ten), (V{"3"}));
    EXPECT_EQ(labelsFor(PageSelection::allPages(), nullptr), V{}) << "no document: nothing, same height";
}

TEST_F(PdfViews, ALongStripMakesOnlyTheThumbnailsNearTheView) {
    writePagesPdf(folder_ / "sixty.pdf", 60);
    const auto sixty = openPDF(folder_ / "sixty.pdf");
    ASSERT_TRUE(sixty);
    PDFThumbnailScrollView strip(Binding<std::shared_ptr<const PdfFile>>::constant(sixty), PageSelection::allPages(), QSizeF(80, 100), 10);
    strip.resize(300, strip.height());
    strip.show();
    // The thumbnails in sight are made as the strip shows: 5 slots of 50 and their gutters reach
    // into the 300 of the view; those beyond it come on the next turn of the queue.
    EXPECT_EQ(strip.thumbnails().size(), 5u);
    // Slot n starts at 10 + 60 × (n - 1). The fifth starts at 250, inside the view, and the sixth
    // at 310, beyond it.
    EXPECT_EQ(strip.thumbnails().back()->pageNumber(), 5);
    QApplication::processEvents();
    EXPECT_GT(strip.thumbnails().size(), 5u);
    // Every page has its place: 60 slots of 50 (the fitted page) with 10 around and between them.
    EXPECT_EQ(strip.pageNumbers().size(), 60u);
    EXPECT_EQ(strip.property("knValue").toList().size(), 60);
    // 3000 for the slots and 610 for the gutters make 3610, although few thumbnails exist yet.
    EXPECT_EQ(strip.widget()->width(), 60 * 50 + 61 * 10);
    auto made = strip.thumbnails();
    ASSERT_FALSE(made.empty());
    // The view and one more width reach to 600, where ten slots begin, the tenth at 550. The limit
    // of 15 leaves some slack.
    EXPECT_LT(made.size(), 15u) << "only the view and one view width beyond it";
    EXPECT_EQ(made.front()->pageNumber(), 1);
    EXPECT_EQ(made.front()->geometry().topLeft(), QPoint(10, 0));
    EXPECT_EQ(made[1]->geometry().left(), 70);

    // Scrolling to the end makes the last pages, each at its own place in the row.
    strip.horizontalScrollBar()->setValue(strip.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    made = strip.thumbnails();
    EXPECT_EQ(made.back()->pageNumber(), 60);
    // QRect::right() is one less than the true edge, hence the + 1. The last slot starts at 10 +
    // 59 × 60 = 3550 and ends at 3600, which is 3610 - 10.
    EXPECT_EQ(made.back()->geometry().right() + 1, strip.widget()->width() - 10);
    EXPECT_EQ(made.back()->findChild<QLabel*>(QStringLiteral("pageNumberLabel"))->text(), "60");
    EXPECT_FALSE(made.back()->visibleRegion().isEmpty());
    // A wider limit than the 15 above leaves room for thumbnails of the start to remain beside
    // those of the end.
    EXPECT_LT(made.size(), 30u);

    // A short row stands centred in the view: 3 slots of 50 and 4 gutters in 300.
    PDFThumbnailScrollView few(Binding<std::shared_ptr<const PdfFile>>::constant(sixty), PageSelection::pageRange(2, 4), QSizeF(80, 100), 10);
    few.resize(300, few.height());
    few.show();
    QApplication::processEvents();
    made = few.thumbnails();
    ASSERT_EQ(made.size(), 3u);
    // The row is 3 × 50 + 4 × 10 = 190 wide, which leaves (300 - 190) / 2 = 55 on either side. The
    // third slot lies 10 + 2 × 60 = 130 into the row.
    EXPECT_EQ(made[0]->x(), 55 + 10);
    EXPECT_EQ(made[2]->x(), 55 + 130);
}

TEST_F(PdfViews, ThumbnailsAreDrawnAtTheirSizeInPoints) {
    const auto ten = openPDF(folder_ / "ten.pdf");
    PDFThumbnail thumbnail(ten, 3, QSizeF(80, 100));
    // The image is asked for without showing the widget or turning the event loop, so it has to be
    // there at once.
    const QImage& image = thumbnail.image();
    ASSERT_FALSE(image.isNull());
    const double scale = thumbnail.renderScale();
    // A 100 × 200 page fits a 80 × 100 box at 50 × 100 points, rendered at the scale.
    EXPECT_EQ(image.height(), int(std::lround(100 * scale)));
    // Whole pixels divided by the scale need not give exactly 50, so the size in points has a
    // tolerance.
    EXPECT_NEAR(thumbnail.imageSizeInPoints().width(), 50, 1);
    EXPECT_NEAR(thumbnail.imageSizeInPoints().height(), 100, 0.5);
}

TEST_F(PdfViews, UntilItsPageIsRenderedAThumbnailShowsThePagesWhiteFrame) {
    // An upright page of 100 × 200 and a lying one of 200 × 100, in a box of 80 × 100: frames of
    // 50 × 100 and of 80 × 40, each centred.
    test::writeFile(folder_ / "two.pdf",
                    test::pdfOfObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"}));
    const auto two = openPDF(folder_ / "two.pdf");
    ASSERT_TRUE(two);
    const auto placeholder = [&](int64_t page) {
        PDFThumbnail thumbnail(two, page, QSizeF(80, 100));
        thumbnail.resize(thumbnail.sizeHint());
        // The grab paints at once, before the event loop can deliver a rendered page, so it
        // catches the frame.
        return thumbnail.grab().toImage();
    };
    // Twice each, so that a frame kept from an earlier thumbnail is seen as well.
    for (int round = 0; round < 2; ++round) {
        const QImage upright = placeholder(1);
        const QImage lying = placeholder(2);
        EXPECT_EQ(upright.width(), 50) << round;
        // Two points from the top and from the bottom: the upright frame fills the full height of
        // 100.
        EXPECT_EQ(upright.pixelColor(25, 2), QColor(Qt::white)) << round;
        EXPECT_EQ(upright.pixelColor(25, 98), QColor(Qt::white)) << round;
        EXPECT_EQ(lying.width(), 80) << round;
        EXPECT_EQ(lying.pixelColor(5, 50), QColor(Qt::white)) << round;
        // The lying frame is 40 high and centred in 100, so it covers 30 to 70. Rows 10 and 90 lie
        // outside it, while row 50 above is white close to the left edge.
        EXPECT_NE(lying.pixelColor(40, 10), QColor(Qt::white)) << round;
        EXPECT_NE(lying.pixelColor(40, 90), QColor(Qt::white)) << round;
    }
}

TEST_F(PdfViews, TheViewerShowsReadableFilesOnly) {
    BasicPDFViewer ten(folder_ / "ten.pdf");
    EXPECT_EQ(ten.pageCount(), 10);
    EXPECT_EQ(ten.property("knValue").toInt(), 10);
    // Fitted to the width (8 around the pages), each page keeping its shape.
    ten.resize(216, 300);
    ten.show();
    QApplication::processEvents();
    auto* first = ten.widget()->findChild<QWidget*>(QStringLiteral("pdfPage:1"));
    ASSERT_NE(first, nullptr);
    // The page takes the width of the viewport, not of the viewer, less 8 on both sides.
    EXPECT_EQ(first->width(), ten.viewport()->width() - 16);
    EXPECT_NEAR(first->height(), 2 * first->width(), 1);
    // More than ten page heights, because the space around the pages comes on top.
    EXPECT_GT(ten.widget()->height(), 10 * first->height());
    // One file exists without being a PDF and the other does not exist; both must give an empty
    // viewer instead of a failure.
    for (const char* name : {"text.pdf", "missing.pdf"}) {
        BasicPDFViewer unreadable(folder_ / name);
        EXPECT_EQ(unreadable.pageCount(), 0) << name;
        EXPECT_EQ(unreadable.document(), nullptr) << name;
        EXPECT_EQ(unreadable.widget()->height(), 0) << name;
    }
}

}  // namespace
}  // namespace kn::ui

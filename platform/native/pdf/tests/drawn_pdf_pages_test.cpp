#include "platform/native/pdf/drawn_pdf_pages.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn {
namespace {

struct DrawnPdfPagesTest : ::testing::Test {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kn-drawn-pages-" + std::to_string(getpid()) + ".pdf");
    std::vector<int> drawn;  // the pages the painter was asked for

    void SetUp() override {
        PdfDocument document(file);
        document.beginPage({100, 100});
        document.close();
    }
    void TearDown() override { std::filesystem::remove(file); }

    // Draws page 0 only; asked for another page, it draws nothing and says so.
    drawn_pdf_pages::Registration registerPainter() {
        return drawn_pdf_pages::add(file, [this](int page, drawn_pdf_pages::PageCanvas& canvas) {
            drawn.push_back(page);
            if (page != 0) return false;
            canvas.begin().fillRect({0, 0, 10, 10});
            return true;
        });
    }
    // Whether the page was drawn; `painted` tells whether the surface has ink, `matrixKept` whether
    // the context's saved states are as before the call (the state saved before it comes back).
    bool draw(int page, bool* painted = nullptr, bool* matrixKept = nullptr) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, 0.5, 0);
        cairo_save(cr);
        cairo_translate(cr, 2, 0);
        const auto finish = [&] {
            cairo_restore(cr);
            cairo_surface_flush(surface);
            const unsigned char* data = cairo_image_surface_get_data(surface);
            const int length = cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface);
            if (painted) *painted = std::any_of(data, data + length, [](unsigned char byte) { return byte != 0; });
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            if (matrixKept) *matrixKept = m.xx == 1 && m.yy == 1 && m.x0 == 0.5 && m.y0 == 0;
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        };
        std::error_code error;
        try {
            const bool result = drawn_pdf_pages::drawWrittenPage(file, std::filesystem::last_write_time(file, error),
                                                                 std::filesystem::file_size(file, error), page, cr);
            finish();
            return result;
        } catch (...) {
            finish();
            throw;
        }
    }
};

TEST_F(DrawnPdfPagesTest, AFileIsDrawnByItsPainterOnlyAsItWasAndWhileRegistered) {
    {
        const auto registration = registerPainter();
        ASSERT_TRUE(registration);
        EXPECT_TRUE(drawn_pdf_pages::isWritten(file, std::filesystem::last_write_time(file), std::filesystem::file_size(file)));
        bool painted = false;
        EXPECT_TRUE(draw(0, &painted));
        EXPECT_TRUE(painted);
        EXPECT_FALSE(draw(3, &painted));  // the painter has no such page
        EXPECT_FALSE(painted);
        EXPECT_EQ(drawn, (std::vector<int>{0, 3}));

        // A file changed since it was registered is another file.
        std::ofstream(file, std::ios::app) << "\n% changed\n";
        EXPECT_FALSE(drawn_pdf_pages::isWritten(file, std::filesystem::last_write_time(file), std::filesystem::file_size(file)));
        EXPECT_FALSE(draw(0));
        EXPECT_EQ(drawn.size(), 2u);
    }
    auto again = registerPainter();
    {
        const auto moved = std::move(again);
        EXPECT_TRUE(draw(0));
    }
    EXPECT_FALSE(draw(0));  // the registration ended
    EXPECT_FALSE(drawn_pdf_pages::add(file.string() + ".missing", [](int, drawn_pdf_pages::PageCanvas&) { return true; }));
}

// The pages the program records of a file are known only while the file is as registered, and
// only from a registration that recorded them; any other file is read for its pages.
TEST_F(DrawnPdfPagesTest, TheRecordedPagesAreThoseOfTheFileAsRegistered) {
    const auto recorded = [this] {
        std::error_code error;
        return drawn_pdf_pages::writtenPages(file, std::filesystem::last_write_time(file, error),
                                             std::filesystem::file_size(file, error));
    };
    const std::vector<drawn_pdf_pages::WrittenPage> pages{{{0, 0, 100, 100}, {0, 0, 100, 100}, 0},
                                                          {{0, 0, 300, 200}, {10, 10, 280, 180}, 90}};
    const auto painter = [](int, drawn_pdf_pages::PageCanvas&) { return false; };
    {
        const auto unrecorded = drawn_pdf_pages::add(file, painter);
        ASSERT_TRUE(unrecorded);
        EXPECT_EQ(recorded(), nullptr);
        {
            const auto registration = drawn_pdf_pages::add(file, painter, pages);
            ASSERT_NE(recorded(), nullptr);
            EXPECT_EQ(recorded()->size(), 2u);
            EXPECT_EQ((*recorded())[1].mediaBox, pages[1].mediaBox);
            EXPECT_EQ((*recorded())[1].cropBox, pages[1].cropBox);
            EXPECT_EQ((*recorded())[1].rotation, 90);
        }
        EXPECT_EQ(recorded(), nullptr);  // the last registration standing recorded none
    }
    {
        const auto registration = drawn_pdf_pages::add(file, painter, pages);
        const auto before = recorded();
        ASSERT_NE(before, nullptr);
        std::ofstream(file, std::ios::app) << "\n% changed\n";
        EXPECT_EQ(recorded(), nullptr);
        EXPECT_EQ(before->size(), 2u);  // a record handed out stays whole
    }
}

// A painter of a file placed in one drawing goes once that drawing is written: its file is still
// the program's, with its recorded pages, and a page asked for after that is an error, not a page
// read from the file. A painter for any drawing stays.
TEST_F(DrawnPdfPagesTest, APainterForOneDrawingGoesOnceTheDrawingIsWritten) {
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(file, error);
    const auto size = std::filesystem::file_size(file, error);
    const std::vector<drawn_pdf_pages::WrittenPage> pages{{{0, 0, 100, 100}, {0, 0, 100, 100}, 0}};
    const auto alive = std::make_shared<int>(0);
    const auto painter = [alive](int, drawn_pdf_pages::PageCanvas& canvas) {
        canvas.begin().fillRect({0, 0, 10, 10});
        return true;
    };
    const long unregistered = alive.use_count();  // this test's and the painter's own
    {
        const auto forAny = drawn_pdf_pages::add(file, painter, pages);
        drawn_pdf_pages::drawingWritten(file, modified, size);
        EXPECT_TRUE(draw(0));
        EXPECT_EQ(alive.use_count(), unregistered + 1);
    }
    const auto forOne = drawn_pdf_pages::add(file, painter, pages, drawn_pdf_pages::PlacedIn::oneDrawing);
    EXPECT_TRUE(draw(0));
    EXPECT_TRUE(draw(0));
    drawn_pdf_pages::drawingWritten(file.string() + ".other", modified, size);
    EXPECT_EQ(alive.use_count(), unregistered + 1);
    drawn_pdf_pages::drawingWritten(file, modified, size);
    EXPECT_EQ(alive.use_count(), unregistered);  // let go of
    EXPECT_TRUE(drawn_pdf_pages::isWritten(file, modified, size));
    ASSERT_NE(drawn_pdf_pages::writtenPages(file, modified, size), nullptr);
    bool painted = true, matrixKept = false;
    try {
        draw(0, &painted, &matrixKept);
        ADD_FAILURE() << "drawn after its drawing was written";
    } catch (const drawn_pdf_pages::DrawnPageError& failure) {
        EXPECT_EQ(failure.errorCode(), drawn_pdf_pages::DrawnPageErrorCode::drawingWritten);
        EXPECT_STREQ(failure.what(),
                     "The program no longer draws the pages of a PDF it wrote: the drawing they were for is written.");
    }
    EXPECT_FALSE(painted);
    EXPECT_TRUE(matrixKept);
}

// The size a page is recorded at is the one its file states: what the writer printed into the
// media box, which a reader that is not the program reads back (to its own precision).
TEST_F(DrawnPdfPagesTest, APageSizeIsRecordedAsTheFileStatesIt) {
    const Size sizes[] = {{612, 792}, {595.2755905511812, 841.8897637795276}, {1, 14400}, {283.46456692913387, 1.0000004},
                          {999.9999996, 100.25}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        {
            PdfDocument document(file);
            document.beginPage(size);
            document.close();
        }
        const Size written = PdfDocument::writtenPageSize(size);
        std::ifstream stream(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const std::string key = "/MediaBox [ 0 0 ";
        const auto at = bytes.find(key);
        ASSERT_NE(at, std::string::npos);
        double width = 0, height = 0;
        const char* end = bytes.data() + bytes.size();
        const auto first = std::from_chars(bytes.data() + at + key.size(), end, width);
        std::from_chars(first.ptr + 1, end, height);
        EXPECT_EQ(written.width, width);
        EXPECT_EQ(written.height, height);
        const auto read = PdfFile::open(file)->mediaBox(0);
        ASSERT_TRUE(read);
        EXPECT_NEAR(read->width(), written.width, written.width * 1e-14);
        EXPECT_NEAR(read->height(), written.height, written.height * 1e-14);
    }
}

// A painter that fails is an error of its own, never a page left to be read from the file: once it
// has started drawing, the page is drawn in part, and a second drawer would draw over it.
TEST_F(DrawnPdfPagesTest, APainterThatFailsIsAnErrorNotAPageLeftUndrawn) {
    using Code = drawn_pdf_pages::DrawnPageErrorCode;
    struct Case {
        const char* name;
        std::function<bool(drawn_pdf_pages::PageCanvas&)> paint;
        Code code;
        const char* message;
    };
    const Case cases[] = {
        {"throws after drawing",
         [](drawn_pdf_pages::PageCanvas& canvas) -> bool {
             Canvas& drawing = canvas.begin();
             drawing.saveGState();
             drawing.translateBy(3, 4);
             drawing.fillRect({0, 0, 10, 10});
             throw std::runtime_error("no more glyphs");
         },
         Code::painterFailed, "The program could not draw a page of a PDF it wrote: no more glyphs."},
        {"throws before drawing",
         [](drawn_pdf_pages::PageCanvas&) -> bool { throw 7; },
         Code::painterFailed, "The program could not draw a page of a PDF it wrote."},
        {"gives up after drawing",
         [](drawn_pdf_pages::PageCanvas& canvas) {
             canvas.begin().fillRect({0, 0, 10, 10});
             return false;
         },
         Code::leftUnfinished, "The program stopped drawing a page of a PDF it wrote before the page was whole."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto registration =
            drawn_pdf_pages::add(file, [&c](int, drawn_pdf_pages::PageCanvas& canvas) { return c.paint(canvas); });
        bool matrixKept = false;
        try {
            draw(0, nullptr, &matrixKept);
            ADD_FAILURE() << "drawn as if whole";
        } catch (const drawn_pdf_pages::DrawnPageError& error) {
            EXPECT_EQ(error.errorCode(), c.code);
            EXPECT_STREQ(error.what(), c.message);
            EXPECT_EQ(error.domain(), "DrawnPageError");
        }
        EXPECT_TRUE(matrixKept);
    }
}

}  // namespace
}  // namespace kn

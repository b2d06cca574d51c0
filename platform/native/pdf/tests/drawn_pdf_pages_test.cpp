#include "platform/native/pdf/drawn_pdf_pages.hpp"

#include <unistd.h>

#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/native/graphics/pdf_document.hpp"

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

    drawn_pdf_pages::Registration registerPainter() {
        return drawn_pdf_pages::add(file, [this](int page, Canvas& canvas) {
            drawn.push_back(page);
            canvas.fillRect({0, 0, 10, 10});
            return page == 0;
        });
    }
    bool draw(int page) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        cairo_t* cr = cairo_create(surface);
        std::error_code error;
        const bool result = drawn_pdf_pages::drawWrittenPage(file, std::filesystem::last_write_time(file, error),
                                                             std::filesystem::file_size(file, error), page, cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return result;
    }
};

TEST_F(DrawnPdfPagesTest, AFileIsDrawnByItsPainterOnlyAsItWasAndWhileRegistered) {
    {
        const auto registration = registerPainter();
        ASSERT_TRUE(registration);
        EXPECT_TRUE(drawn_pdf_pages::isWritten(file, std::filesystem::last_write_time(file), std::filesystem::file_size(file)));
        EXPECT_TRUE(draw(0));
        EXPECT_FALSE(draw(3));  // the painter has no such page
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
    EXPECT_FALSE(drawn_pdf_pages::add(file.string() + ".missing", [](int, Canvas&) { return true; }));
}

}  // namespace
}  // namespace kn

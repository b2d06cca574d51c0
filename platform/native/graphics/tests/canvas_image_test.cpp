#include <numbers>

#include <QImage>

#include <gtest/gtest.h>

#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/images/raster_image.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

// 2 × 2 pixels: red, green on the top row; blue, white below.
RasterImage quadrants() {
    const uint32_t pixels[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
    return RasterImage::fromPixels(2, 2, reinterpret_cast<const uint8_t*>(pixels), 8);
}

// Draws the image into (0, 0, 40, 40) of a user space turned a quarter counter-clockwise about (50, 50).
void drawTurned(Canvas& canvas, const RasterImage& image) {
    canvas.saveGState();
    canvas.translateBy(50, 50);
    canvas.rotate(std::numbers::pi / 2);
    canvas.setInterpolationQuality(InterpolationQuality::none);
    canvas.drawImage(image, {0, 0, 40, 40});
    canvas.restoreGState();
}

// Where each quadrant lands, in pixels from the top left of a 100 × 100 page.
struct Landing {
    int x, y;
    std::array<int, 3> rgb;
};
const Landing landings[] = {
    {20, 40, {255, 0, 0}}, {20, 20, {0, 255, 0}}, {40, 40, {0, 0, 255}}, {40, 20, {255, 255, 255}}};

TEST(CanvasImage, ImageIsPlacedScaledAndRotatedOnRasters) {
    RasterSurface surface({100, 100});
    drawTurned(surface.canvas(), quadrants());
    for (const auto& l : landings) {
        const auto p = surface.pixel8(l.x, l.y);
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), l.rgb) << l.x << ", " << l.y;
        EXPECT_EQ(p[3], 255);
    }
    EXPECT_EQ(surface.pixel8(60, 30)[3], 0);  // outside the image
    EXPECT_EQ(surface.pixel8(30, 62)[3], 0);
}

TEST(CanvasImage, ImageIsPlacedScaledAndRotatedInPdfs) {
    test::TemporaryFolder folder;
    const auto path = folder / "image.pdf";
    PdfDocument document(path);
    Canvas& canvas = document.beginPage({100, 100});
    const RasterImage image = quadrants();
    drawTurned(canvas, image);
    canvas.setAlpha(0.5);
    canvas.setInterpolationQuality(InterpolationQuality::none);
    canvas.drawImage(image, {60, 0, 40, 40});  // upright, at half alpha over white paper
    document.close();
    const auto page = test::renderPdfPage(path, 1, 72);
    for (const auto& l : landings) EXPECT_EQ(page.at(l.x, l.y), l.rgb) << l.x << ", " << l.y;
    const auto pale = page.at(70, 70);  // the red quadrant at half alpha
    EXPECT_EQ(pale[0], 255);
    EXPECT_NEAR(pale[1], 128, 3);
    EXPECT_NEAR(pale[2], 128, 3);
    // The image is embedded once although drawn twice.
    const std::string list = test::runTool({"pdfimages", "-list", path.string()});
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + 2) << list;  // header lines + one line a use
}

// Image files with and without alpha: an opaque one goes to Cairo without an alpha channel and
// a translucent one keeps its soft mask; both show their pixels on rasters and in PDFs.
TEST(CanvasImage, OpaqueAndTranslucentFilesShowTheirPixels) {
    test::TemporaryFolder folder;
    QImage opaqueFile(2, 1, QImage::Format_RGB32);
    opaqueFile.setPixel(0, 0, 0xffff0000);
    opaqueFile.setPixel(1, 0, 0xff0000ff);
    QImage translucentFile(2, 1, QImage::Format_ARGB32);
    translucentFile.setPixel(0, 0, 0xffff0000);
    translucentFile.setPixel(1, 0, 0x000000ff);  // blue, wholly transparent
    ASSERT_TRUE(opaqueFile.save(QString::fromStdString((folder / "opaque.png").string())));
    ASSERT_TRUE(translucentFile.save(QString::fromStdString((folder / "translucent.png").string())));
    const RasterImage opaque = RasterImage::load(folder / "opaque.png");
    const RasterImage translucent = RasterImage::load(folder / "translucent.png");
    EXPECT_FALSE(opaque.hasAlpha());
    EXPECT_TRUE(translucent.hasAlpha());

    const auto draw = [&](Canvas& canvas) {
        canvas.setInterpolationQuality(InterpolationQuality::none);
        canvas.drawImage(opaque, {0, 60, 40, 20});
        canvas.drawImage(translucent, {0, 20, 40, 20});
    };
    // Pixels from the top left of a 100 × 100 page, over white paper.
    const Landing expected[] = {{10, 30, {255, 0, 0}}, {30, 30, {0, 0, 255}},  // opaque: red, blue
                                {10, 70, {255, 0, 0}}, {30, 70, {255, 255, 255}}};  // blue left out
    RasterSurface surface({100, 100}, 1, Color::white());
    draw(surface.canvas());
    for (const auto& l : expected) {
        const auto p = surface.pixel8(l.x, l.y);
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), l.rgb) << l.x << ", " << l.y;
    }

    const auto path = folder / "images.pdf";
    PdfDocument document(path);
    draw(document.beginPage({100, 100}));
    document.close();
    const auto page = test::renderPdfPage(path, 1, 72);
    for (const auto& l : expected) EXPECT_EQ(page.at(l.x, l.y), l.rgb) << l.x << ", " << l.y;
    // Two images, one soft mask: the translucent image's.
    const std::string list = test::runTool({"pdfimages", "-list", path.string()});
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + 3) << list;
    size_t masks = 0;
    for (size_t at = list.find("smask"); at != std::string::npos; at = list.find("smask", at + 1)) ++masks;
    EXPECT_EQ(masks, 1u) << list;
}

TEST(CanvasImage, ImageAlphaAndPathAreKept) {
    RasterSurface surface({10, 10}, 1, Color::white());
    Canvas& canvas = surface.canvas();
    canvas.beginPath();
    canvas.addRect({0, 0, 1, 1});
    canvas.setAlpha(0.5);
    const uint32_t red = 0xffff0000;
    canvas.drawImage(RasterImage::fromPixels(1, 1, reinterpret_cast<const uint8_t*>(&red), 4), {0, 0, 10, 10});
    EXPECT_FALSE(canvas.isPathEmpty());  // drawing an image leaves the current path alone
    const auto p = surface.pixel8(5, 5);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_EQ(p[0], 255);
}

// Images drawn in one PDF after another, more of them than a thread keeps for drawing again and
// each let go of once drawn, show their own pixels in every PDF.
TEST(CanvasImage, ImagesDrawnInOnePdfAfterAnotherShowTheirOwnPixels) {
    test::TemporaryFolder folder;
    const std::array<uint32_t, 6> colours = {0xffff0000, 0xff00ff00, 0xff0000ff,
                                             0xffffff00, 0xff00ffff, 0xffff00ff};
    const auto rgbOf = [](uint32_t colour) {
        return std::array<int, 3>{int((colour >> 16) & 0xff), int((colour >> 8) & 0xff), int(colour & 0xff)};
    };
    for (int document = 0; document < 3; ++document) {
        const auto path = folder / ("images " + std::to_string(document) + ".pdf");
        PdfDocument pdf(path);
        // The second document draws them in the other order, the third only the last.
        for (size_t k = document == 2 ? colours.size() - 1 : 0; k < colours.size(); ++k) {
            const size_t index = document == 1 ? colours.size() - 1 - k : k;
            Canvas& canvas = pdf.beginPage({20, 20});
            canvas.drawImage(RasterImage::fromPixels(1, 1, reinterpret_cast<const uint8_t*>(&colours[index]), 4),
                             {0, 0, 20, 20});
            pdf.endPage();
        }
        pdf.close();
        for (size_t k = document == 2 ? colours.size() - 1 : 0; k < colours.size(); ++k) {
            const size_t index = document == 1 ? colours.size() - 1 - k : k;
            const int page = static_cast<int>(document == 2 ? 1 : k + 1);
            EXPECT_EQ(test::renderPdfPage(path, page, 72).at(10, 10), rgbOf(colours[index]))
                << "document " << document << ", page " << page;
        }
    }
    // An image drawn again in a later document is the same image.
    const uint32_t grey = 0xff808080;
    const RasterImage kept = RasterImage::fromPixels(1, 1, reinterpret_cast<const uint8_t*>(&grey), 4);
    for (int document = 0; document < 2; ++document) {
        const auto path = folder / ("grey " + std::to_string(document) + ".pdf");
        PdfDocument pdf(path);
        pdf.beginPage({20, 20}).drawImage(kept, {0, 0, 20, 20});
        pdf.close();
        EXPECT_EQ(test::renderPdfPage(path, 1, 72).at(10, 10), (std::array<int, 3>{128, 128, 128}));
    }
}

}  // namespace
}  // namespace kn

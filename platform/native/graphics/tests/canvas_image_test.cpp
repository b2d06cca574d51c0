#include <fstream>
#include <iterator>
#include <numbers>

#include <QImage>
#include <QImageWriter>
#include <QPainter>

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

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A photograph-like picture: gradients under circles, upright, of the given size.
QImage photograph(int width, int height, bool grey) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 128 + 60 * ((x / 15 + y / 10) % 2)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 250, 40));
    painter.drawEllipse(QRectF(width * 0.1, height * 0.1, width * 0.3, height * 0.2));  // marks the top left
    painter.end();
    return grey ? image.convertToFormat(QImage::Format_Grayscale8) : image;
}

// A JPEG file drawn into a PDF is embedded as it is, keeping its size, with the look of its
// pixels: colour and grey, and turned upright by its orientation tag (the stored pixels are the
// file's, the page shows them upright as rasters draw them).
TEST(CanvasImage, JpegFilesGoIntoPdfsUnchanged) {
    test::TemporaryFolder folder;
    struct Case {
        const char* name;
        bool grey;
        QImageIOHandler::Transformation turn;
    };
    for (const Case& c : {Case{"colour", false, QImageIOHandler::TransformationNone},
                          Case{"grey", true, QImageIOHandler::TransformationNone},
                          Case{"quarter turn", false, QImageIOHandler::TransformationRotate90},
                          Case{"mirrored", false, QImageIOHandler::TransformationMirror},
                          Case{"three quarters, flipped", true, QImageIOHandler::TransformationFlipAndRotate90},
                          Case{"half turn", false, QImageIOHandler::TransformationRotate180}}) {
        SCOPED_TRACE(c.name);
        const auto file = folder / (std::string(c.name) + ".jpg");
        const QImage stored = photograph(90, 60, c.grey);
        QImageWriter writer(QString::fromStdString(file.string()), "jpeg");
        writer.setQuality(90);
        writer.setTransformation(c.turn);
        ASSERT_TRUE(writer.write(stored)) << writer.errorString().toStdString();
        const RasterImage image = RasterImage::load(file);
        ASSERT_TRUE(image.jpegFile());
        const double width = image.pixelWidth(), height = image.pixelHeight();
        EXPECT_EQ(width, (c.turn & QImageIOHandler::TransformationRotate90) ? 60 : 90);

        const auto pdf = folder / (std::string(c.name) + ".pdf");
        PdfDocument document(pdf);
        Canvas& canvas = document.beginPage({width, height});
        canvas.setInterpolationQuality(InterpolationQuality::none);
        canvas.drawImage(image, {0, 0, width, height});
        canvas.drawImage(image, {0, 0, width / 2, height / 2});  // the same image is embedded once
        document.close();
        EXPECT_LE(std::filesystem::file_size(pdf), std::filesystem::file_size(file) + 20'000);
        const std::string list = test::runTool({"pdfimages", "-list", pdf.string()});
        EXPECT_NE(list.find(c.grey ? "gray    1   8  jpeg" : "rgb     3   8  jpeg"), std::string::npos) << list;
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2 + 2) << list;
        test::runTool({"pdfimages", "-all", "-f", "1", "-l", "1", pdf.string(), (folder / "out").string()});
        EXPECT_EQ(bytesOf(folder / "out-000.jpg"), bytesOf(file));

        // The page looks as it did when the PDF held the decoded pixels, but for the colour at
        // sharp edges, which decoders fill in each their own way from JPEG's coarser colour samples.
        const auto before = folder / (std::string(c.name) + " pixels.pdf");
        PdfDocument pixels(before);
        Canvas& pixelCanvas = pixels.beginPage({width, height});
        pixelCanvas.setInterpolationQuality(InterpolationQuality::none);
        const RasterImage copy =
            RasterImage::fromPixels(image.pixelWidth(), image.pixelHeight(), image.pixels(), image.bytesPerLine());
        EXPECT_FALSE(copy.jpegFile());
        pixelCanvas.drawImage(copy, {0, 0, width, height});
        pixelCanvas.drawImage(copy, {0, 0, width / 2, height / 2});
        pixels.close();
        const auto page = test::renderPdfPage(pdf, 1, 72), expected = test::renderPdfPage(before, 1, 72);
        ASSERT_EQ(page.rgb.size(), expected.rgb.size());
        double difference = 0;
        for (size_t i = 0; i < page.rgb.size(); ++i) difference += std::abs(int(page.rgb[i]) - int(expected.rgb[i]));
        EXPECT_LE(difference / double(page.rgb.size()), 2);
    }
}

// JPEG files that PDF readers would show otherwise than the decoder, or that are drawn from fewer
// pixels than they hold, are embedded as their pixels: CMYK (whose inks PDF readers take the other
// way round) and a file read at a reduced size.
TEST(CanvasImage, OtherJpegFilesGoIntoPdfsAsTheirPixels) {
    test::TemporaryFolder folder;
    // 8 × 8 CMYK pixels, stored as Adobe's programs write them (inverted): red.
    const std::string cmykHex =
        "ffd8ffee000e41646f626500640000000000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d283a333d3c3"
        "933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc000140800080008044311004d11005911004b"
        "1100ffc40014000100000000000000000000000000000007ffc40014100100000000000000000000000000000000ffda000e0443004d"
        "0059004b00003f00401f8fc80fffd9";
    std::vector<uint8_t> cmyk;
    for (size_t i = 0; i + 1 < cmykHex.size(); i += 2) cmyk.push_back(uint8_t(std::stoi(cmykHex.substr(i, 2), nullptr, 16)));
    const auto large = folder / "large.jpg";
    ASSERT_TRUE(photograph(400, 300, false).save(QString::fromStdString(large.string()), "jpeg", 90));

    const RasterImage inks = RasterImage::decode(cmyk);
    const RasterImage reduced = RasterImage::loadFitting(large, 40, 30);
    EXPECT_FALSE(inks.jpegFile());
    EXPECT_FALSE(reduced.jpegFile());
    EXPECT_TRUE(RasterImage::loadFitting(large, 400, 400).jpegFile());  // read whole
    const auto pdf = folder / "pixels.pdf";
    PdfDocument document(pdf);
    Canvas& canvas = document.beginPage({80, 30});
    canvas.drawImage(inks, {0, 0, 40, 30});
    canvas.drawImage(reduced, {40, 0, 40, 30});
    document.close();
    const std::string list = test::runTool({"pdfimages", "-list", pdf.string()});
    EXPECT_EQ(list.find("jpeg"), std::string::npos) << list;
    const auto red = test::renderPdfPage(pdf, 1, 72).at(20, 15);
    EXPECT_GE(red[0], 240);
    EXPECT_LE(std::max(red[1], red[2]), 15);
}

}  // namespace
}  // namespace kn

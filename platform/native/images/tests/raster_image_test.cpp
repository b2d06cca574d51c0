/*
 * Checks image reading by writing small known pictures with Qt, or spelling out their bytes, and
 * loading them back through RasterImage. The usual picture is red on the left and blue on the
 * right, so that swapped colour channels or a mirrored image show in a sampled pixel. Lossy
 * formats are compared within a tolerance. Other tests hold the size in points against the stored
 * resolution, the sharing of pixels with Qt, and the error codes for several kinds of bad input.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>

#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/images/raster_image_qt.hpp"
#include "tests/support/test_support.hpp"
#include "tests/support/thrown_error.hpp"

namespace kn {
namespace {

// A 4 × 2 image: red on the left half, blue on the right, at the given resolution.
QImage sample(int dotsPerInch = 0) {
    // RGB32 carries no alpha, so the decoded pixels are expected to be fully opaque (alpha 255).
    QImage image(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    if (dotsPerInch > 0) {
        // Qt counts whole dots per metre: 144 / 0.0254 = 5669.3 is stored as 5669, which reads
        // back as 143.99 dpi. Tests of the resolution therefore need a small tolerance.
        image.setDotsPerMeterX(static_cast<int>(dotsPerInch / 0.0254 + 0.5));
        image.setDotsPerMeterY(static_cast<int>(dotsPerInch / 0.0254 + 0.5));
    }
    return image;
}

void write(const QImage& image, const std::filesystem::path& path, const char* format) {
    QImageWriter writer(QString::fromStdString(path.string()), format);
    writer.setQuality(100);
    // A failed ASSERT returns from this helper only, which must be void for it; the calling test
    // goes on and then fails on loading the file.
    ASSERT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
}

// The (r, g, b, a) of a pixel as stored (premultiplied).
std::array<int, 4> pixel(const RasterImage& image, int x, int y) {
    // The row is found in bytes before the cast to 32-bit pixels, since bytesPerLine counts bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(image.pixels() + static_cast<size_t>(y) * image.bytesPerLine());
    const uint32_t v = row[x];
    // Shifting the whole 32-bit value gives the channels whatever the byte order of the machine:
    // 0xFFFF0000 becomes {255, 0, 0, 255}.
    return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), int(v >> 24)};
}

// The tolerance applies to each channel on its own and is inclusive; 0 asks for equal pixels.
bool near(const std::array<int, 4>& a, const std::array<int, 4>& b, int tolerance) {
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

TEST(RasterImage, DecodesTheCommonFormats) {
    test::TemporaryFolder folder;
    // The name given to Qt's writer, the file name, the format name the image must report, and how
    // far a channel may be off: 0 for the lossless formats, 40 for JPEG and WebP.
    struct Case {
        const char* writerFormat;
        const char* file;
        const char* format;
        int tolerance;
    };
    for (const Case& c : {Case{"png", "a.png", "png", 0}, Case{"jpeg", "a.jpg", "jpeg", 40}, Case{"tiff", "a.tif", "tiff", 0},
                          Case{"webp", "a.webp", "webp", 40}, Case{"bmp", "a.bmp", "bmp", 0}}) {
        SCOPED_TRACE(c.file);
        write(sample(), folder / c.file, c.writerFormat);
        const RasterImage image = RasterImage::load(folder / c.file);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.pixelWidth(), 4);
        EXPECT_EQ(image.pixelHeight(), 2);
        // Opposite corners are sampled, as far as possible from the edge between the colours,
        // where lossy coding blurs most.
        EXPECT_TRUE(near(pixel(image, 0, 0), {255, 0, 0, 255}, c.tolerance));
        EXPECT_TRUE(near(pixel(image, 3, 1), {0, 0, 255, 255}, c.tolerance));
        EXPECT_TRUE(RasterImage::canRead(c.format));
    }
}

// Qt reads GIF but does not write it, so the file is spelled out here.
TEST(RasterImage, DecodesGifFromBytes) {
    // 2 × 2 pixels of a four-colour palette: red, green / blue, white.
    const std::vector<uint8_t> gif = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0xF1, 0, 0,                // screen, 4-entry palette
        0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                // palette
        0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,                                     // image descriptor
        2, 3, 0x44, 0x34, 0x05, 0,                                           // LZW data
        0x3B};
    // There is no file name to go by: the format has to be recognised from the bytes.
    const RasterImage image = RasterImage::decode(gif);
    EXPECT_EQ(image.format(), "gif");
    EXPECT_EQ(pixel(image, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 1, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(image, 0, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(image, 1, 1), (std::array<int, 4>{255, 255, 255, 255}));
    // GIF stores no resolution: 72 dots per inch, one point a pixel.
    EXPECT_EQ(image.pointWidth(), 2);
    EXPECT_EQ(image.pointHeight(), 2);
}

TEST(RasterImage, PointSizeFollowsTheResolution) {
    test::TemporaryFolder folder;
    write(sample(144), folder / "hi.png", "png");
    const RasterImage hi = RasterImage::load(folder / "hi.png");
    EXPECT_NEAR(hi.dotsPerInchX(), 144, 0.1);
    // 4 pixels at 144 dpi are 4 * 72 / 144 = 2 points, and 2 pixels are 1 point.
    EXPECT_NEAR(hi.pointWidth(), 2, 0.01);
    EXPECT_NEAR(hi.pointHeight(), 1, 0.01);
    // Two pixels of 4 bytes make a row of 8. The vector is gone after this statement, which is
    // fine because fromPixels copies. Without a resolution argument the image has 72 dpi, a point
    // a pixel.
    const RasterImage pixels = RasterImage::fromPixels(2, 1, std::vector<uint8_t>(8, 0xff).data(), 8);
    EXPECT_EQ(pixels.pointWidth(), 2);
    EXPECT_EQ(pixels.pointHeight(), 1);
}

TEST(RasterImage, ReadingAtMostASizeKeepsThePointSize) {
    test::TemporaryFolder folder;
    // 400 x 200 pixels at 144 dpi (200 x 100 points); red left, blue right.
    const QImage wide = sample(144).scaled(400, 200);
    write(wide, folder / "wide.png", "png");
    write(wide, folder / "wide.jpg", "jpeg");
    for (const char* file : {"wide.png", "wide.jpg"}) {
        SCOPED_TRACE(file);
        // The tighter side decides: min(100 / 400, 100 / 200) = 0.25 gives 100 x 50 pixels. The
        // resolution drops by the same factor to 36 dpi, so 100 * 72 / 36 is still 200 points.
        const RasterImage fitted = RasterImage::loadFitting(folder / file, 100, 100);
        EXPECT_EQ(fitted.pixelWidth(), 100);
        EXPECT_EQ(fitted.pixelHeight(), 50);
        EXPECT_NEAR(fitted.pointWidth(), 200, 0.05);
        EXPECT_NEAR(fitted.pointHeight(), 100, 0.05);
        // Both samples lie 40 pixels from the colour edge at x = 50, clear of the blending that
        // scaling causes there.
        EXPECT_TRUE(near(pixel(fitted, 10, 25), {255, 0, 0, 255}, 40));
        EXPECT_TRUE(near(pixel(fitted, 90, 25), {0, 0, 255, 255}, 40));
        // A box larger than the image reads it whole; it is never enlarged.
        const RasterImage whole = RasterImage::loadFitting(folder / file, 1000, 1000);
        EXPECT_EQ(whole.pixelWidth(), 400);
        EXPECT_NEAR(whole.pointWidth(), 200, 0.05);
    }
    EXPECT_EQ(test::thrownErrorCode<ImageError>("ImageError", [&] { RasterImage::loadFitting(folder / "none.png", 10, 10); }),
              ImageErrorCode::fileNotFound);
}

TEST(RasterImage, PixelsArePremultipliedAndSharedWithQt) {
    QImage translucent(1, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(255, 0, 0, 128));
    test::TemporaryFolder folder;
    write(translucent, folder / "t.png", "png");
    const RasterImage image = RasterImage::load(folder / "t.png");
    EXPECT_TRUE(image.hasAlpha());
    const uint32_t v = *reinterpret_cast<const uint32_t*>(image.pixels());
    EXPECT_EQ(v >> 24, 128u);
    // 255 * 128 / 255 = 128; red stored without premultiplying would still be 255.
    EXPECT_NEAR(double((v >> 16) & 0xff), 128, 1);  // premultiplied red
    const QImage shared = raster::qImage(image);
    // Equal addresses prove that the QImage looks at the image's own pixels. constBits does not
    // detach, so asking for the address makes no copy.
    EXPECT_EQ(shared.constBits(), image.pixels());
    const RasterImage copy = image;
    // A copy keeps the number of its image, while decoding the same file again gives a new one:
    // equal contents do not mean equal numbers.
    EXPECT_EQ(copy.uniqueId(), image.uniqueId());
    EXPECT_NE(RasterImage::load(folder / "t.png").uniqueId(), image.uniqueId());
}

// HEIC files made by libheif's encoder from PNGs: red on the left half, blue on the right, once
// opaque and once with a right half at a quarter alpha.
TEST(RasterImage, DecodesHeic) {
    if (!RasterImage::canRead("heic")) GTEST_SKIP() << "built without libheif";
    test::TemporaryFolder folder;
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "translucent" : "opaque");
        QImage source(64, 32, QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                source.setPixel(x, y, x < 32 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, translucent ? 64 : 255));
        // Without this the PNG would have an alpha channel even though each pixel is opaque, and
        // the hasAlpha check below needs a source that has none.
        if (!translucent) source = source.convertToFormat(QImage::Format_RGB32);
        write(source, folder / "source.png", "png");
        const auto heic = folder / (translucent ? "translucent.heic" : "opaque.heic");
        try {
            // The encoder is an external program. When it cannot be run the whole test is skipped,
            // the remaining case included.
            test::runTool({"heif-enc", "-q", "95", (folder / "source.png").string(), "-o", heic.string()});
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << "no HEIC encoder: " << error.what();
        }
        const RasterImage image = RasterImage::load(heic);
        EXPECT_EQ(image.format(), "heic");
        EXPECT_EQ(image.pixelWidth(), 64);
        EXPECT_EQ(image.pixelHeight(), 32);
        EXPECT_EQ(image.pointWidth(), 64);  // HEIC gives no resolution: 72 dots per inch
        EXPECT_EQ(image.hasAlpha(), translucent);
        EXPECT_TRUE(near(pixel(image, 8, 16), {255, 0, 0, 255}, 24)) << pixel(image, 8, 16)[1];
        // Premultiplied: a quarter-alpha blue is stored as a quarter of its blue.
        const auto right = pixel(image, 56, 16);
        // The blue half at alpha 64 is stored as 255 * 64 / 255 = 64 in both blue and alpha. The
        // tolerance of 24 covers the lossy coding.
        EXPECT_TRUE(near(right, translucent ? std::array<int, 4>{0, 0, 64, 64} : std::array<int, 4>{0, 0, 255, 255}, 24))
            << right[2] << " " << right[3];

        // A cut file is recognised as HEIC but cannot be decoded.
        const std::string bytes = test::readFile(heic);
        // The first half keeps the start of the file, by which HEIC is recognised, so the error
        // has to be invalidData and not unsupportedFormat.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
        try {
            RasterImage::decode(cut);
            // ADD_FAILURE records the failure without throwing, so the handler below does not see
            // it.
            ADD_FAILURE() << "no error";
        } catch (const ImageError& error) {
            EXPECT_EQ(error.errorCode(), ImageErrorCode::invalidData);
        }
    }
}

TEST(RasterImage, ErrorsTellWhatWentWrong) {
    test::TemporaryFolder folder;
    const auto codeOf = [](auto&& action) { return test::thrownErrorCode<ImageError>("ImageError", action); };
    EXPECT_EQ(codeOf([&] { RasterImage::load(folder / "missing.png"); }), ImageErrorCode::fileNotFound);
    // A folder exists, so it is not fileNotFound, but it is no regular file to read from.
    EXPECT_EQ(codeOf([&] { RasterImage::load(folder.path()); }), ImageErrorCode::unreadableFile);
    test::writeFile(folder / "notes.png", "just some text, not an image at all");
    // The contents decide and not the name: text in a file called .png has no known format.
    EXPECT_EQ(codeOf([&] { RasterImage::load(folder / "notes.png"); }), ImageErrorCode::unsupportedFormat);
    write(sample(), folder / "whole.png", "png");
    const std::string png = test::readFile(folder / "whole.png");
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes together. The
    // first 40 bytes therefore identify the format but hold no pixel data.
    test::writeFile(folder / "cut.png", png.substr(0, 40));
    EXPECT_EQ(codeOf([&] { RasterImage::load(folder / "cut.png"); }), ImageErrorCode::invalidData);
    // No bytes at all match no format, which counts as an unknown format rather than as broken
    // data.
    EXPECT_EQ(codeOf([&] { RasterImage::decode({}); }), ImageErrorCode::unsupportedFormat);
}

}  // namespace
}  // namespace kn

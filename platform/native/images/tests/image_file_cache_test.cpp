#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include "platform/native/images/image_file_cache.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

void writePng(const std::filesystem::path& path, QRgb colour, int width = 4) {
    QImage image(width, 2, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

uint32_t firstPixel(const RasterImage& image) { return *reinterpret_cast<const uint32_t*>(image.pixels()); }

// A cache of its own with one red picture in a fresh folder.
class ImageFileCacheTest : public ::testing::Test {
protected:
    void SetUp() override { writePng(path, qRgb(255, 0, 0)); }

    test::TemporaryFolder folder;
    const std::filesystem::path path = folder / "a.png";
    ImageFileCache cache;
};

TEST_F(ImageFileCacheTest, AnUnchangedFileIsDecodedOnce) {
    const RasterImage first = cache.load(path);
    const RasterImage second = cache.load(path);
    EXPECT_EQ(first.uniqueId(), second.uniqueId());
    EXPECT_EQ(first.pixels(), second.pixels());
    EXPECT_EQ(cache.count(), 1u);
}

TEST_F(ImageFileCacheTest, AChangedFileIsDecodedAgain) {
    const RasterImage red = cache.load(path);
    EXPECT_EQ(firstPixel(red), 0xFFFF0000u);

    // Rewritten in place at once, the same pixel size: only the contents differ.
    writePng(path, qRgb(0, 0, 255));
    const RasterImage blue = cache.load(path);
    EXPECT_NE(blue.uniqueId(), red.uniqueId());
    EXPECT_EQ(firstPixel(blue), 0xFF0000FFu);

    // Replaced by another file under the same name, with its modification time set back.
    const auto other = folder / "b.png";
    writePng(other, qRgb(0, 255, 0), 6);
    std::filesystem::last_write_time(other, std::filesystem::last_write_time(path));
    std::filesystem::rename(other, path);
    const RasterImage green = cache.load(path);
    EXPECT_EQ(green.pixelWidth(), 6);
    EXPECT_EQ(firstPixel(green), 0xFF00FF00u);
    EXPECT_EQ(cache.count(), 1u);
}

TEST(ImageFileCache, FailuresAreNotKeptAndTheOldestImagesLeave) {
    test::TemporaryFolder folder;
    ImageFileCache cache(2);
    try {
        cache.load(folder / "missing.png");
        ADD_FAILURE() << "a missing file gave an image";
    } catch (const ImageError& error) {
        EXPECT_EQ(error.errorCode(), ImageErrorCode::fileNotFound);
    }
    std::ofstream(folder / "broken.png") << "not an image";
    EXPECT_THROW(cache.load(folder / "broken.png"), ImageError);
    EXPECT_EQ(cache.count(), 0u);

    // Once repaired, the file is read as it is now.
    writePng(folder / "broken.png", qRgb(0, 0, 255));
    EXPECT_EQ(firstPixel(cache.load(folder / "broken.png")), 0xFF0000FFu);

    for (const char* name : {"1.png", "2.png", "3.png"}) writePng(folder / name, qRgb(255, 0, 0));
    const RasterImage one = cache.load(folder / "1.png");
    cache.load(folder / "2.png");
    cache.load(folder / "1.png");  // used again: the newest
    cache.load(folder / "3.png");  // "2.png" leaves
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.load(folder / "1.png").uniqueId(), one.uniqueId());
}

}  // namespace
}  // namespace kn

/*
 * Checks that the QImage made from a RasterSurface uses the surface's own pixel buffer and keeps
 * it alive after the surface is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/native/graphics/raster_surface_qt.hpp"

namespace kn {
namespace {

TEST(RasterSurfaceQt, ImageSharesThePixelsAndOutlivesTheSurface) {
    QImage image;
    const uint8_t* pixels = nullptr;
    {
        RasterSurface surface({20, 10}, 2);
        surface.canvas().setFillColor(Color::rgb(1, 0, 0, 0.5));
        surface.canvas().fillRect({0, 0, 10, 10});
        image = raster::qImage(surface);
        pixels = surface.data();
        EXPECT_EQ(image.constBits(), pixels);  // no copy
        EXPECT_EQ(image.size(), QSize(40, 20));
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2);
    }
    // The surface is gone; the image keeps its buffer.
    EXPECT_EQ(image.constBits(), pixels);
    // At scale 2 the square covers columns 0 to 19 of 40, and alpha 0.5 is stored as 128.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0, 128));
    EXPECT_EQ(image.pixelColor(35, 5).alpha(), 0);
}

}  // namespace
}  // namespace kn

#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/context_drawing.hpp"
#include "platform/native/graphics/raster_surface.hpp"

namespace kn {
namespace {

bool inked(const RasterSurface& surface, int x, int y) { return surface.pixel8(x, y)[3] > 200; }

TEST(ContextDrawing, FillCircleFillsTheEllipseInItsSquareWithTheFillColour) {
    RasterSurface surface({40, 40});
    Canvas& canvas = surface.canvas();
    canvas.setFillColor(Color::rgb(0, 0, 1));
    cg_context::fillCircle(canvas, {20, 10}, 8);  // y up: 8 above the bottom edge ... 18
    EXPECT_EQ(surface.pixel8(20, 30), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_TRUE(inked(surface, 13, 30));
    EXPECT_FALSE(inked(surface, 29, 30));
    EXPECT_FALSE(inked(surface, 14, 23));  // the square's corner lies outside the circle
    EXPECT_FALSE(inked(surface, 20, 19));  // above the top of the circle (y 18)
}

TEST(ContextDrawing, LinesRunFromThePointByTheLength) {
    RasterSurface surface({40, 40});
    Canvas& canvas = surface.canvas();
    canvas.setLineWidth(2);
    canvas.beginPath();
    canvas.addRect({0, 0, 40, 40});  // a path left over is not stroked
    cg_context::strokeVerticalLine(canvas, 10, 5, 20);    // x 10, y 5...25
    cg_context::strokeHorizontalLine(canvas, 15, 30, 20);  // y 30, x 15...35
    cg_context::strokeLine(canvas, {30, 2}, {38, 2});
    EXPECT_TRUE(canvas.isPathEmpty());
    EXPECT_TRUE(inked(surface, 10, 20));   // y 20 from the top = 20 up
    EXPECT_FALSE(inked(surface, 10, 36));  // below the start
    EXPECT_FALSE(inked(surface, 10, 13));  // above the end
    EXPECT_TRUE(inked(surface, 25, 10));
    EXPECT_FALSE(inked(surface, 37, 10));
    EXPECT_TRUE(inked(surface, 34, 38));
    EXPECT_FALSE(inked(surface, 0, 20));   // the old rectangle's edge was not drawn
}

TEST(ContextDrawing, TranslationFollowsTheDrawingDirection) {
    RasterSurface surface({10, 10});
    Canvas& canvas = surface.canvas();
    cg_context::translate(canvas, 3, 4, VerticalDrawingDirection::upward);
    EXPECT_EQ(canvas.currentTransform(), AffineTransform::translation(3, 4));
    cg_context::translate(canvas, 3, 4, VerticalDrawingDirection::downward);
    EXPECT_EQ(canvas.currentTransform(), AffineTransform::translation(6, 0));
    canvas.scaleBy(2, 2);  // in scaled space the step doubles
    cg_context::translate(canvas, 1, 1, VerticalDrawingDirection::downward);
    EXPECT_EQ(canvas.currentTransform(), (AffineTransform{2, 0, 0, 2, 8, -2}));
}

// The alpha of each device row from 8 to 12 in column 5, after one fill of the rectangle.
std::array<int, 5> rowsAfterFill(const Rect& rect, bool snap, double scale = 1) {
    RasterSurface surface({20, 20}, scale);
    Canvas& canvas = surface.canvas();
    canvas.setFillColor(Color::rgb(0, 0, 0));
    cg_context::fillRectSnappedToPixels(canvas, rect, snap);
    const int first = scale == 1 ? 8 : 19;
    std::array<int, 5> rows{};
    for (int i = 0; i < 5; ++i) rows[size_t(i)] = surface.pixel8(5, first + i)[3];
    return rows;
}

TEST(ContextDrawing, SnappingFillsThinRectanglesAsTheDeviceRowNearestTheirMiddle) {
    // The raster's device rows run downwards from the top: user y 9.25 ... 9.55 is device 10.45 ... 10.75.
    const Rect thin{0, 9.25, 20, 0.3};
    const auto loose = rowsAfterFill(thin, false);
    EXPECT_GT(loose[2], 40);
    EXPECT_LT(loose[2], 120);
    EXPECT_EQ(rowsAfterFill(thin, true), (std::array<int, 5>{0, 0, 255, 0, 0}));
    // Device 10.9 ... 11.1: the middle less a half is 10.5, which rounds away from zero to row 11.
    EXPECT_EQ(rowsAfterFill({0, 8.9, 20, 0.2}, true), (std::array<int, 5>{0, 0, 0, 255, 0}));
    // A rectangle with its height negative is the same rectangle.
    EXPECT_EQ(rowsAfterFill({0, 9.55, 20, -0.3}, true), (std::array<int, 5>{0, 0, 255, 0, 0}));
    // Empty, one pixel high and taller rectangles are filled as they are.
    EXPECT_EQ(rowsAfterFill({0, 9.25, 20, 0}, true), (std::array<int, 5>{0, 0, 0, 0, 0}));
    const Rect onePixel{0, 8.5, 20, 1};  // device 10.5 ... 11.5
    EXPECT_EQ(rowsAfterFill(onePixel, true), rowsAfterFill(onePixel, false));
    EXPECT_GT(rowsAfterFill(onePixel, true)[2], 100);
    EXPECT_GT(rowsAfterFill(onePixel, true)[3], 100);
    EXPECT_EQ(rowsAfterFill({0, 9.25, 20, std::nan("")}, true), (std::array<int, 5>{0, 0, 0, 0, 0}));
    // On a 2x raster, 0.3 points are 0.6 device pixels (device 20.9 ... 21.5): row 21, half a point.
    EXPECT_EQ(rowsAfterFill(thin, true, 2), (std::array<int, 5>{0, 0, 255, 0, 0}));
}

}  // namespace
}  // namespace kn

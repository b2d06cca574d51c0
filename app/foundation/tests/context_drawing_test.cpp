#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kn

/*
 * Draws small shapes through a Canvas onto a RasterSurface and reads single pixels back, mostly
 * from the middle of a shape or just beyond its edge, to pin down what the drawing calls mean.
 * Each test makes its own surfaces, so no state passes between tests and their order doesn't
 * matter. Shapes are placed with y up from the bottom left, but pixels are read with y down from
 * the top left: at scale 1 on a surface 100 high, a shape at y 50 to 60 is found in rows 40 to 49.
 * Where state is the point, as with transforms, alpha or nesting depth, the canvas is asked for it
 * directly.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/raster_surface.hpp"

namespace kn {
namespace {

using Pixel = std::array<int, 4>;

::testing::AssertionResult near(const Pixel& actual, const Pixel& expected, int tolerance = 3) {
    // Compares channel by channel. The default tolerance of 3 takes up rounding, such as half of
    // 255 becoming 127 or 128. The failure message shows both pixels whole, since one channel
    // alone rarely tells what was drawn.
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ", " << actual[3] << ") expected (" << expected[0] << ", "
                                                 << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
    return ::testing::AssertionSuccess();
}

// Channels run red, green, blue, alpha. This is also what a surface made without a background
// holds before anything is drawn.
constexpr Pixel clear{0, 0, 0, 0};
constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel black{0, 0, 0, 255};
constexpr Pixel white{255, 255, 255, 255};

TEST(Color, EqualityGoesBySpaceAndComponents) {
    EXPECT_EQ(Color::rgb(1, 0, 0), Color::rgb(1, 0, 0));
    EXPECT_NE(Color::rgb(1, 0, 0), Color::rgb(1, 0, 0, 0.5));
    EXPECT_NE(Color::gray(0), Color::rgb(0, 0, 0));  // same look, different spaces
    // Components are the grey value followed by alpha, which is 1 when left out; rgba() repeats
    // the grey value for the three colour channels.
    EXPECT_EQ(Color::gray(0.5).components(), (std::vector<double>{0.5, 1}));
    EXPECT_EQ(Color::gray(0.25, 0.5).rgba(), (std::array<double, 4>{0.25, 0.25, 0.25, 0.5}));
    EXPECT_EQ(Color(), Color::black());
    EXPECT_EQ(Color::rgb(1, 0, 0).withAlpha(0.5), Color::rgb(1, 0, 0, 0.5));
}

TEST(Canvas, BaseSpaceIsYUpFromTheBottomLeftAtTheSurfaceScale) {
    // At scale 2 each point is two pixels wide and high, so the 10 point square below covers
    // columns 0 to 19 and rows 80 to 99.
    RasterSurface surface({100, 50}, 2);
    ASSERT_EQ(surface.pixelWidth(), 200);
    ASSERT_EQ(surface.pixelHeight(), 100);
    Canvas& canvas = surface.canvas();
    canvas.setFillColor(Color::rgb(1, 0, 0));
    canvas.fillRect({0, 0, 10, 10});
    EXPECT_TRUE(near(surface.pixel8(10, 90), red));   // bottom left in pixels
    EXPECT_TRUE(near(surface.pixel8(10, 10), clear));  // top left stays empty
    EXPECT_TRUE(near(surface.pixel8(25, 90), clear));
    // Device space is pixels, y down: the rectangle's top left corner.
    const Point device = canvas.convertToDeviceSpace(Point{0, 10});
    // The point's y is measured from the top and scaled: (50 − 10) × 2 = 80.
    EXPECT_DOUBLE_EQ(device.x, 0);
    EXPECT_DOUBLE_EQ(device.y, 80);
    const Point back = canvas.convertToUserSpace(device);
    EXPECT_NEAR(back.y, 10, 1e-12);
    // A size is turned by the scale and the flip but not moved by the origin, so its height comes
    // out negative: 4 becomes −8.
    EXPECT_EQ(canvas.convertToDeviceSpace(Size{3, 4}), (Size{6, -8}));
}

TEST(Canvas, TransformsRotateCounterClockwiseAndRestoreWithTheState) {
    RasterSurface surface({100, 100});
    Canvas& canvas = surface.canvas();
    canvas.saveGState();
    // The order matters: moving first puts the user origin at (50, 50), and the rotation then
    // turns about that point. Rotating first would turn the move itself.
    canvas.translateBy(50, 50);
    canvas.rotate(std::numbers::pi / 2);
    canvas.setFillColor(Color::rgb(1, 0, 0));
    // Along user x, which now points up the page.
    canvas.fillRect({0, 0, 40, 10});
    EXPECT_EQ(canvas.gStateDepth(), 1);
    canvas.restoreGState();
    // The transform and the fill colour both belong to the saved state, so one restore brings back
    // the two of them.
    EXPECT_TRUE(canvas.currentTransform().isIdentity());
    EXPECT_EQ(canvas.fillColor(), Color::black());
    EXPECT_TRUE(near(surface.pixel8(45, 30), red));  // x 40...50, y 50...90 in base space
    EXPECT_TRUE(near(surface.pixel8(55, 30), clear));
    EXPECT_TRUE(near(surface.pixel8(45, 55), clear));
    // Restoring more often than saving changes nothing.
    canvas.restoreGState();
    // The depth stops at 0 and doesn't go negative, so the next save still counts from 1.
    EXPECT_EQ(canvas.gStateDepth(), 0);

    // A concatenated transform acts on points before those already set. The move by (1, 1) is
    // therefore scaled to (2, 3); the other way round it would stay (1, 1).
    canvas.scaleBy(2, 3);
    canvas.concatenate(AffineTransform::translation(1, 1));
    EXPECT_EQ(canvas.currentTransform(), (AffineTransform{2, 0, 0, 3, 2, 3}));
    canvas.resetTransform();
    EXPECT_TRUE(canvas.currentTransform().isIdentity());
}

TEST(Canvas, AlphaMultipliesIntoColours) {
    RasterSurface surface({10, 10}, 1, Color::white());
    Canvas& canvas = surface.canvas();
    canvas.setAlpha(0.5);
    canvas.setFillColor(Color::rgb(1, 0, 0));
    canvas.fillRect({0, 0, 5, 10});
    // The colour's own alpha and the canvas alpha multiply: 0.5 × 0.5 = 0.25. Over white, red and
    // green keep three quarters of 255, which is 191, and blue stays full.
    canvas.setFillColor(Color::rgb(0, 0, 1, 0.5));
    canvas.fillRect({5, 0, 5, 10});
    EXPECT_TRUE(near(surface.pixel8(2, 5), {255, 128, 128, 255}));
    EXPECT_TRUE(near(surface.pixel8(7, 5), {191, 191, 255, 255}));
    // Values above 1 are held at 1.
    canvas.setAlpha(7);
    EXPECT_EQ(canvas.alpha(), 1);
}

struct BlendCase {
    const char* name;
    BlendMode mode;
    // Empty means the surface starts clear, so the source meets nothing.
    std::optional<Color> backdrop;
    Color source;
    Pixel expected;
};

TEST(Canvas, BlendModes) {
    // Multiply of two half greys gives 0.25, or 64; screen gives 1 − 0.5 × 0.5 = 0.75, or 191.
    // Exclusive-or keeps each side only where the other is absent, so two opaque colours cancel
    // and a source over nothing stays whole.
    const BlendCase cases[] = {
        {"normal", BlendMode::normal, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0), red},
        {"multiply", BlendMode::multiply, Color::rgb(1, 1, 0), Color::rgb(1, 0, 1), red},
        {"multiply grey", BlendMode::multiply, Color::gray(0.5), Color::gray(0.5), {64, 64, 64, 255}},
        {"screen", BlendMode::screen, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0), {255, 0, 255, 255}},
        {"screen grey", BlendMode::screen, Color::gray(0.5), Color::gray(0.5), {191, 191, 191, 255}},
        {"exclusive-or over opaque", BlendMode::exclusiveOr, Color::rgb(0, 0, 1), Color::rgb(1, 0, 0), clear},
        {"exclusive-or over clear", BlendMode::exclusiveOr, std::nullopt, Color::rgb(1, 0, 0), red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterSurface surface({10, 10}, 1, c.backdrop);
        Canvas& canvas = surface.canvas();
        canvas.setBlendMode(c.mode);
        canvas.setFillColor(c.source);
        // Only the left half is painted; column 8 is left for the check of the untouched backdrop.
        canvas.fillRect({0, 0, 5, 10});
        EXPECT_TRUE(near(surface.pixel8(2, 5), c.expected));
        // Outside the painted shape the backdrop is left alone, whatever the mode.
        const auto b = c.backdrop ? c.backdrop->rgba() : std::array<double, 4>{0, 0, 0, 0};
        // The conversion drops the fraction, so grey 0.5 is expected as 127; the tolerance covers
        // a surface that rounds to 128.
        EXPECT_TRUE(near(surface.pixel8(8, 5), {int(b[0] * 255), int(b[1] * 255), int(b[2] * 255), int(b[3] * 255)}));
    }
}

TEST(Canvas, DashesFollowLengthsAndPhase) {
    RasterSurface surface({60, 20});
    Canvas& canvas = surface.canvas();
    canvas.setLineWidth(4);
    // With phase 0 the line begins with a dash: on from 0 to 10, off to 20, on to 30. It lies at y
    // 15, which is pixel row 5.
    canvas.setLineDash(0, {10, 10});
    canvas.beginPath();
    canvas.moveTo({0, 15});
    canvas.addLineTo({60, 15});
    canvas.strokePath();
    // Phase 10 skips the first dash, so this line begins with a gap and its dashes start at 10, 30
    // and 50. It lies at y 5, pixel row 15.
    canvas.setLineDash(10, {10, 10});
    canvas.beginPath();
    canvas.moveTo({0, 5});
    canvas.addLineTo({60, 5});
    canvas.strokePath();
    // These columns are the middles of the first line's dashes, and ten further on the middles of
    // its gaps, well away from blurred edges.
    for (int x : {5, 25, 45}) {
        EXPECT_TRUE(near(surface.pixel8(x, 5), black)) << x;
        EXPECT_TRUE(near(surface.pixel8(x + 10, 5), clear)) << x;
        EXPECT_TRUE(near(surface.pixel8(x, 15), clear)) << x;  // the phase shifts the pattern
        EXPECT_TRUE(near(surface.pixel8(x + 10, 15), black)) << x;
    }
}

TEST(Canvas, DashesThatMakeNoPatternGiveSolidLines) {
    // No lengths, lengths adding up to nothing, a negative one and one that is not a number. Cairo
    // puts a context into a lasting error state when handed negative or all-zero dashes, so such
    // lists must not reach it.
    for (const auto& lengths : {std::vector<double>{}, {0, 0}, {5, -1}, {NAN, 3}}) {
        RasterSurface surface({40, 10});
        Canvas& canvas = surface.canvas();
        canvas.setLineDash(2, lengths);
        EXPECT_TRUE(canvas.lineDashLengths().empty());
        canvas.setLineWidth(4);
        canvas.beginPath();
        canvas.moveTo({0, 5});
        canvas.addLineTo({40, 5});
        canvas.strokePath();
        for (int x = 1; x < 40; x += 3) EXPECT_TRUE(near(surface.pixel8(x, 5), black)) << x;
    }
}

// Two crossing lines at half alpha: drawn one by one the crossing is darker than either line;
// drawn in a transparency layer the layer is composited once, so the crossing looks like the lines.
TEST(Canvas, TransparencyLayerCompositesCrossingLinesOnce) {
    for (const bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "layer" : "no layer");
        RasterSurface surface({40, 40}, 1, Color::white());
        Canvas& canvas = surface.canvas();
        canvas.setAlpha(0.5);
        canvas.setBlendMode(BlendMode::normal);
        if (layered) {
            canvas.beginTransparencyLayer();
            EXPECT_EQ(canvas.alpha(), 1);  // fresh inside the layer
            canvas.setAlpha(1);
        }
        canvas.setLineWidth(6);
        canvas.setStrokeColor(Color::rgb(0, 0, 1));
        canvas.beginPath();
        canvas.moveTo({0, 20});
        canvas.addLineTo({40, 20});
        canvas.strokePath();
        canvas.beginPath();
        canvas.moveTo({20, 0});
        canvas.addLineTo({20, 40});
        canvas.strokePath();
        if (layered) {
            canvas.endTransparencyLayer();
            // Ending the layer brings back the alpha that was in force before it began.
            EXPECT_EQ(canvas.alpha(), 0.5);
            EXPECT_EQ(canvas.transparencyLayerDepth(), 0);
        }
        // Column 5 is far from the crossing, so this is the colour of one line alone: half blue
        // over white.
        const Pixel line = surface.pixel8(5, 20);
        EXPECT_TRUE(near(line, {128, 128, 255, 255}));
        // Without the layer the second line is blended over the first, leaving red and green at a
        // quarter of 255, which is 64.
        if (layered)
            EXPECT_TRUE(near(surface.pixel8(20, 20), line));
        else
            EXPECT_TRUE(near(surface.pixel8(20, 20), {64, 64, 255, 255}));
    }
}

TEST(Canvas, TransparencyLayerUsesItsBlendModeAndBounds) {
    RasterSurface surface({40, 10}, 1, Color::rgb(1, 1, 0));
    Canvas& canvas = surface.canvas();
    // The mode set before the layer is used when the layer is put onto the page. Inside, drawing
    // starts again in normal mode, so the magenta fill stays magenta until the layer ends and only
    // then multiplies with the yellow.
    canvas.setBlendMode(BlendMode::multiply);
    canvas.beginTransparencyLayer(Rect{0, 0, 20, 10});
    EXPECT_EQ(canvas.blendMode(), BlendMode::normal);
    canvas.saveGState();  // left open: ending the layer closes it
    canvas.setFillColor(Color::rgb(1, 0, 1));
    // Fills the full width on purpose: the bounds given to the layer must cut it off at x 20.
    canvas.fillRect({0, 0, 40, 10});
    canvas.endTransparencyLayer();
    EXPECT_EQ(canvas.gStateDepth(), 0);
    EXPECT_EQ(canvas.blendMode(), BlendMode::multiply);
    EXPECT_TRUE(near(surface.pixel8(5, 5), red));              // multiplied
    EXPECT_TRUE(near(surface.pixel8(30, 5), {255, 255, 0, 255}));  // outside the bounds
}

TEST(Canvas, PathsShapesAndClipping) {
    RasterSurface surface({100, 100});
    Canvas& canvas = surface.canvas();
    canvas.setFillColor(Color::rgb(1, 0, 0));
    // The ellipse has its centre at (20, 10) and radii 20 and 10, so the pixel at its centre is in
    // column 20, row 90.
    canvas.fillEllipse({0, 0, 40, 20});
    EXPECT_TRUE(near(surface.pixel8(20, 90), red));
    EXPECT_TRUE(near(surface.pixel8(1, 81), clear));  // the corner lies outside the ellipse

    // Even-odd fill leaves the inner square empty.
    canvas.beginPath();
    canvas.addRect({50, 50, 40, 40});
    // Both rectangles run the same way round, so the nonzero rule would fill the inner one as
    // well. Under even-odd a point inside it is enclosed twice and stays empty.
    canvas.addRect({60, 60, 20, 20});
    EXPECT_FALSE(canvas.isPathEmpty());
    canvas.fillPath(FillRule::evenOdd);
    // Filling uses up the path, so the next shape starts from nothing.
    EXPECT_TRUE(canvas.isPathEmpty());
    EXPECT_TRUE(near(surface.pixel8(55, 45), red));
    EXPECT_TRUE(near(surface.pixel8(70, 30), clear));

    // A half circle, counter-clockwise from 0 to pi: the upper half.
    canvas.setFillColor(Color::rgb(0, 0, 1));
    canvas.beginPath();
    // The last argument is false for counter-clockwise. With y up, that way from 0 to pi passes
    // over the top, so the half circle fills y 50 to 60, pixel rows 40 to 49.
    canvas.addArc({25, 50}, 10, 0, std::numbers::pi, false);
    canvas.closePath();
    canvas.fillPath();
    EXPECT_TRUE(near(surface.pixel8(25, 45), {0, 0, 255, 255}));
    EXPECT_TRUE(near(surface.pixel8(25, 55), clear));

    canvas.saveGState();
    canvas.clipToRect({0, 0, 10, 100});
    // The clip is reported in user space, not in pixels.
    EXPECT_EQ(canvas.clipBoundingBox(), (Rect{0, 0, 10, 100}));
    // The bar is 100 wide, but the clip lets only x 0 to 10 through. It covers pixel rows 65 to
    // 69, which is why row 67 is read.
    canvas.fillRect({0, 30, 100, 5});
    canvas.restoreGState();
    EXPECT_TRUE(near(surface.pixel8(5, 67), {0, 0, 255, 255}));
    EXPECT_TRUE(near(surface.pixel8(15, 67), clear));

    // Quadratic curves end where they are told.
    canvas.beginPath();
    canvas.moveTo({0, 0});
    canvas.addQuadCurveTo({10, 10}, {20, 0});
    EXPECT_EQ(canvas.currentPoint(), (Point{20, 0}));
}

TEST(Canvas, FlatteningTransformDrawsNothingAndRestoresCleanly) {
    RasterSurface surface({20, 20});
    Canvas& canvas = surface.canvas();
    canvas.saveGState();
    // A scale of zero can't be inverted, and Cairo answers such a matrix with an error that stays
    // with the context and turns later drawing into nothing. The second fill below shows that the
    // context was kept out of that state.
    canvas.scaleBy(0, 0);
    canvas.fillRect({0, 0, 20, 20});
    canvas.restoreGState();
    EXPECT_TRUE(near(surface.pixel8(10, 10), clear));
    canvas.fillRect({0, 0, 20, 20});  // the context still works
    EXPECT_TRUE(near(surface.pixel8(10, 10), black));
}

TEST(Canvas, StrokeSettings) {
    RasterSurface surface({40, 40});
    Canvas& canvas = surface.canvas();
    canvas.setLineWidth(10);
    canvas.setLineCap(LineCap::square);
    canvas.beginPath();
    canvas.moveTo({10, 20});
    canvas.addLineTo({30, 20});
    canvas.strokePath();
    // The line itself starts at x 10, so column 7 is black only through the cap, which adds half
    // the width: 10 / 2 = 5.
    EXPECT_TRUE(near(surface.pixel8(7, 20), black));  // the square cap reaches 5 beyond the end
    canvas.setLineCap(LineCap::butt);
    // Negative widths are held at 0.
    canvas.setLineWidth(-3);
    EXPECT_EQ(canvas.lineWidth(), 0);
    EXPECT_EQ(canvas.lineCap(), LineCap::butt);
}

TEST(RasterSurface, RefusesSizesThatMakeNoPixels) {
    // A NaN compares false with everything, so a test for sizes of zero or less would not catch it
    // by itself. The last size is positive and finite but asks for 10^18 pixels.
    for (const Size s : {Size{0, 10}, Size{10, -1}, Size{NAN, 10}, Size{1e9, 1e9}})
        EXPECT_THROW(RasterSurface(s, 1), GraphicsError);
    // The size is good here; a scale of zero alone must be refused, as it leaves no pixels either.
    EXPECT_THROW(RasterSurface({10, 10}, 0), GraphicsError);
}

}  // namespace
}  // namespace kn

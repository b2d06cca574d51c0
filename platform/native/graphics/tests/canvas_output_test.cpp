// One scene drawn through the canvas into a PDF and into a PNG: both must show the same pixels.
#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/graphics/tests/pdf_tools.hpp"
#include "platform/native/images/raster_image.hpp"
#include "tests/support/test_support.hpp"

namespace kn {
namespace {

using Rgb = std::array<int, 3>;

// Rendered at 72 dots per inch, one point is one pixel, so the same coordinates serve for the PDF
// and for the PNG.
const Size pageSize{200, 40};

// Starts a new path, so nothing left over from earlier drawing is stroked with it. Width, dash,
// colour and alpha come from the caller's current state.
void line(Canvas& canvas, Point from, Point to) {
    canvas.beginPath();
    canvas.moveTo(from);
    canvas.addLineTo(to);
    canvas.strokePath();
}

// Cells 20 points wide from the left: red; grey; red at half alpha; magenta multiplied over yellow;
// grey screened over grey; a layer of blue with red drawn over it in exclusive-or; a dashed line;
// two crossing lines in a layer at half alpha.
void drawScene(Canvas& canvas) {
    // The paper has to be painted first: a surface made without a background starts clear, and the
    // PNG test asks for alpha 255 at the pixels it reads.
    canvas.setFillColor(Color::white());
    canvas.fillRect({0, 0, pageSize.width, pageSize.height});

    canvas.setFillColor(Color::rgb(1, 0, 0));
    canvas.fillRect({0, 0, 20, 40});
    canvas.setFillColor(Color::gray(0.5));
    canvas.fillRect({20, 0, 20, 40});

    // Saving and restoring around a cell keeps its alpha, blend mode or dash from reaching the
    // cells after it.
    canvas.saveGState();
    canvas.setAlpha(0.5);
    canvas.setFillColor(Color::rgb(1, 0, 0));
    canvas.fillRect({40, 0, 20, 40});
    canvas.restoreGState();

    // The backdrop is filled before the mode is set, so it replaces the white paper and the source
    // blends with the backdrop alone. Multiply: (1, 1, 0) × (1, 0, 1) = (1, 0, 0), red. Screen: 1
    // − 0.5 × 0.5 = 0.75, which is 191.
    const auto blended = [&](double x, Color backdrop, BlendMode mode, Color source) {
        canvas.setFillColor(backdrop);
        canvas.fillRect({x, 0, 20, 40});
        canvas.saveGState();
        canvas.setBlendMode(mode);
        canvas.setFillColor(source);
        canvas.fillRect({x, 0, 20, 40});
        canvas.restoreGState();
    };
    blended(60, Color::rgb(1, 1, 0), BlendMode::multiply, Color::rgb(1, 0, 1));
    blended(80, Color::gray(0.5), BlendMode::screen, Color::gray(0.5));

    // The layer gives the exclusive-or an empty ground; straight on the page the red would cancel
    // against the opaque paper too. Blue covers y 0 to 20 and red y 10 to 30, so y 10 to 20 is
    // cleared and lets the white paper through.
    canvas.beginTransparencyLayer();
    canvas.setFillColor(Color::rgb(0, 0, 1));
    canvas.fillRect({100, 0, 20, 20});
    canvas.setBlendMode(BlendMode::exclusiveOr);
    canvas.setFillColor(Color::rgb(1, 0, 0));
    canvas.fillRect({100, 10, 20, 20});
    canvas.endTransparencyLayer();

    canvas.saveGState();
    canvas.setLineWidth(4);
    // The pattern starts at x 120: on to 130, off to 140, on to 150, off to 160. No stroke colour
    // has been set yet, so the dashes are black.
    canvas.setLineDash(0, {10, 10});
    line(canvas, {120, 20}, {160, 20});
    canvas.restoreGState();

    canvas.saveGState();
    // Set before the layer begins, this alpha applies to the finished layer. Drawn without a
    // layer, the crossing would be blended twice and come out as (64, 64, 255) instead of (128,
    // 128, 255).
    canvas.setAlpha(0.5);
    canvas.beginTransparencyLayer();
    canvas.setLineWidth(6);
    canvas.setStrokeColor(Color::rgb(0, 0, 1));
    line(canvas, {160, 20}, {200, 20});
    line(canvas, {180, 0}, {180, 40});
    canvas.endTransparencyLayer();
    canvas.restoreGState();
}

struct Expected {
    const char* what;
    int x, y;  // pixels from the top left, one a point
    Rgb rgb;
};

// Rows count down while the scene is drawn with y up: row 35 is y 5 in the scene, where the blue
// lies alone.
const Expected expectations[] = {
    {"red", 10, 20, {255, 0, 0}},
    {"grey", 30, 20, {128, 128, 128}},
    {"half alpha", 50, 20, {255, 128, 128}},
    {"multiply", 70, 20, {255, 0, 0}},
    {"screen", 90, 20, {191, 191, 191}},
    {"xor: backdrop only", 110, 35, {0, 0, 255}},
    {"xor: both cleared", 110, 25, {255, 255, 255}},
    {"xor: source only", 110, 15, {255, 0, 0}},
    {"dash", 125, 20, {0, 0, 0}},
    {"gap", 135, 20, {255, 255, 255}},
    {"second dash", 145, 20, {0, 0, 0}},
    {"layered line", 165, 20, {128, 128, 255}},
    {"layered crossing, composited once", 180, 20, {128, 128, 255}},
    {"beside the lines", 170, 30, {255, 255, 255}},
};

// Takes a function that reads a pixel, so both outputs are held to one table. The tolerance of 3
// leaves room for rounding, as half of 255 may become 127 or 128. The checks don't stop the loop,
// so one run reports each cell that is off.
void expectScene(const std::function<Rgb(int, int)>& pixel) {
    for (const auto& e : expectations) {
        const Rgb p = pixel(e.x, e.y);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], e.rgb[i], 3) << e.what << ": (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
    }
}

TEST(CanvasOutput, PdfShowsTheScene) {
    test::TemporaryFolder folder;
    const auto path = folder / "scene.pdf";
    PdfDocument document(path);
    drawScene(document.beginPage(pageSize));
    document.close();
    const auto page = test::renderPdfPage(path, 1, 72);
    ASSERT_EQ(page.width, 200);
    ASSERT_EQ(page.height, 40);
    expectScene([&](int x, int y) { return page.at(x, y); });
}

TEST(CanvasOutput, PngShowsTheScene) {
    test::TemporaryFolder folder;
    const auto path = folder / "scene.png";
    {
        RasterSurface surface(pageSize);
        drawScene(surface.canvas());
        surface.writePNG(path);
    }
    // Loading the file again checks what was written, not what the surface holds in memory.
    const RasterImage image = RasterImage::load(path);
    ASSERT_EQ(image.format(), "png");
    ASSERT_EQ(image.pixelWidth(), 200);
    expectScene([&](int x, int y) {
        // Rows are found by the image's own stride, which need not be four bytes times the width.
        // A pixel is one 32-bit word with alpha in the top byte, then red, green and blue.
        const auto* row = reinterpret_cast<const uint32_t*>(image.pixels() + static_cast<size_t>(y) * image.bytesPerLine());
        const uint32_t v = row[x];
        EXPECT_EQ(v >> 24, 255u);  // opaque paper everywhere
        return Rgb{int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
    });
}

}  // namespace
}  // namespace kn

namespace kn {
namespace {

// Round-capped lines, upright, slanted and dashed, some in a transparency layer.
void drawLines(Canvas& canvas, bool onPage) {
    canvas.setStrokeColor(Color::rgb(0.67, 0.67, 0.67, 1));
    canvas.setAlpha(0.65);
    canvas.setLineWidth(0.32);
    canvas.setLineCap(LineCap::round);
    canvas.setLineJoin(LineJoin::round);
    // The two ways of drawing differ in this call alone, so a difference in the pixels comes from
    // the stroking.
    const auto stroke = [&] { onPage ? canvas.strokeLinesOnPage() : canvas.strokePath(); };
    canvas.beginPath();
    // All these lines go into one path, and each level line crosses its upright. One stroke paints
    // a crossing once; stroking the lines singly at alpha 0.65 would show it darker.
    for (int i = 0; i < 12; ++i) {
        const double x = 10 + 15 * i;
        canvas.moveTo({x, 5});
        canvas.addLineTo({x + 3 * (i % 3), 35});
        const double y = 20 + i % 4;
        canvas.moveTo({x - 2, y});
        canvas.addLineTo({x + 9, y});
    }
    stroke();
    canvas.setLineWidth(2.5);
    // Round caps add 1.25 at both ends of a dash, so the gaps of 3 shrink to 0.5: a small change
    // in the caps or dashes shows.
    canvas.setLineDash(0, {5, 3});
    canvas.beginPath();
    canvas.moveTo({5, 10});
    canvas.addLineTo({195, 30});
    stroke();
    canvas.beginTransparencyLayer();
    canvas.beginPath();
    canvas.moveTo({5, 30});
    canvas.addLineTo({195, 10});
    stroke();
    canvas.endTransparencyLayer();
}

// Lines stroked on a page show as the same lines stroked as any path, in a PDF and in a raster,
// and leave the context's tolerance as it was.
TEST(CanvasOutput, LinesStrokedOnAPageShowTheSame) {
    test::TemporaryFolder folder;
    std::vector<test::PpmImage> pages;
    for (const bool onPage : {false, true}) {
        const auto path = folder / (onPage ? "page.pdf" : "path.pdf");
        PdfDocument document(path);
        Canvas& canvas = document.beginPage(pageSize);
        // Cairo's tolerance decides how finely curves, here the round caps, are split into
        // straight pieces. A changed value left behind would alter whatever is drawn next.
        const double tolerance = cairo_get_tolerance(canvas.cairoContext());
        drawLines(canvas, onPage);
        EXPECT_EQ(cairo_get_tolerance(canvas.cairoContext()), tolerance);
        document.close();
        // At 300 dots per inch the 0.32 point lines are about 1.3 pixels wide, so shifts too small
        // to see at 72 still change pixels.
        pages.push_back(test::renderPdfPage(path, 1, 300));
    }
    EXPECT_EQ(pages[0].rgb, pages[1].rgb);

    RasterSurface path(pageSize), page(pageSize);
    drawLines(path.canvas(), false);
    drawLines(page.canvas(), true);
    for (int y = 0; y < path.pixelHeight(); ++y) {
        for (int x = 0; x < path.pixelWidth(); ++x) {
            // Stops at the first pixel that differs, so one fault doesn't print thousands of
            // lines.
            ASSERT_EQ(path.pixel8(x, y), page.pixel8(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace kn

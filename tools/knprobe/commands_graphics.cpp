// knprobe commands of the drawing layer: a sample page through the canvas, and the pages of a PDF.
#include <cmath>
#include <numbers>

#include "platform/native/files/file_error.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/graphics/glyph_run.hpp"
#include "platform/native/graphics/graphics_error.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/pdf_file.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {
namespace {

// Draws one fixed test page through the Canvas interface, and lists the page sizes and rotations
// of an existing PDF, as two probe commands. The drawing code does not know its target: the
// command picks a PDF page or a raster surface by the file extension and hands over its canvas, so
// both formats come from the same calls. The panels share the canvas state, so a colour, line
// width, cap or dash set by one stays in force for the next unless it is reset or enclosed in
// saveGState and restoreGState. Library errors become ProbeError with the path appended.
const Size samplePageSize{420, 560};

// Lays the text out by hand, one glyph per byte, each placed after the sum of the advances before
// it. That suits the ASCII captions used here; a multi-byte UTF-8 character would be split into
// several glyphs. Without a font nothing is drawn, so callers need not check.
void label(Canvas& canvas, const std::optional<Font>& font, const std::string& text, Point at) {
    if (!font) return;
    GlyphRun run(*font);
    run.text = text;
    double x = at.x;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters because plain char may be signed: a byte above 0x7F would otherwise
        // turn into a huge character code.
        run.glyphs.push_back(font->glyphForCharacter(static_cast<unsigned char>(text[i])));
        run.positions.push_back({x, at.y});
        run.clusters.push_back(static_cast<uint32_t>(i));
        x += font->advance(run.glyphs.back());
    }
    canvas.drawGlyphs(run);
}

// The fixed sample page: one panel for each group of canvas operations, labelled.
void drawSample(Canvas& canvas) {
    // Debian's DejaVu Sans (fonts-dejavu-core); the labels are left out when it is missing.
    const auto file = FontFile::open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // Both fonts come from the same file and differ only in the last argument, 9 for the captions
    // and 28 for the title. With no file both stay empty and label skips its work.
    const std::optional<Font> font = file ? file->font(0, 9) : std::nullopt;
    const std::optional<Font> big = file ? file->font(0, 28) : std::nullopt;
    // The white fill has to come first, as it covers the full page and would hide anything drawn
    // before it.
    canvas.setFillColor(Color::white());
    canvas.fillRect({0, 0, samplePageSize.width, samplePageSize.height});
    canvas.setFillColor(Color::black());
    label(canvas, big, "Kerniva canvas", {20, 515});

    // Colours in both spaces, and global alpha.
    label(canvas, font, "colours, grey, alpha", {20, 490});
    const Color swatches[] = {Color::rgb(0.9, 0.1, 0.1), Color::rgb(0.1, 0.6, 0.2), Color::rgb(0.1, 0.3, 0.9),
                              Color::gray(0.5), Color::gray(0.2)};
    // Swatches start every 30 units and are 25 wide, which leaves gaps of 5: the first spans x 20
    // to 45, the fifth 140 to 165.
    for (int i = 0; i < 5; ++i) {
        canvas.setFillColor(swatches[i]);
        canvas.fillRect({20.0 + i * 30, 450, 25, 30});
    }
    // The saved state keeps the 0.4 alpha from reaching later panels. The bar spans y 440 to 460
    // and the swatches start at 450, so half of it lies over the swatches and half over plain
    // white.
    canvas.saveGState();
    canvas.setAlpha(0.4);
    canvas.setFillColor(Color::rgb(1, 0.8, 0));
    canvas.fillRect({35, 440, 120, 20});
    canvas.restoreGState();

    // Blend modes over a two-colour backdrop.
    canvas.setFillColor(Color::black());
    label(canvas, font, "blend modes: normal, multiply, screen, xor", {200, 490});
    const BlendMode modes[] = {BlendMode::normal, BlendMode::multiply, BlendMode::screen, BlendMode::exclusiveOr};
    for (int i = 0; i < 4; ++i) {
        const double x = 200 + i * 52;
        // Each tile gets its own layer, so the ellipse blends with the two stripes of that tile
        // and not with the white page. Nothing sets the blend mode back to normal afterwards: the
        // stripes of the next tile and the panels below rely on endTransparencyLayer to restore
        // the state.
        canvas.beginTransparencyLayer(Rect{x, 440, 46, 40});
        canvas.setFillColor(Color::rgb(1, 0.9, 0.2));
        canvas.fillRect({x, 440, 46, 20});
        canvas.setFillColor(Color::rgb(0.2, 0.4, 1));
        canvas.fillRect({x, 460, 46, 20});
        canvas.setBlendMode(modes[i]);
        canvas.setFillColor(Color::rgb(0.9, 0.2, 0.5));
        // Centred in the 46-wide tile (8 + 30 + 8) and spanning y 445 to 475, so the stripe
        // boundary at 460 cuts it in half and shows the mode against both colours.
        canvas.fillEllipse({x + 8, 445, 30, 30});
        canvas.endTransparencyLayer();
    }

    // Lines: widths, caps, joins and dashes.
    canvas.setFillColor(Color::black());
    label(canvas, font, "caps, joins, dashes", {20, 420});
    const LineCap caps[] = {LineCap::butt, LineCap::round, LineCap::square};
    const LineJoin joins[] = {LineJoin::miter, LineJoin::round, LineJoin::bevel};
    canvas.setStrokeColor(Color::rgb(0.1, 0.1, 0.4));
    // Each open chevron shows one cap at its two ends and one join at its apex, paired by index:
    // butt with miter, round with round, square with bevel.
    for (int i = 0; i < 3; ++i) {
        canvas.setLineWidth(8);
        canvas.setLineCap(caps[i]);
        canvas.setLineJoin(joins[i]);
        canvas.beginPath();
        canvas.moveTo({30.0 + i * 50, 360});
        canvas.addLineTo({45.0 + i * 50, 400});
        canvas.addLineTo({60.0 + i * 50, 360});
        canvas.strokePath();
    }
    canvas.setLineWidth(2);
    // The loop above leaves square caps behind. At width 2 they would lengthen every dash by 1 at
    // both ends and shrink the gaps of 3 to 1.
    canvas.setLineCap(LineCap::butt);
    for (int i = 0; i < 3; ++i) {
        // Phase and pattern change together. For i = 1 the phase of 3 starts the line halfway
        // through the 6-long dash; for i = 2 the phase of 6 starts it in the first gap.
        canvas.setLineDash(i * 3.0, {6, 3, 1.0 + i, 3});
        canvas.beginPath();
        canvas.moveTo({200, 400.0 - i * 12});
        canvas.addLineTo({400, 400.0 - i * 12});
        canvas.strokePath();
    }
    // An empty pattern brings back solid lines; without it the strokes of the later panels would
    // be dashed too.
    canvas.setLineDash(0, {});

    // Hairlines one device pixel wide, snapped to whole pixels under a fractional transform.
    label(canvas, font, "snapped hairlines", {330, 340});
    canvas.saveGState();
    canvas.concatenate({1.3, 0, 0, 1.3, 200.35, 335.2});
    // One device pixel measured in user units, so that the stroke comes out one pixel wide after
    // scaling. It must be computed after concatenate. fabs keeps the width positive if the
    // transform mirrors the axis.
    canvas.setLineWidth(std::fabs(canvas.convertToUserSpace(Size{1, 1}).width));
    for (int i = 0; i < 10; ++i) {
        Point device = canvas.convertToDeviceSpace(Point{i * 9.0, 0});
        // The centre goes to the middle of a pixel, so a one-pixel stroke fills one column instead
        // of half covering two. If device space equals page space, i = 1 gives 9 * 1.3 + 200.35 =
        // 212.05, snapped to 212.5, which is about 9.35 back in user space.
        device.x = std::floor(device.x) + 0.5;
        const double x = canvas.convertToUserSpace(device).x;
        canvas.beginPath();
        canvas.moveTo({x, 0});
        canvas.addLineTo({x, 14});
        canvas.strokePath();
    }
    canvas.restoreGState();

    // Paths: curves, arcs, even-odd fills, clipping.
    canvas.setFillColor(Color::black());
    label(canvas, font, "curves, arcs, even-odd, clip", {20, 330});
    canvas.beginPath();
    canvas.moveTo({20, 250});
    canvas.addCurveTo({50, 330}, {90, 200}, {120, 300});
    canvas.addQuadCurveTo({140, 240}, {160, 260});
    canvas.setLineWidth(3);
    canvas.strokePath();
    canvas.beginPath();
    canvas.addArc({220, 270}, 35, 0, 1.5 * std::numbers::pi, false);
    // The arc ends at (220, 235). The line to the centre and closePath, which returns to the arc's
    // start at (255, 270), turn it into a wedge.
    canvas.addLineTo({220, 270});
    canvas.closePath();
    canvas.setFillColor(Color::rgb(0.2, 0.6, 0.6));
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1);
    canvas.drawPath(PathDrawingMode::fillStroke);
    canvas.beginPath();
    canvas.addEllipse({280, 230, 70, 70});
    canvas.addEllipse({297, 247, 36, 36});
    canvas.setFillColor(Color::rgb(0.8, 0.3, 0.1));
    // Both ellipses are centred on (315, 265). Points in the inner one are enclosed twice, an even
    // count, so the rule leaves a hole there.
    canvas.fillPath(FillRule::evenOdd);
    canvas.saveGState();
    canvas.beginPath();
    canvas.addEllipse({360, 235, 50, 60});
    // Later clips can only narrow this one, so restoreGState is what frees the rest of the page.
    // The eight stripes span x 360 to 416 and cover the whole 50-wide ellipse.
    canvas.clip();
    for (int i = 0; i < 8; ++i) {
        canvas.setFillColor(i % 2 ? Color::gray(0.1) : Color::rgb(1, 0.85, 0.1));
        canvas.fillRect({360.0 + i * 7, 230, 7, 70});
    }
    canvas.restoreGState();

    // Transforms and a transparency layer over crossing lines.
    canvas.setFillColor(Color::black());
    label(canvas, font, "rotate, scale, layer at half alpha", {20, 200});
    for (int i = 0; i < 6; ++i) {
        canvas.saveGState();
        // The translation comes before the rotation, so the six rectangles all turn about (80,
        // 130), in steps of 15 degrees. Scaling comes last and so acts along the rectangle's own
        // axis, which widens it from 40 to 60 without skewing it.
        canvas.translateBy(80, 130);
        canvas.rotate(i * std::numbers::pi / 12);
        canvas.scaleBy(1 + i * 0.1, 1);
        canvas.setStrokeColor(Color::gray(i / 6.0));
        canvas.strokeRect({0, 0, 40, 20});
        canvas.restoreGState();
    }
    canvas.saveGState();
    // Set before the layer opens, so that the half alpha applies to the finished layer as a whole.
    canvas.setAlpha(0.5);
    canvas.beginTransparencyLayer();
    canvas.setLineWidth(10);
    canvas.setStrokeColor(Color::rgb(0.8, 0, 0.2));
    canvas.beginPath();
    canvas.moveTo({180, 100});
    canvas.addLineTo({280, 180});
    canvas.moveTo({180, 180});
    canvas.addLineTo({280, 100});
    canvas.strokePath();
    canvas.endTransparencyLayer();
    canvas.restoreGState();

    // An image, scaled and turned.
    const uint32_t pixels[16] = {0xffe03030, 0xfff0f0f0, 0xffe03030, 0xfff0f0f0, 0xfff0f0f0, 0xff3050e0,
                                 0xfff0f0f0, 0xff3050e0, 0xffe03030, 0xfff0f0f0, 0xffe03030, 0xfff0f0f0,
                                 0xfff0f0f0, 0xff3050e0, 0xfff0f0f0, 0xff3050e0};
    // The last argument is the row length in bytes: 4 pixels of 4 bytes. The array is declared
    // first and so outlives the image.
    const RasterImage image = RasterImage::fromPixels(4, 4, reinterpret_cast<const uint8_t*>(pixels), 16);
    canvas.saveGState();
    canvas.translateBy(340, 100);
    canvas.rotate(std::numbers::pi / 8);
    // Without interpolation the 16 source pixels stay hard-edged squares of 12.5 units when
    // enlarged to 50 by 50.
    canvas.setInterpolationQuality(InterpolationQuality::none);
    canvas.drawImage(image, {0, 0, 50, 50});
    canvas.restoreGState();

    canvas.setFillColor(Color::black());
    label(canvas, font, "Glyphs drawn as text: Hamburgefonstiv 0123456789", {20, 40});
}

// The extension is compared exactly, so OUT.PDF or a name without an extension is refused before
// any drawing. JSON is printed only once the file has been written.
int drawSampleCommand(const std::vector<std::string>& args) {
    const Arguments arguments(args, {});
    const std::string out = arguments.positional(1, 1)[0];
    const std::string extension = std::filesystem::path(out).extension().string();
    std::string format;
    try {
        if (extension == ".pdf") {
            format = "pdf";
            PdfDocument document(out, {.creator = "knprobe", .title = "Kerniva canvas sample"});
            drawSample(document.beginPage(samplePageSize));
            // Closed explicitly inside the try block, so that an error thrown while finishing the
            // file is reported with its path.
            document.close();
        } else if (extension == ".png") {
            format = "png";
            RasterSurface surface(samplePageSize, 2);
            drawSample(surface.canvas());
            surface.writePNG(out);
        } else {
            throw ProbeError("the output must end in .pdf or .png: " + out);
        }
    } catch (const GraphicsError& error) {
        throw ProbeError(std::string(error.what()) + " " + out);
    } catch (const FileError& error) {
        // The file's failure (a full disk).
        throw ProbeError(std::string(error.what()) + " " + out);
    }
    printJson(Json{{"path", out}, {"format", format}, {"size", Json::array({samplePageSize.width, samplePageSize.height})}});
    return 0;
}

// Sizes are printed as stored, not turned by the rotation: a 612 by 792 page rotated by 90 still
// gives [612, 792] with rotation 90. A page without a media box falls back to a default Rect, and
// one without a rotation to 0.
int pdfPagesCommand(const std::vector<std::string>& args) {
    const Arguments arguments(args, {});
    const std::string path = arguments.positional(1, 1)[0];
    std::shared_ptr<const PdfFile> file;
    try {
        file = PdfFile::open(path);
    } catch (const PdfError& error) {
        throw ProbeError(std::string(error.what()) + " " + path);
    }
    Json pages = Json::array();
    for (int i = 0; i < file->pageCount(); ++i) {
        const Rect box = file->mediaBox(i).value_or(Rect{});
        pages.push_back(Json{{"size", Json::array({box.width(), box.height()})},
                             {"rotation", file->rotation(i).value_or(0)}});
    }
    printJson(Json{{"pageCount", file->pageCount()}, {"pages", pages}});
    return 0;
}

// The command function is not called by name here; it is reached through this record, which is
// constructed during static initialisation.
const Registrar drawSampleRegistrar{{"draw-sample", "draw-sample OUT.pdf|OUT.png",
                                     "draws the canvas sample page into a PDF or PNG file", drawSampleCommand}};
const Registrar pdfPagesRegistrar{{"pdf-pages", "pdf-pages FILE",
                                   "page count, unrotated media box sizes and rotations of a PDF", pdfPagesCommand}};

}  // namespace
}  // namespace kn::probe

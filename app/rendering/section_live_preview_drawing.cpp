/*
 * Drawing one page of the stored render starts in drawPage, which checks the index, takes a scale
 * from the area's width and chooses the coordinate space by the kind of content. Glyph cells are
 * drawn first in a space of their own, which is then undone, so that one y-up page space serves
 * text, pictures and the header of all three kinds. Pictures go through drawImagePage, which
 * relies on the index check made before it.
 */
#include "app/rendering/section_live_preview.hpp"

#include "app/foundation/proof_header.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/layout/font_cache.hpp"
#include "app/layout/page_renderer.hpp"
#include "app/rendering/page_header_drawing.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/pdf_file.hpp"

// The preview's pages drawn: the laid-out text, the glyph grid's cells, the image or PDF page and
// the header over them.
namespace kn {

namespace {

// Fits the image or PDF page into the page less its margins and header band, centred, at the
// section's opacity. A missing page or an unreadable or empty source draws nothing.
void drawImagePage(const PreviewImagePages& image, size_t index, Canvas& canvas, Size page) {
    // The target is measured up from the bottom margin in y-up space, so a header height taken off
    // here stays free at the top. A 700 point page with margin 50 and a 40 point header leaves 560
    // points, from 50 to 610.
    double allowance = image.avoidHeader ? image.headerHeight : 0;
    Size available{page.width - 2 * image.margin, page.height - 2 * image.margin - allowance};
    if (available.width <= 0 || available.height <= 0) return;
    // Page numbers count from 1, the PDF file's pages from 0.
    const int pageIndex = static_cast<int>(image.pdfPageNumbers[index]) - 1;
    std::optional<RasterImage> raster;
    Rect box;
    if (image.source.pdfDocument) {
        std::optional<Rect> mediaBox = image.source.pdfDocument->mediaBox(pageIndex);
        if (!mediaBox) return;
        box = *mediaBox;
    } else {
        try {
            raster = RasterImage::load(image.source.fileURL);  // read again at every draw
        } catch (const std::exception&) {
            return;
        }
        box.size = {double(raster->pixelWidth()), double(raster->pixelHeight())};
    }
    const Size source = box.size;
    if (source.width <= 0 || source.height <= 0) return;
    // The tighter direction sets the factor, and small sources are enlarged too. A 400 by 200
    // source in 500 by 700 is flatter than its space (0.5 against 1.4), so the width decides:
    // factor 1.25, drawn 500 by 250.
    double factor = source.height / source.width < available.height / available.width ? available.width / source.width
                                                                                        : available.height / source.height;
    Size drawn{source.width * factor, source.height * factor};
    Rect target(Point{image.margin + (available.width - drawn.width) / 2, image.margin + (available.height - drawn.height) / 2},
                drawn);
    canvas.saveGState();
    // Set inside the saved state, so the header drawn afterwards keeps its full strength.
    canvas.setAlpha(image.opacity);
    if (raster) {
        canvas.drawImage(*raster, target);
    } else {
        canvas.saveGState();
        // Points pass through these three calls last to first: the box's corner moves to zero,
        // since a media box may start elsewhere, then the page is scaled, then placed at the
        // target.
        canvas.translateBy(target.origin.x, target.origin.y);
        canvas.scaleBy(drawn.width / box.size.width, drawn.height / box.size.height);
        canvas.translateBy(-box.origin.x, -box.origin.y);
        image.source.pdfDocument->drawPage(pageIndex, canvas);
        canvas.restoreGState();
    }
    canvas.restoreGState();
}

}  // namespace

void SectionLivePreview::drawPage(size_t index, Canvas& canvas, Size areaSize) const {
    const std::optional<RenderedPreview>& result = rendered();
    if (!result || index >= previewPageCount(result->content)) return;
    Size page{result->pageSize.width, result->pageSize.height};
    // The width alone sets the scale: a 600 point page in an area 300 wide is drawn at 0.5. A page
    // without width falls back to 1 instead of dividing by zero.
    double scale = page.width > 0 ? areaSize.width / page.width : 1;
    // Turns the area's y-down space into page points with the origin at the bottom left. The shift
    // is in area units, so it has to come before the scaling.
    auto applyPageTransform = [&] {
        canvas.scaleBy(1, -1);
        canvas.translateBy(0, -areaSize.height);
        canvas.scaleBy(scale, scale);
    };
    auto drawHeader = [&] {
        if (!result->header) return;
        const PreviewHeaderInfo& header = *result->header;
        std::optional<std::string> date = header.dateTime.empty() ? std::nullopt : std::optional(header.dateTime);
        PageHeaderSetup setup = PageHeaderSetup::make(header.settings, header.font, date,
                                                      header.layout == ProofHeader::Layout::multiLine,
                                                      {{inputs_.section.id, header.content}}, 0);
        drawPageHeader(canvas, inputs_.section, int64_t(index) + 1, setup, page);
    };
    if (const auto* grid = std::get_if<PreviewGlyphGridPages>(&result->content)) {
        // The grid's own page space: origin at the page's top-left corner, y up.
        canvas.saveGState();
        canvas.scaleBy(scale, scale);
        canvas.scaleBy(1, -1);
        canvas.setFillColor(Color::black());
        GridLayout::renderGlyphCells(grid->pages[index], grid->config, *grid->fontLexicon, grid->glyphCount, canvas);
        canvas.restoreGState();
    }
    canvas.saveGState();
    applyPageTransform();
    if (const auto* text = std::get_if<PreviewLayoutEnginePages>(&result->content)) {
        canvas.beginTransparencyLayer();
        page_renderer::draw(text->pages[index], text->config, canvas, page, FontCache::shared());
        canvas.endTransparencyLayer();
        drawHeader();
    } else if (const auto* image = std::get_if<PreviewImagePages>(&result->content)) {
        canvas.beginTransparencyLayer();
        drawImagePage(*image, index, canvas, page);
        drawHeader();
        canvas.endTransparencyLayer();
    } else {
        // The grid's cells are already on the canvas, so only the header is left to draw.
        drawHeader();
    }
    canvas.restoreGState();
}

}  // namespace kn

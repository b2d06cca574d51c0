#include "app/rendering/export_page_drawing.hpp"

#include "app/attributes/layout_lexicon.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/foundation/application_information.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/glyphgrid/glyph_grid_page_stream.hpp"
#include "app/glyphgrid/grid_drawing.hpp"
#include "app/headers/label_settings.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"
#include "app/typography/glyph_name_strings.hpp"
#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "platform/native/graphics/pdf_document.hpp"
#include "platform/native/images/image_file_cache.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn {

namespace ilr = image_layout_rendering;

namespace {

// The PDF file's index of a page number of the sequence (which counts from 1).
int pdfPageIndex(int64_t pageNumber) { return static_cast<int>(pageNumber - 1); }

// The size of what an image page shows: the media box of the PDF page, the pixels of a picture.
std::optional<Size> contentSize(const ilr::PageSequence& sequence, const std::optional<RasterImage>& picture,
                                int64_t page) {
    if (sequence.pdfDocument) {
        const auto box = sequence.pdfDocument->mediaBox(pdfPageIndex(page));
        if (!box) return std::nullopt;
        return box->size;
    }
    if (!picture) return std::nullopt;
    return Size{static_cast<double>(picture->pixelWidth()), static_cast<double>(picture->pixelHeight())};
}

void drawImageContent(Canvas& canvas, const ilr::PageSequence& sequence, const std::optional<RasterImage>& picture,
                      int64_t page, const Rect& rect) {
    if (sequence.pdfDocument) {
        const auto box = sequence.pdfDocument->mediaBox(pdfPageIndex(page));
        if (!box || box->size.width <= 0 || box->size.height <= 0) return;
        canvas.saveGState();
        canvas.translateBy(rect.origin.x, rect.origin.y);
        canvas.scaleBy(rect.size.width / box->size.width, rect.size.height / box->size.height);
        canvas.translateBy(-box->origin.x, -box->origin.y);
        sequence.pdfDocument->drawPage(pdfPageIndex(page), canvas);
        canvas.restoreGState();
        return;
    }
    if (picture) canvas.drawImage(*picture, rect);
}

double pointsIn(const MultiUnitMeasurement& value, GraphicLengthUnit unit) { return value[unit].valueInPoints(); }

}  // namespace

int64_t drawImagePages(const ExportPageContext& context, const ProofSection& section, int64_t firstPageNumber) {
    const auto sequence = ilr::pageSequence(section);
    if (!sequence) {
        console::printLine("Image section has no valid image file. Skipping.");
        return 0;
    }
    const double margin = ilr::imageMargin(section);
    const bool reserveHeader = section.design.avoidHeader() && section.showsHeader();
    const double headerSpace = ilr::headerSpace(section, context.settings, context.header.multiLine);
    const double opacity = ilr::imageOpacity(section).fraction;
    const Size page = context.pageSize;
    const double availableHeight = page.height - 2 * margin - (reserveHeader ? headerSpace : 0);
    const double availableWidth = page.width - 2 * margin;
    const bool drawable = availableHeight > 0 && availableWidth > 0;
    const double ratio = drawable ? availableHeight / availableWidth : 0;

    // A picture is read once, its size and pixels from the same decoding. One that cannot be read
    // gives no page: the export says that the section is left out.
    std::optional<RasterImage> picture;
    if (!sequence->pdfDocument && drawable) {
        try {
            picture = ImageFileCache::shared().load(sequence->fileURL);
        } catch (const std::exception&) {
            console::printLine("Image section's image file cannot be read. Skipping.");
            return 0;
        }
    }

    int64_t index = 0;
    for (const int64_t pageNumber : sequence->pageNumbers) {
        Canvas& canvas = context.document.beginPage(page);
        const auto size = drawable ? contentSize(*sequence, picture, pageNumber) : std::nullopt;
        if (size && size->width > 0 && size->height > 0) {
            const double scale = ratio > size->height / size->width ? availableWidth / size->width
                                                                    : availableHeight / size->height;
            const Size drawn{size->width * scale, size->height * scale};
            const Point origin{(availableWidth - drawn.width) * 0.5 + margin,
                               (availableHeight - drawn.height) * 0.5 + margin};
            canvas.saveGState();
            canvas.setAlpha(opacity);
            drawImageContent(canvas, *sequence, picture, pageNumber, Rect{origin, drawn});
            canvas.restoreGState();
        }
        drawPageHeader(canvas, section, firstPageNumber + index, context.header, page);
        context.document.endPage();
        ++index;
    }
    return index;
}

std::optional<DistilledContent> gridContentGlyphs(const content::ContentContainer& content) {
    const auto& recipe = content.recipe;
    if (recipe.allGlyphs() || recipe.hasNoText()) return std::nullopt;
    return recipe.distilledContent(CaseTransformationType::unchanged, std::nullopt);
}

int64_t drawGlyphGridPages(const ExportPageContext& context, const ProofSection& section, const ProofFont& defaultStyle,
                           std::optional<SlantedSideBearingOrigin> slantOrigin, int64_t firstPageNumber,
                           std::stop_token stop) {
    const auto origin = slantOrigin.value_or(SlantedSideBearingOrigin::halfXHeight);
    const auto sizes = section.fontSizeValues();
    const auto missing = [] {
        console::printLine("Missing font info for Glyph Grid section.");
        return int64_t{0};
    };
    if (sizes.empty()) return missing();
    const double fontSize = sizes.front();
    bool slanted = false;
    if (section.lexicon().caresAboutSlantedSideBearings) {
        const auto options = section.slantedGlyphs();
        slanted = options ? options->slantSideBearings : true;
    }
    const auto content = section.content.gridContent();
    const bool everyGlyph = content.recipe.allGlyphs() != nullptr;
    // A chart of every glyph draws from the copy of every glyph, made before the lexicon, which then
    // takes the memory that making the copy leaves free: a CJK face's copy needs about 100 MB while
    // it is made, its lexicon 45 MB. A big face's few glyphs are drawn from a copy of them alone.
    if (everyGlyph) {
        if (const auto font = defaultStyle.ctFontFromBinary(fontSize)) font->freeTypeFace();
    }
    // Measured for the glyphs the grid shows only (a grid of a few glyphs of a CJK face measures a
    // few glyphs, not 65,535).
    const auto lexicon =
        defaultStyle.makeFontLexicon(everyGlyph ? std::nullopt : gridContentGlyphs(content), slanted, origin, fontSize);
    if (!lexicon) return missing();

    const auto& settings = context.settings;
    const auto unit = settings.units.layout;
    const auto& margins = defaultPageMargins();
    const bool labelled = section.showsHeader() || section.showsOverviewLabels();
    const double labelSize = settings.labels.fontSize.valueInPoints();
    const double topAddition =
        pointsIn(labelled ? ProofHeader::labelSpacing() : ProofHeader::defaultSpacing(), unit);
    const double headerBand = section.showsHeader() ? 6 + labelSize * (context.header.multiLine ? 2 : 1) : 0;

    GlyphGridConfigurationInputs inputs{
        .labelFont = settings.labels.makeFont(true).value_or(lexicon->ctFont.withSize(labelSize)),
        .units = settings.units,
        .slantOrigin = origin,
        .labelFallbacks = {LabelContentSettings::appDefaultSettings(), settings.labels.content},
        .pageWidth = context.pageSize.width,
        .pageHeight = context.pageSize.height,
        .leftMargin = pointsIn(margins.left, unit),
        .rightMargin = pointsIn(margins.right, unit),
        .topMargin = pointsIn(margins.top, unit) + topAddition + headerBand,
        .bottomMargin = pointsIn(margins.bottom, unit),
    };
    const auto configuration = glyphGridConfiguration(section.design, inputs);

    const auto lines = content.contentLines(section.removesEmptyGlyphs(), true, *lexicon);
    // Each page is made, drawn and let go before the next one is made. The names' display texts are
    // used once each: they are not stored for the preview (see GlyphNameStrings::StoringPaused).
    const GlyphNameStrings::StoringPaused namesUsedOnce;
    GridLayout::GlyphGridPageStream pages(lines, configuration, *lexicon, [&stop] { return stop.stop_requested(); });

    const Size page = context.pageSize;
    int64_t index = 0;
    while (auto gridPage = pages.next()) {
        Canvas& canvas = context.document.beginPage(page);
        canvas.saveGState();
        canvas.setFillColor(Color::black());
        // The grid draws its cells below the top left corner, at negative y.
        canvas.translateBy(0, page.height);
        GridLayout::renderGlyphCells(*gridPage, pages.config(), *lexicon, pages.glyphCount(), canvas);
        canvas.restoreGState();
        drawPageHeader(canvas, section, firstPageNumber + index, context.header, page);
        context.document.endPage();
        ++index;
    }
    return index;
}

}  // namespace kn

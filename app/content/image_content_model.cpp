/*
 * Counts the pages a selection covers and gathers what the editor shows about a linked PDF or
 * image. refresh opens the file as a PDF first, taking the first page's facts from pageThumbnail
 * and pageSize, and tries a raster image when that throws PdfError. The facts are kept between
 * calls, so each outcome has to settle what happens to the earlier ones.
 */
#include "app/content/image_content_model.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/content/image_file_button_model.hpp"
#include "app/foundation/console.hpp"

namespace kn::content {

namespace {

// |a − b| + 1, saturated at the largest integer.
int64_t inclusiveDistance(int64_t a, int64_t b) {
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    int64_t difference = 0;
    // Two cases saturate: a difference too large for the type, and one equal to the largest
    // integer, to which the final + 1 could not be added.
    if (__builtin_sub_overflow(high, low, &difference) || difference == std::numeric_limits<int64_t>::max()) {
        return std::numeric_limits<int64_t>::max();
    }
    return difference + 1;
}

}  // namespace

int64_t selectedPageCount(const PageSelection& pages, std::optional<int64_t> documentPageCount) {
    if (pages.asSinglePage()) return 1;
    if (auto range = pages.asPageRange()) {
        const int64_t start = range->start.value_or(1);
        // With 10 pages, a range from 3 with an open end runs from 3 to 10 and gives 8; with no
        // page count the end falls back to the start and gives 1.
        const int64_t end = range->end ? *range->end : documentPageCount.value_or(start);
        return inclusiveDistance(start, end);
    }
    return documentPageCount.value_or(1);
}

bool allPagesAreEffectivelySelected(const PageSelection& pages, std::optional<int64_t> documentPageCount) {
    if (pages.isAllPages()) return true;
    return selectedPageCount(pages, documentPageCount) >= documentPageCount.value_or(1);
}

std::optional<RasterImage> pageThumbnail(const PdfFile& pdf, int pageIndex, Size maxSize, double pixelsPerPoint) {
    const auto box = pdf.mediaBox(pageIndex);
    if (!box) return std::nullopt;
    const Size size = image_file_button::fitted(Size{std::abs(box->size.width), std::abs(box->size.height)}, maxSize);
    const int width = std::max(1, static_cast<int>(std::ceil(size.width * pixelsPerPoint)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height * pixelsPerPoint)));
    auto raster = pdf.renderPage(pageIndex, width, height, Color::white());
    if (!raster) return std::nullopt;
    // The resolution undoes the pixel scale: at 2 pixels per point it is 144 per inch, so 62
    // pixels count as 31 points.
    return RasterImage::fromPixels(raster->pixelWidth(), raster->pixelHeight(), raster->data(), raster->bytesPerLine(),
                                   72 * pixelsPerPoint);
}

std::optional<Size> pageSize(const PdfFile& pdf, int pageIndex) {
    const auto box = pdf.mediaBox(pageIndex);
    const auto rotation = pdf.rotation(pageIndex);
    if (!box || !rotation) return std::nullopt;
    // Rotations of 90 and 270 both leave 90 and swap the sides; 0 and 180 leave 0 and do not.
    const bool swapped = *rotation % 180 == 90;
    console::printLine("Rotation: " + std::to_string(*rotation) + " " + (swapped ? "true" : "false"));
    const Size size{std::abs(box->size.width), std::abs(box->size.height)};
    return swapped ? Size{size.height, size.width} : size;
}

bool ImageFileFacts::refresh(const SingleImageContent& image, std::optional<Size> imagePixelLimit, bool renderPdfThumbnail) {
    console::printLine("refreshImageFileData");
    if (!image.file) {
        // Worked out before the reset below, so clearing facts that were already empty returns
        // false.
        const bool changed = thumbnailImage || pdfDocument || documentPageCount || imageNativeDimensions;
        *this = ImageFileFacts{};
        return changed;
    }
    const auto path = std::filesystem::path(url::plainPath(image.file->url));
    try {
        auto pdf = PdfFile::open(path);
        thumbnailImage = renderPdfThumbnail ? pageThumbnail(*pdf, 0, image_file_button::thumbnailBox) : std::nullopt;
        imageNativeDimensions = pageSize(*pdf, 0);
        documentPageCount = pdf->pageCount();
        // Moved last, because the calls above still use pdf.
        pdfDocument = std::move(pdf);
        return true;
    } catch (const PdfError&) {
    }
    try {
        // Loading into a local first means that a failed load leaves the facts untouched; the size
        // is then read before the raster is moved away.
        auto raster = imagePixelLimit ? RasterImage::loadFitting(path, int(std::ceil(imagePixelLimit->width)),
                                                                 int(std::ceil(imagePixelLimit->height)))
                                      : RasterImage::load(path);
        imageNativeDimensions = Size{raster.pointWidth(), raster.pointHeight()};
        thumbnailImage = std::move(raster);
        // A page count or document left from an earlier PDF must not stay beside an image.
        documentPageCount.reset();
        pdfDocument.reset();
        return true;
    } catch (const ImageError&) {
    }
    return false;
}

}  // namespace kn::content

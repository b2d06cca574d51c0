#pragma once
// The image content editor's model: how many pages a page selection selects, whether that is every
// page, and the facts the editor reads from the linked file (thumbnail, native size, page count):
// tried as a PDF first, then as an image; when neither reads, the facts read before stay.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/foundation/url_extensions.hpp"
#include "app/values/page_selection.hpp"
#include "app/values/single_image_content.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn::content {

// singlePage: 1; a range: |end − start| + 1 with an open start at 1 and an open end at the page
// count (else the start); all pages: the page count, else 1. Saturates instead of overflowing.
int64_t selectedPageCount(const PageSelection& pages, std::optional<int64_t> documentPageCount);
// All pages, or a selection of at least the page count (1 without one).
bool allPagesAreEffectivelySelected(const PageSelection& pages, std::optional<int64_t> documentPageCount);

// The page's media box fitted into maxSize and drawn on white, at `pixelsPerPoint`; none when there
// is no such page.
std::optional<RasterImage> pageThumbnail(const PdfFile& pdf, int pageIndex, Size maxSize, double pixelsPerPoint = 2);
// The page's media box size, width and height swapped for a quarter turn; prints "Rotation:", the
// rotation and whether it swapped. None when there is no such page.
std::optional<Size> pageSize(const PdfFile& pdf, int pageIndex);

// What the editor has read from the linked file; view state, never stored.
struct ImageFileFacts {
    std::optional<RasterImage> thumbnailImage;
    std::shared_ptr<const PdfFile> pdfDocument;
    std::optional<int64_t> documentPageCount;
    std::optional<Size> imageNativeDimensions;

    // Reads the linked file (printing "refreshImageFileData"): without a file every fact is
    // cleared; a PDF gives its first page's thumbnail in 31 x 24 points, its size and its page
    // count; an image gives itself and its size; a file that is neither keeps the facts as they
    // were. Returns whether anything changed (the view animates the change). An image larger than
    // imagePixelLimit (in pixels) is read at that size at most; its native size stays the file's.
    // Without renderPdfThumbnail a PDF's thumbnail is left none, for the caller to render with
    // pageThumbnail() away from the reading (the document may be drawn from any thread).
    bool refresh(const SingleImageContent& image, std::optional<Size> imagePixelLimit = std::nullopt,
                 bool renderPdfThumbnail = true);
};

}  // namespace kn::content

/*
 * Renders PDF pages to thumbnails and reports page sizes, for an open document or for a path. The
 * path versions open the file on each call and pass on to the document versions; a file that fails
 * to open and a page that cannot be read both end as an empty result.
 */
#include "app/controls/pdf_page_image.hpp"

#include <QLoggingCategory>

#include <cmath>

#include "platform/native/graphics/raster_surface_qt.hpp"

namespace kn::ui {

namespace {
Q_LOGGING_CATEGORY(pdfPageLog, "kn.pdfpage", QtWarningMsg)
}

std::optional<PageThumbnail> pageThumbnail(const PdfFile& document, int index, QSizeF size, double scale) {
    const auto box = document.mediaBox(index);
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!box || !(box->size.width > 0) || !(box->size.height > 0)) return std::nullopt;
    if (!(size.width() > 0) || !(size.height() > 0) || !(scale > 0)) return std::nullopt;
    // The smaller ratio fits the whole page. A 600 by 800 box in 150 by 150 gives 0.1875, hence
    // 112.5 by 150, and at scale 2 an image of 225 by 300 pixels.
    const double factor = std::min(size.width() / box->size.width, size.height() / box->size.height);
    const QSizeF imageSize(box->size.width * factor, box->size.height * factor);
    const int pixelWidth = std::max(1, int(std::ceil(imageSize.width() * scale)));
    const int pixelHeight = std::max(1, int(std::ceil(imageSize.height() * scale)));
    const auto raster = document.renderPage(index, pixelWidth, pixelHeight, Color::white());
    if (!raster) return std::nullopt;
    // The copy owns its pixels, so the image does not depend on the raster, which ends with this
    // function.
    QImage image = raster::qImage(*raster).copy();
    image.setDevicePixelRatio(scale);
    return PageThumbnail{imageSize, std::move(image)};
}

std::optional<QSizeF> pageSize(const PdfFile& document, int index) {
    const auto box = document.mediaBox(index);
    const auto rotation = document.rotation(index);
    if (!box || !rotation) return std::nullopt;
    // Quarter turns such as 90, 270 or -90 swap width and height; 0 and 180 do not.
    const bool turned = *rotation % 90 == 0 && *rotation % 180 != 0;
    qCDebug(pdfPageLog) << "Rotation:" << *rotation << turned;
    return turned ? QSizeF(box->size.height, box->size.width) : QSizeF(box->size.width, box->size.height);
}

std::shared_ptr<const PdfFile> openPDF(const std::filesystem::path& path) {
    try {
        return PdfFile::open(path);
    } catch (const Error&) {
        return nullptr;
    }
}

std::optional<PageThumbnail> pageThumbnail(const std::filesystem::path& path, int index, QSizeF size, double scale) {
    const auto document = openPDF(path);
    if (!document) return std::nullopt;
    return pageThumbnail(*document, index, size, scale);
}

std::optional<QSizeF> pageSize(const std::filesystem::path& path, int index) {
    const auto document = openPDF(path);
    if (!document) return std::nullopt;
    return pageSize(*document, index);
}

}  // namespace kn::ui

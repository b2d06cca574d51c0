#pragma once
// Page images of PDF documents: a thumbnail of one page fitted into a size, and the size a page is
// shown at (width and height exchanged for a page turned by a quarter turn).
#include <QImage>
#include <QSizeF>

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/native/pdf/pdf_file.hpp"

namespace kn::ui {

struct PageThumbnail {
    // The thumbnail's size in points, unrounded: the page's unturned media box scaled to touch the
    // target size in one dimension and fit inside it in the other (small pages are enlarged).
    QSizeF size;
    // The page over opaque white, at `scale` pixels per point (the image's device pixel ratio).
    QImage image;
};

// The thumbnail of the page (counted from 0); none for no such page, a media box without width or
// height (it has no scale), or an empty target size.
std::optional<PageThumbnail> pageThumbnail(const PdfFile& document, int index, QSizeF size, double scale = 2);
// The page's media box size, with width and height exchanged when the page is turned by 90 or 270
// degrees; none for no such page.
std::optional<QSizeF> pageSize(const PdfFile& document, int index);

// The same for a file; none also when the file is no PDF that can be opened.
std::optional<PageThumbnail> pageThumbnail(const std::filesystem::path& path, int index, QSizeF size, double scale = 2);
std::optional<QSizeF> pageSize(const std::filesystem::path& path, int index);

// The document at the path, or null when it cannot be opened.
std::shared_ptr<const PdfFile> openPDF(const std::filesystem::path& path);

}  // namespace kn::ui

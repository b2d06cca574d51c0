#pragma once
// Images that drawBot draws: raster images (every format the images layer reads) and PDF pages,
// read once and kept while their file is unchanged.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/native/core/geometry.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn::drawbot {

struct ImageSource {
    std::optional<RasterImage> raster;
    std::shared_ptr<const PdfFile> pdf;
    // The file as it was read, and whether it is a PDF that the program wrote and draws itself.
    std::filesystem::path file;
    std::filesystem::file_time_type modified;
    uintmax_t fileSize = 0;
    bool drawnByProgram = false;

    // The PDF page (from 0) that a page number from 1 names: the first page for none or one out of range.
    int pdfPage(std::optional<int> pageNumber) const;
    // The size in points at which the image or the page is drawn (a PDF page as displayed).
    Size size(std::optional<int> pageNumber) const;
};

// The image at a path; DrawBotError when the file is missing, a folder or unreadable.
std::shared_ptr<const ImageSource> loadImage(const std::filesystem::path& path);

}  // namespace kn::drawbot

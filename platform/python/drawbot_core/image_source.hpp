#pragma once
// Images that drawBot draws: raster images (every format the images layer reads) and PDF pages,
// read once and kept while their file is unchanged. A PDF that the program wrote and recorded the
// pages of (drawn_pdf_pages.hpp) is not read while it is as registered: its pages' count and boxes
// are the recorded ones, and its pages are drawn by the program. The file is read only should the
// program's painter not draw a page.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/native/core/geometry.hpp"
#include "platform/native/images/raster_image.hpp"
#include "platform/native/pdf/drawn_pdf_pages.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn::drawbot {

struct ImageSource {
    std::optional<RasterImage> raster;  // none for a PDF
    // The file as it was read, and whether it is a PDF that the program wrote and draws itself.
    std::filesystem::path file;
    std::filesystem::file_time_type modified;
    uintmax_t fileSize = 0;
    bool drawnByProgram = false;
    // A PDF's pages as the program recorded them, or (null) the file as the PDF reader reads it.
    std::shared_ptr<const std::vector<drawn_pdf_pages::WrittenPage>> writtenPages;
    mutable std::shared_ptr<const PdfFile> pdf;  // read on first use when the pages are recorded

    bool isPdf() const { return !raster; }
    // A PDF's pages (from 0): their count, boxes and rotation; none for no such page.
    int pageCount() const;
    std::optional<Rect> mediaBox(int page) const;
    std::optional<Rect> cropBox(int page) const;
    std::optional<int> rotation(int page) const;
    // The PDF as the PDF reader reads it, read now if it was not; DrawBotError when it cannot be read.
    const PdfFile& pdfFile() const;

    // The PDF page (from 0) that a page number from 1 names: the first page for none or one out of range.
    int pdfPage(std::optional<int> pageNumber) const;
    // The size in points at which the image or the page is drawn (a PDF page as displayed).
    Size size(std::optional<int> pageNumber) const;
};

// The image at a path; DrawBotError when the file is missing, a folder or unreadable.
std::shared_ptr<const ImageSource> loadImage(const std::filesystem::path& path);

}  // namespace kn::drawbot

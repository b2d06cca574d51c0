#pragma once
// The pages of an image section's linked file (a PDF: the selected pages; any other image: one
// page), its pixel size, margin and opacity, and the page numbers that a strip of PDF thumbnails
// shows for a page selection.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/foundation/url_extensions.hpp"
#include "app/proof/proof_section.hpp"
#include "app/values/page_selection.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn::image_layout_rendering {

struct PageSequence {
    url::Url fileURL;
    bool isPDF = false;
    std::shared_ptr<const PdfFile> pdfDocument;  // none for other images
    std::vector<int64_t> pageNumbers;            // from 1, in order; [1] for an image

    // The pixel size of the file (images only; none for a PDF or an unreadable image).
    std::optional<std::array<int, 2>> imagePixelSize() const;
};

// None without a linked file, when no file exists there or when a PDF cannot be opened.
std::optional<PageSequence> pageSequence(const ProofSection& section);
// The pages of a document of `pageCount` pages (at least 1 counted) for a selection; a range whose
// clamped end lies before its start shows its end page alone.
std::vector<int64_t> pageNumbers(const PageSelection& selection, int64_t pageCount);

// The width and height in pixels from the file's header; none when it cannot be read.
std::optional<std::array<int, 2>> imagePixelSize(const url::Url& url);

// imageMargin in points (the standard left margin when the stored value is of another kind).
double imageMargin(const ProofSection& section);

struct Opacity {
    double fraction = 1;  // 0...1
    double percentage = 100;
};
Opacity imageOpacity(const ProofSection& section);

// The page numbers that a thumbnail strip shows for a selection of a document of `pageCount`
// pages, ascending, each a page the document has; empty without pages or for a range below page 1.
std::vector<int64_t> thumbnailPageNumbers(int64_t pageCount, const PageSelection& selection);

}  // namespace kn::image_layout_rendering

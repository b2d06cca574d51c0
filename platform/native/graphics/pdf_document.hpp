#pragma once
// A PDF document written through the canvas: pages of any size each, document info (creator,
// title), written to a temporary file beside the destination that replaces it on close().
// Closing a document without pages writes one blank page of emptyPageSize, or fails with
// GraphicsError emptyDocument when allowEmpty is false; either way no broken file is left behind.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/native/graphics/canvas.hpp"

namespace kn {

struct PdfDocumentOptions {
    std::string creator;
    std::string title;
    bool allowEmpty = true;
    Size emptyPageSize{612, 792};
};

class PdfDocument {
public:
    // GraphicsError cannotCreateFile when the file cannot be created.
    explicit PdfDocument(const std::filesystem::path& path, PdfDocumentOptions options = {});
    // Without close() the document is abandoned and the destination left untouched.
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Ends the open page, if any, and starts a page of the size in points; its canvas has the
    // origin at the bottom left. GraphicsError invalidSize, documentClosed.
    Canvas& beginPage(Size size);
    // Whether a page may have the size: both sides finite, from 1 to 14,400 points.
    static bool isValidPageSize(Size size);
    // A valid page size as the file states it, which is how a reader finds it: the page's box is
    // written to six decimals.
    static Size writtenPageSize(Size size);
    void endPage();
    bool hasOpenPage() const;
    // The pages begun so far.
    int pageCount() const;
    // Ends the open page and writes the file. GraphicsError emptyDocument, cannotCreateFile,
    // drawingFailed, documentClosed.
    void close();
    bool isClosed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kn

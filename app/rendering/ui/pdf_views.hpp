#pragma once
// Two small views of PDF documents.
//
// BasicPDFViewer ("pdfViewer") shows one PDF file, its pages one below the other, fitted to the
// width, on a transparent background; a page is rendered when it first comes into view (and again
// when the width changes). A file that cannot be read as a PDF shows nothing. The file is read
// once, when the view is made. (Qt PDF's own view keeps a render thread for ever, so the pages are
// drawn through the application's PDF layer.)
//
// PDFThumbnailScrollView ("pdfThumbnails") is a horizontal strip of thumbnails of a selection of a
// document's pages (thumbnailPageNumbers), each with its page number ("pageNumberLabel") below.
// The strip is as tall as the thumbnails plus 30; thumbnails are `gutter` apart and from the ends,
// rendered at the screen's pixel scale (at least 1, at most 3) and drawn at their size in points.
// Without a document the strip keeps its height and shows nothing. The row is laid out for every
// selected page at once (the page sizes are known from the document), but a thumbnail widget is
// only made for a page in or near the visible part of the row, once the strip is shown and as it
// is resized or scrolled: a long document costs its slots, not hundreds of widgets and renderings.
#include <QLabel>
#include <QScrollArea>
#include <QSizeF>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/runtime/binding.hpp"
#include "app/values/page_selection.hpp"
#include "platform/native/pdf/pdf_file.hpp"

namespace kn::ui {

namespace pdf_views {
// Beyond the thumbnails' height.
inline constexpr double stripExtraHeight = 30;
// Under the thumbnails.
inline constexpr double stripBottomPadding = 10;
// Between a thumbnail and its page number.
inline constexpr int pageNumberSpacing = 4;
inline constexpr double thumbnailCornerRadius = 2;
inline constexpr double largestRenderScale = 3;

// The pixel scale thumbnails are rendered at: 1 for a scale of 1 or less, else min(scale, 3).
double thumbnailRenderScale(double displayScale);
}  // namespace pdf_views

class BasicPDFViewer : public QScrollArea {
    Q_OBJECT
public:
    explicit BasicPDFViewer(std::filesystem::path pdfURL, QWidget* parent = nullptr);

    const std::filesystem::path& pdfURL() const { return url_; }
    // The document shown; none when the file could not be read.
    const std::shared_ptr<const PdfFile>& document() const { return document_; }
    // The pages of the document shown; 0 when the file could not be read.
    int pageCount() const;
    // The scale of the pages shown (the width offered over the widest page).
    double zoomFactor() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPages();

    std::filesystem::path url_;
    std::shared_ptr<const PdfFile> document_;
    QWidget* column_;
};

// One thumbnail with its page number below. Drawing it renders the page on a background thread and
// shows the page's white frame until the rendering has come; image() renders at once.
class PDFThumbnail : public QWidget {
    Q_OBJECT
public:
    PDFThumbnail(std::shared_ptr<const PdfFile> document, int64_t pageNumber, QSizeF thumbnailSize, QWidget* parent = nullptr);

    int64_t pageNumber() const { return pageNumber_; }
    // The image's size in points (its pixels over the render scale), once rendered.
    QSizeF imageSizeInPoints();
    // The rendered image (pixels), rendering it when needed.
    const QImage& image();
    double renderScale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void renderInBackground(double scale);
    std::shared_ptr<const PdfFile> document_;
    int64_t pageNumber_;
    QSizeF thumbnailSize_;
    QLabel* number_;
    QImage image_;
    // The thumbnail with its shadows and rounded corners, as painted.
    QImage framed_;
    double renderedScale_ = 0;
    // The scale of the rendering under way in the background; 0 for none.
    double pendingScale_ = 0;
};

class PDFThumbnailScrollView : public QScrollArea {
    Q_OBJECT
public:
    PDFThumbnailScrollView(Binding<std::shared_ptr<const PdfFile>> pdfDocument, PageSelection pages, QSizeF thumbnailSize,
                           double gutter, QWidget* parent = nullptr);

    void setPages(PageSelection pages);
    const PageSelection& pages() const { return pages_; }
    // The page numbers the row shows, in order.
    std::vector<int64_t> pageNumbers() const;
    // The thumbnails made so far (those in or near the visible part of the row), in page order.
    std::vector<PDFThumbnail*> thumbnails() const;
    // Rebuilds the row from the document and the pages.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One page's place in the row; its thumbnail is made when the place comes near the view.
    struct Slot {
        int64_t page;
        int width;
        PDFThumbnail* thumbnail = nullptr;
    };
    // The row's width for its slots: the gutter at both ends and between them.
    int contentWidth() const;
    // Places the thumbnails made so far and makes those of the slots in the visible part; those
    // near it are made on a later turn of the main queue (or now, with `makeAhead`).
    void layoutRow(bool makeAhead = false);

    Binding<std::shared_ptr<const PdfFile>> document_;
    std::shared_ptr<const PdfFile> shownDocument_;
    PageSelection pages_;
    QSizeF thumbnailSize_;
    double gutter_;
    QWidget* row_;
    std::vector<Slot> slots_;
    // Whether the thumbnails near the visible part wait for a later turn.
    bool aheadWaiting_ = false;
};

}  // namespace kn::ui

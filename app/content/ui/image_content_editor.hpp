#pragma once
// The editor of an image section's content: a preview of the linked file (the image fitted into
// 220 x 100 with soft shadows, or a strip of the selected PDF pages), then a group box with the
// image file button and, for a PDF only, a divider and the page selection editor. A click on the
// preview opens the file in the preview window; closing that window, and closing the file picker,
// reopen the section's editor through the environment's action.
//
// The editor reads the linked file itself (content::ImageFileFacts) when it is shown and when the
// file changes, on a later turn of the main queue; a newer reading drops one still waiting. An
// image is read at most at the size its preview is drawn; a PDF's first page is drawn for the
// thumbnail on a worker thread, from the document the page strip draws from. It writes only the
// file and the pages of its binding.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

#include "app/content/image_content_model.hpp"
#include "app/controls/quick_preview.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/state.hpp"
#include "app/values/single_image_content.hpp"

class QFrame;

namespace kn::ui {
class Box;
class PDFThumbnailScrollView;
}  // namespace kn::ui

namespace kn::content {

class ImageFileButton;
class ImagePreview;
class PageSelectionEditor;

namespace image_content_editor {
// The box the image preview is fitted into, and the page strip's thumbnails.
inline constexpr Size previewBox{220, 100};
inline constexpr Size stripThumbnailSize{100, 100};
inline constexpr double stripGutter = 10;
}  // namespace image_content_editor

class ImageContentEditor : public QWidget {
    Q_OBJECT
public:
    explicit ImageContentEditor(ui::Binding<SingleImageContent> image, QWidget* parent = nullptr);
    ~ImageContentEditor() override;

    // Reads the linked file now and shows what it gives.
    void refreshImageFileData();

    const ImageFileFacts& facts() const { return facts_; }
    bool hasLoadedAnImageForTheFirstTime() const { return hasLoaded_; }
    // Whether the thumbnail of the PDF just read is still being drawn.
    bool isRenderingThumbnail() const { return renderingThumbnail_; }
    std::optional<url::Url> quickLookPreviewFile() const { return quickLookPreviewFile_.get(); }
    // Worked out from the binding and the facts.
    bool isPDF() const;
    int64_t selectedPageCount() const;
    bool allPagesAreEffectivelySelected() const;

    ImageFileButton* fileButton() const { return fileButton_; }
    ImagePreview* imagePreview() const { return imagePreview_; }
    ui::PDFThumbnailScrollView* pdfThumbnails() const { return pdfThumbnails_; }
    PageSelectionEditor* pageSelectionEditor() const { return pageSelectionEditor_; }
    QFrame* divider() const { return divider_; }
    // The open preview window; none while it is closed.
    ui::QuickPreview* quickPreview() const { return quickPreview_.data(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void renderPdfThumbnail();
    void refreshViews();
    void openQuickPreview();
    void reopenSectionEditor();

    ui::Binding<SingleImageContent> image_;
    ImageFileFacts facts_;
    bool hasLoaded_ = false;
    // Whether the views show the file as a PDF now; none before they first show anything.
    std::optional<bool> shownAsPDF_;
    uint64_t generation_ = 0;
    uint64_t thumbnailGeneration_ = 0;
    bool renderingThumbnail_ = false;
    std::optional<url::Url> readURL_;
    ui::State<std::optional<url::Url>> quickLookPreviewFile_;
    ui::State<std::shared_ptr<const PdfFile>> pdfDocument_;

    QWidget* previewArea_ = nullptr;
    ImagePreview* imagePreview_ = nullptr;
    ui::PDFThumbnailScrollView* pdfThumbnails_ = nullptr;
    ui::Box* groupBox_ = nullptr;
    ImageFileButton* fileButton_ = nullptr;
    QFrame* divider_ = nullptr;
    PageSelectionEditor* pageSelectionEditor_ = nullptr;
    QPointer<ui::QuickPreview> quickPreview_;
};

// The image fitted into the preview box with rounded corners, or the empty placeholder of the box
// while the image's size is not known.
class ImagePreview : public QWidget {
    Q_OBJECT
public:
    explicit ImagePreview(QWidget* parent = nullptr);
    // No size: the placeholder; a size without an image: nothing.
    void set(const QImage& image, std::optional<Size> nativeDimensions);
    bool isPlaceholder() const { return placeholder_; }
    const QImage& image() const { return image_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage image_;
    bool placeholder_ = true;
};

}  // namespace kn::content

#include "app/content/ui/image_content_editor.hpp"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/content/image_file_button_model.hpp"
#include "app/content/ui/image_file_button.hpp"
#include "app/content/ui/page_selection_editor.hpp"
#include "app/controls/after.hpp"
#include "app/controls/box.hpp"
#include "app/controls/environment.hpp"
#include "app/controls/proof_environment_keys.hpp"
#include "app/controls/quick_preview.hpp"
#include "app/rendering/ui/pdf_views.hpp"
#include "platform/native/images/raster_image_qt.hpp"

namespace kn::content {

namespace {

namespace editor = image_content_editor;

// The preview's room above and below: the image 4 and 16, the page strip 4 and 2.
constexpr int previewTop = 4;
constexpr int imagePreviewBottom = 16;
constexpr int stripBottom = 2;
// The group box's content reaches 4 into the box's padding.
constexpr double groupBoxPadding = ui::Box::defaultPadding - 4;
constexpr double previewCornerRadius = 2;
// The wait after the reading before the file button shows its page count and placeholder.
constexpr auto firstReadingSettles = std::chrono::nanoseconds(500'000);

std::optional<url::Url> fileURL(const SingleImageContent& image) {
    if (!image.file) return std::nullopt;
    return image.file->url;
}

// The area above the group box; it draws the shadows of the image preview behind it.
class PreviewArea : public QWidget {
public:
    explicit PreviewArea(QWidget* parent) : QWidget(parent) {}
    ImagePreview* preview = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!preview || !preview->isVisible() || preview->isPlaceholder() || preview->image().isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(preview->mapTo(this, QPoint(0, 0)), QSizeF(preview->size()));
        paintSoftShadows(painter, frame, previewCornerRadius, {{0.05, 2, 1}, {0.08, 8, 2}});
    }
};

}  // namespace

// --- ImagePreview

ImagePreview::ImagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imagePreview"));
    setAccessibleName(QStringLiteral("Preview"));
    set(QImage(), std::nullopt);
}

void ImagePreview::set(const QImage& image, std::optional<Size> nativeDimensions) {
    placeholder_ = !nativeDimensions;
    image_ = placeholder_ ? QImage() : image;
    Size frame = editor::previewBox;
    if (nativeDimensions) frame = image_file_button::fitted(*nativeDimensions, editor::previewBox);
    setFixedSize(std::max(1, int(std::lround(frame.width))), std::max(1, int(std::lround(frame.height))));
    setCursor(placeholder_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setProperty("knValue", QVariantMap{{QStringLiteral("placeholder"), placeholder_}, {QStringLiteral("image"), !image_.isNull()}});
    update();
}

void ImagePreview::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), previewCornerRadius, previewCornerRadius);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(rect()), image_);
}

void ImagePreview::mouseReleaseEvent(QMouseEvent* event) {
    // The placeholder carries no click.
    if (event->button() == Qt::LeftButton && !placeholder_ && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// --- ImageContentEditor

ImageContentEditor::ImageContentEditor(ui::Binding<SingleImageContent> image, QWidget* parent)
    : QWidget(parent), image_(std::move(image)) {
    setObjectName(QStringLiteral("imageContentEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* area = new PreviewArea(this);
    previewArea_ = area;
    previewArea_->setObjectName(QStringLiteral("imagePreviewArea"));
    auto* areaLayout = new QVBoxLayout(previewArea_);
    areaLayout->setContentsMargins(0, previewTop, 0, imagePreviewBottom);
    areaLayout->setSpacing(0);
    imagePreview_ = new ImagePreview(previewArea_);
    area->preview = imagePreview_;
    connect(imagePreview_, &ImagePreview::clicked, this, [this] { quickLookPreviewFile_.set(fileURL(image_.get())); });
    areaLayout->addWidget(imagePreview_, 0, Qt::AlignHCenter);
    pdfThumbnails_ = new ui::PDFThumbnailScrollView(pdfDocument_.binding(), image_.get().pages,
                                                    QSizeF(editor::stripThumbnailSize.width, editor::stripThumbnailSize.height),
                                                    editor::stripGutter, previewArea_);
    pdfThumbnails_->viewport()->installEventFilter(this);
    pdfThumbnails_->viewport()->setCursor(Qt::PointingHandCursor);
    areaLayout->addWidget(pdfThumbnails_);
    column->addWidget(previewArea_);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("imageGroupContent"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    ui::Binding<std::optional<url::Url>> file = image_.map<std::optional<url::Url>>(
        [](const SingleImageContent& current) { return fileURL(current); },
        [](const SingleImageContent& current, const std::optional<url::Url>& url) {
            SingleImageContent changed = current;
            if (url) {
                changed.file = LinkedFile{*url};
            } else {
                changed.file.reset();
            }
            return changed;
        });
    fileButton_ = new ImageFileButton(file, quickLookPreviewFile_.binding(), [this] { reopenSectionEditor(); }, content);
    stack->addWidget(fileButton_);
    divider_ = new QFrame(content);
    divider_->setObjectName(QStringLiteral("imageDivider"));
    divider_->setFrameShape(QFrame::HLine);
    divider_->setFrameShadow(QFrame::Plain);
    divider_->setForegroundRole(QPalette::Mid);
    stack->addWidget(divider_);
    pageSelectionEditor_ = new PageSelectionEditor(image_.member(&SingleImageContent::pages), std::nullopt, content);
    stack->addWidget(pageSelectionEditor_);
    groupBox_ = new ui::Box(content, false, groupBoxPadding, this);
    groupBox_->setObjectName(QStringLiteral("imageGroupBox"));
    column->addWidget(groupBox_);

    image_.onChange(this, [this] {
        if (fileURL(image_.get()) != readURL_) scheduleRefresh();
        refreshViews();
    });
    connect(&quickLookPreviewFile_, &ui::Observable::changed, this, [this] {
        if (quickLookPreviewFile_.get()) {
            openQuickPreview();
        } else {
            reopenSectionEditor();
        }
    });
    readURL_ = fileURL(image_.get());
    refreshViews();
}

ImageContentEditor::~ImageContentEditor() {
    // The preview window goes with the editor, without calling back into it.
    if (quickPreview_) {
        quickPreview_->disconnect(this);
        quickPreview_->close();
    }
}

bool ImageContentEditor::isPDF() const { return image_file_button::isPDF(fileURL(image_.get())); }

int64_t ImageContentEditor::selectedPageCount() const {
    return content::selectedPageCount(image_.get().pages, facts_.documentPageCount);
}

bool ImageContentEditor::allPagesAreEffectivelySelected() const {
    return content::allPagesAreEffectivelySelected(image_.get().pages, facts_.documentPageCount);
}

void ImageContentEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) scheduleRefresh();
}

void ImageContentEditor::scheduleRefresh() {
    const uint64_t generation = ++generation_;
    readURL_ = fileURL(image_.get());
    QPointer<ImageContentEditor> self(this);
    ui::later(this, [self, generation] {
        // A newer reading overtook this one.
        if (!self || generation != self->generation_) return;
        self->refreshImageFileData();
        ui::after(self.data(), firstReadingSettles, [self] {
            if (!self || self->hasLoaded_) return;
            self->hasLoaded_ = true;
            self->refreshViews();
        });
    });
}

void ImageContentEditor::refreshImageFileData() {
    // Images are read at most at the size of the preview on this screen.
    const double scale = std::max(1.0, devicePixelRatioF());
    const Size limit{editor::previewBox.width * scale, editor::previewBox.height * scale};
    if (facts_.refresh(image_.get(), limit)) pdfDocument_.set(facts_.pdfDocument);
    refreshViews();
}

void ImageContentEditor::refreshViews() {
    const SingleImageContent content = image_.get();
    const auto url = fileURL(content);
    const bool exists = url && url::fileExists(*url);
    const bool pdf = isPDF();
    const QImage thumbnail = facts_.thumbnailImage ? raster::qImage(*facts_.thumbnailImage) : QImage();

    imagePreview_->set(thumbnail, facts_.imageNativeDimensions);
    const bool imageShown = exists && !pdf && !(facts_.imageNativeDimensions && thumbnail.isNull());
    imagePreview_->setVisible(imageShown);
    pdfThumbnails_->setPages(content.pages);
    pdfThumbnails_->setVisible(exists && pdf);
    previewArea_->layout()->setContentsMargins(0, previewTop, 0, pdf ? stripBottom : imagePreviewBottom);
    previewArea_->setVisible(imageShown || (exists && pdf));
    previewArea_->update();

    fileButton_->setFacts({facts_.imageNativeDimensions, thumbnail, facts_.documentPageCount, selectedPageCount(), hasLoaded_,
                           allPagesAreEffectivelySelected()});
    pageSelectionEditor_->setDocumentPageCount(facts_.documentPageCount);
    divider_->setVisible(pdf);
    pageSelectionEditor_->setVisible(pdf);
}

bool ImageContentEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pdfThumbnails_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) quickLookPreviewFile_.set(fileURL(image_.get()));
    }
    return QWidget::eventFilter(watched, event);
}

void ImageContentEditor::openQuickPreview() {
    const auto file = quickLookPreviewFile_.get();
    if (!file) return;
    if (quickPreview_) {
        quickPreview_->disconnect(this);
        quickPreview_->close();
    }
    quickPreview_ = new ui::QuickPreview(*file);
    quickPreview_->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ImageContentEditor> self(this);
    connect(quickPreview_, &ui::QuickPreview::closed, this, [self] {
        if (!self) return;
        self->quickPreview_ = nullptr;
        self->quickLookPreviewFile_.set(std::nullopt);
    });
    quickPreview_->show();
}

void ImageContentEditor::reopenSectionEditor() {
    if (const auto reopen = ui::Environment::get(this, ui::keys::reopenSectionEditorAction)) (*reopen)();
}

}  // namespace kn::content

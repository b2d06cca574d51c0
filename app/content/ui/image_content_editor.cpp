#include "app/content/ui/image_content_editor.hpp"

#include <QCoreApplication>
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
#include "app/controls/box.hpp"
#include "app/controls/quick_preview.hpp"
#include "app/controls/transitions.hpp"
#include "app/rendering/ui/pdf_views.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/proof_environment_keys.hpp"
#include "platform/native/images/raster_image_qt.hpp"
#include "platform/native/tasks/thread_pool.hpp"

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
// The editor's changes take the default animation; those of whether the file is a PDF run at 1.3
// times its speed.
constexpr int changeMilliseconds = ui::defaultAnimationMilliseconds;
constexpr int pdfChangeMilliseconds = int(ui::defaultAnimationMilliseconds / 1.3);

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
        if (!preview) return;
        // The image, or the picture it left behind while it fades away; the shadows come and go
        // with it.
        QWidget* drawn = preview->isVisible() ? preview : ui::leavingPicture(preview);
        if (!drawn || (drawn == preview && (preview->isPlaceholder() || preview->image().isNull()))) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF frame(drawn->mapTo(this, QPoint(0, 0)), QSizeF(drawn->size()));
        if (auto* effect = qobject_cast<ui::TransitionEffect*>(drawn->graphicsEffect())) {
            painter.setOpacity(effect->opacity());
            const QPointF centre = frame.center() + effect->offset();
            frame.setSize(frame.size() * effect->scale());
            frame.moveCenter(centre);
        }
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
    if (facts_.refresh(image_.get(), limit, false)) {
        // A thumbnail still on its way belongs to the facts just replaced.
        ++thumbnailGeneration_;
        renderingThumbnail_ = false;
        pdfDocument_.set(facts_.pdfDocument);
        if (facts_.pdfDocument) renderPdfThumbnail();
    }
    refreshViews();
}

void ImageContentEditor::renderPdfThumbnail() {
    // The first page is drawn on a worker, so that the reading shows the page count and the strip
    // without waiting for the drawing; the document is shared with the strip.
    renderingThumbnail_ = true;
    QPointer<ImageContentEditor> self(this);
    ThreadPool::shared().post([self, generation = thumbnailGeneration_, pdf = facts_.pdfDocument] {
        auto thumbnail = std::make_shared<std::optional<RasterImage>>(pageThumbnail(*pdf, 0, image_file_button::thumbnailBox));
        // The application may have gone meanwhile, at the end of the process.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return;
        QMetaObject::invokeMethod(
            application,
            [self, generation, thumbnail] {
                if (!self || generation != self->thumbnailGeneration_) return;
                self->renderingThumbnail_ = false;
                if (!*thumbnail) return;
                self->facts_.thumbnailImage = std::move(*thumbnail);
                self->refreshViews();
            },
            Qt::QueuedConnection);
    });
}

void ImageContentEditor::refreshViews() {
    const SingleImageContent content = image_.get();
    const auto url = fileURL(content);
    const bool exists = url && url::fileExists(*url);
    const bool pdf = isPDF();
    const QImage thumbnail = facts_.thumbnailImage ? raster::qImage(*facts_.thumbnailImage) : QImage();

    // The heights before the change, which the preview area and the group box ease from.
    const bool areaVisible = previewArea_->isVisibleTo(this);
    const bool areaLeaving = ui::isEasingHeightToHidden(previewArea_);
    const int areaHeight = areaVisible ? previewArea_->height() : 0;
    const int groupHeight = groupBox_->height();
    const bool pdfChanged = pdf != shownAsPDF_;
    const bool wasPDF = shownAsPDF_.value_or(false);
    shownAsPDF_ = pdf;

    // The image comes and goes fading while it scales from 93 %; a picture of the old one is
    // taken before its content changes.
    const bool imageShown = exists && !pdf && !(facts_.imageNativeDimensions && thumbnail.isNull());
    const bool imageDrawn = imageShown && facts_.imageNativeDimensions && !thumbnail.isNull();
    const ui::Transition imageTransition = ui::Transition::fadeScale(0.93);
    if (!imageDrawn && imagePreview_->isVisibleTo(previewArea_)) ui::setVisibleAnimated(imagePreview_, false, imageTransition, changeMilliseconds);
    // The transparent placeholder gives way to the image, which enters.
    if (imageDrawn && imagePreview_->isPlaceholder() && imagePreview_->isVisibleTo(previewArea_)) imagePreview_->hide();
    imagePreview_->set(thumbnail, facts_.imageNativeDimensions);
    ui::setVisibleAnimated(imagePreview_, imageShown, imageTransition, changeMilliseconds);
    pdfThumbnails_->setPages(content.pages);
    ui::setVisibleAnimated(pdfThumbnails_, exists && pdf, ui::Transition::fade(), changeMilliseconds);
    // The shadows behind the image follow its drawing.
    QWidget* drawn = imagePreview_->isVisibleTo(previewArea_) ? imagePreview_ : ui::leavingPicture(imagePreview_);
    if (auto* effect = drawn ? qobject_cast<ui::TransitionEffect*>(drawn->graphicsEffect()) : nullptr) {
        connect(effect, &ui::TransitionEffect::presenceChanged, previewArea_, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    }
    previewArea_->layout()->setContentsMargins(0, previewTop, 0, pdf ? stripBottom : imagePreviewBottom);
    const bool areaShown = imageShown || (exists && pdf);
    if (areaShown) {
        previewArea_->setVisible(true);
        ui::easeHeight(previewArea_, areaHeight, changeMilliseconds);
    } else if (areaVisible && !areaLeaving) {
        ui::easeHeight(previewArea_, areaHeight, changeMilliseconds, true);
    }
    previewArea_->update();

    fileButton_->setFacts({facts_.imageNativeDimensions, thumbnail, facts_.documentPageCount, selectedPageCount(), hasLoaded_,
                           allPagesAreEffectivelySelected()});
    pageSelectionEditor_->setDocumentPageCount(facts_.documentPageCount);
    // The divider comes and goes fading while shifted 15 down, the page selection editor with its
    // own transition; the group box follows, faster when the file turns into a PDF or from one.
    const int groupMilliseconds = pdfChanged ? pdfChangeMilliseconds : changeMilliseconds;
    ui::setVisibleAnimated(divider_, pdf, ui::Transition::fadeMove(QPointF(0, 15)), groupMilliseconds);
    ui::setVisibleAnimated(pageSelectionEditor_, pdf, PageSelectionEditor::transition(), groupMilliseconds);
    // A page selection editor shown again starts anew, as if it had never been shown.
    if (wasPDF && !pdf) pageSelectionEditor_->forgetRememberedPages();
    ui::easeHeight(groupBox_, groupHeight, groupMilliseconds);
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

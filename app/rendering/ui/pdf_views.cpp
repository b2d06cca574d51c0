#include "app/rendering/ui/pdf_views.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/controls/accessibility.hpp"
#include "app/controls/pdf_page_image.hpp"
#include "app/rendering/image_layout_rendering_images.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/font_style.hpp"
#include "platform/native/tasks/thread_pool.hpp"

namespace kn::ui {

double pdf_views::thumbnailRenderScale(double displayScale) {
    if (!(displayScale > 1)) return 1;
    return std::min(displayScale, largestRenderScale);
}

// --- BasicPDFViewer

namespace {

// Around and between the pages of the viewer.
constexpr int viewerPageGap = 8;

// One page of the viewer, rendered at its shown size when drawn.
class ViewerPage : public QWidget {
public:
    ViewerPage(std::shared_ptr<const PdfFile> document, int index, QWidget* parent)
        : QWidget(parent), document_(std::move(document)), index_(index) {
        setObjectName(QStringLiteral("pdfPage:") + QString::number(index + 1));
    }

    // The page's size in points, width and height exchanged for a quarter turn.
    QSizeF pageSize() const { return ui::pageSize(*document_, index_).value_or(QSizeF()); }

protected:
    void paintEvent(QPaintEvent*) override {
        const double ratio = devicePixelRatioF();
        if (image_.isNull() || image_.size() != size() * ratio) {
            image_ = {};
            if (auto rendered = pageThumbnail(*document_, index_, QSizeF(size()), ratio)) image_ = rendered->image;
        }
        if (image_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), image_);
    }

private:
    std::shared_ptr<const PdfFile> document_;
    int index_;
    QImage image_;
};

}  // namespace

BasicPDFViewer::BasicPDFViewer(std::filesystem::path pdfURL, QWidget* parent)
    : QScrollArea(parent), url_(std::move(pdfURL)), document_(openPDF(url_)), column_(new QWidget) {
    setObjectName(QStringLiteral("pdfViewer"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent: the window's background shows around the pages.
    viewport()->setAutoFillBackground(false);
    column_->setObjectName(QStringLiteral("pdfPages"));
    column_->setAutoFillBackground(false);
    if (document_) {
        for (int index = 0; index < document_->pageCount(); ++index) new ViewerPage(document_, index, column_);
    }
    setWidget(column_);
    setProperty("knValue", pageCount());
    layoutPages();
}

int BasicPDFViewer::pageCount() const { return document_ ? document_->pageCount() : 0; }

double BasicPDFViewer::zoomFactor() const {
    double widest = 0;
    for (QWidget* child : column_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) widest = std::max(widest, static_cast<ViewerPage*>(child)->pageSize().width());
    const int available = viewport()->width() - 2 * viewerPageGap;
    return widest > 0 && available > 0 ? available / widest : 0;
}

void BasicPDFViewer::layoutPages() {
    const double scale = zoomFactor();
    int y = viewerPageGap;
    for (QWidget* child : column_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* page = static_cast<ViewerPage*>(child);
        const QSizeF size = page->pageSize() * scale;
        const int width = int(std::lround(size.width()));
        page->setGeometry((viewport()->width() - width) / 2, y, width, int(std::lround(size.height())));
        y += page->height() + viewerPageGap;
    }
    column_->resize(viewport()->width(), document_ && pageCount() > 0 ? y : 0);
}

void BasicPDFViewer::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutPages();
}

// --- PDFThumbnail

namespace {

// The size of the page fitted into the thumbnail size (touching it in one dimension).
QSizeF fittedThumbnailSize(const PdfFile& document, int index, QSizeF box) {
    const auto page = pageSize(document, index);
    if (!page || page->width() <= 0 || page->height() <= 0 || box.isEmpty()) return {};
    const double scale = std::min(box.width() / page->width(), box.height() / page->height());
    return {page->width() * scale, page->height() * scale};
}

}  // namespace

PDFThumbnail::PDFThumbnail(std::shared_ptr<const PdfFile> document, int64_t pageNumber, QSizeF thumbnailSize, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), pageNumber_(pageNumber), thumbnailSize_(thumbnailSize) {
    setObjectName(QStringLiteral("pdfThumbnail:") + QString::number(pageNumber));
    setAccessibleName(QStringLiteral("Page ") + QString::number(pageNumber));
    accessibility::setRole(this, QAccessible::Graphic);
    // Thumbnails keep their size: a strip narrower than its row scrolls instead of squeezing them
    // (the column sets no minimum of its own, which would be the page number's width).
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(int(std::ceil(thumbnailSize_.height())) + pdf_views::pageNumberSpacing);
    number_ = new QLabel(QString::number(pageNumber), this);
    number_->setObjectName(QStringLiteral("pageNumberLabel"));
    number_->setFont(font_style::font(FontStyle::monospaced, TextStyle::caption2));
    number_->setAlignment(Qt::AlignHCenter);
    column->addWidget(number_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    changeEvent(nullptr);
}

double PDFThumbnail::renderScale() const { return pdf_views::thumbnailRenderScale(devicePixelRatioF()); }

void PDFThumbnail::render() {
    const double scale = renderScale();
    if (renderedScale_ == scale) return;
    renderedScale_ = scale;
    image_ = {};
    framed_ = {};
    if (!document_) return;
    if (auto thumbnail = pageThumbnail(*document_, int(pageNumber_ - 1), thumbnailSize_, scale)) image_ = thumbnail->image;
}

const QImage& PDFThumbnail::image() {
    render();
    return image_;
}

QSizeF PDFThumbnail::imageSizeInPoints() {
    const QImage& rendered = image();
    if (rendered.isNull()) return {};
    return QSizeF(rendered.width(), rendered.height()) / renderedScale_;
}

QSize PDFThumbnail::sizeHint() const {
    const QSizeF fitted = document_ ? fittedThumbnailSize(*document_, int(pageNumber_ - 1), thumbnailSize_) : QSizeF();
    const int width = std::max(int(std::ceil(fitted.width())), number_->sizeHint().width());
    return {width, int(std::ceil(thumbnailSize_.height())) + pdf_views::pageNumberSpacing + number_->sizeHint().height()};
}

void PDFThumbnail::changeEvent(QEvent* event) {
    if (event) QWidget::changeEvent(event);
    if (!event || event->type() == QEvent::PaletteChange) {
        QColor secondary = Appearance::foreground(this, ForegroundLevel::secondary);
        secondary.setAlphaF(secondary.alphaF() * 0.7f);
        QPalette palette = number_->palette();
        palette.setColor(QPalette::WindowText, secondary);
        number_->setPalette(palette);
    }
}

void PDFThumbnail::renderInBackground(double scale) {
    if (pendingScale_ == scale || !document_) return;
    pendingScale_ = scale;
    QPointer<PDFThumbnail> self(this);
    ThreadPool::shared().post([self, document = document_, index = int(pageNumber_ - 1), size = thumbnailSize_, scale] {
        const auto thumbnail = pageThumbnail(*document, index, size, scale);
        QImage image = thumbnail ? thumbnail->image : QImage();
        // The application may have gone meanwhile, at the end of the process.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application) return;
        QMetaObject::invokeMethod(
            application,
            [self, image = std::move(image), scale] {
                if (!self || self->pendingScale_ != scale) return;
                self->pendingScale_ = 0;
                // Drawn in the meantime for its image (or at another scale): keep that.
                if (self->renderedScale_ == self->renderScale()) return;
                self->renderedScale_ = scale;
                self->image_ = image;
                self->framed_ = {};
                self->update();
            },
            Qt::QueuedConnection);
    });
}

namespace {

// The thumbnail framed as painted: its two soft shadows, then the page image clipped to rounded
// corners, or the page's white frame for no image.
QImage framedThumbnail(QSize pixels, double ratio, const QRectF& frame, const QImage* page) {
    QImage framed(pixels, QImage::Format_ARGB32_Premultiplied);
    framed.setDevicePixelRatio(ratio);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Two soft shadows: black at 5 % (radius 2, 1 down) and at 8 % (radius 8, 2 down).
    painter.setPen(Qt::NoPen);
    const struct { double opacity, radius, offset; } shadows[] = {{0.05, 2, 1}, {0.08, 8, 2}};
    for (const auto& shadow : shadows) {
        const int steps = 4;
        for (int step = steps; step >= 1; --step) {
            const double spread = shadow.radius * step / steps;
            painter.setBrush(QColor(0, 0, 0, int(std::lround(255 * shadow.opacity / steps))));
            const QRectF blurred = frame.translated(0, shadow.offset).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2);
            painter.drawRoundedRect(blurred, pdf_views::thumbnailCornerRadius + spread / 2, pdf_views::thumbnailCornerRadius + spread / 2);
        }
    }
    QPainterPath clip;
    clip.addRoundedRect(frame, pdf_views::thumbnailCornerRadius, pdf_views::thumbnailCornerRadius);
    painter.setClipPath(clip);
    if (page) {
        painter.drawImage(frame, *page);
    } else {
        painter.fillRect(frame, Qt::white);
    }
    painter.end();
    return framed;
}

// The white frames shown while pages are rendered, kept by their geometry: the pages of a
// document mostly share one size, so that the thumbnails of a strip (and of the strips made after
// it) draw their frame once between them. Painted on the interface thread only.
const QImage& placeholderFrame(QSize pixels, double ratio, const QRectF& frame) {
    struct Entry {
        QSize pixels;
        double ratio;
        QRectF frame;
        QImage image;
    };
    static std::vector<Entry> frames;
    for (const Entry& entry : frames) {
        if (entry.pixels == pixels && entry.ratio == ratio && entry.frame == frame) return entry.image;
    }
    constexpr size_t kept = 8;
    if (frames.size() == kept) frames.erase(frames.begin());
    frames.push_back({pixels, ratio, frame, framedThumbnail(pixels, ratio, frame, nullptr)});
    return frames.back().image;
}

}  // namespace

void PDFThumbnail::paintEvent(QPaintEvent*) {
    // The page is rendered on a background thread; its white frame shows at once meanwhile.
    const bool rendered = renderedScale_ == renderScale();
    if (!rendered) renderInBackground(renderScale());
    const QSizeF size = rendered ? (image_.isNull() ? QSizeF() : QSizeF(image_.width(), image_.height()) / renderedScale_)
                                 : (document_ ? fittedThumbnailSize(*document_, int(pageNumber_ - 1), thumbnailSize_) : QSizeF());
    if (size.isEmpty()) return;
    // The framed thumbnail is drawn once per size and pixel scale and kept: repaints (scrolling,
    // the window's exposure) only copy it.
    const double ratio = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    const QRectF frame(QPointF((width() - size.width()) / 2, (thumbnailSize_.height() - size.height()) / 2), size);
    if (!rendered) {
        QPainter(this).drawImage(QPointF(0, 0), placeholderFrame(pixels, ratio, frame));
        return;
    }
    if (framed_.size() != pixels || framed_.devicePixelRatio() != ratio) framed_ = framedThumbnail(pixels, ratio, frame, &image_);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), framed_);
}

// --- PDFThumbnailScrollView

namespace {

// How far beyond the visible part of the row thumbnails are made ahead, in view widths.
constexpr int buildAheadViews = 1;

QFont pageNumberFont() { return font_style::font(FontStyle::monospaced, TextStyle::caption2); }

// The width of each page number in the font, measured once per number while the font stays the
// same: the row of a long document is laid out anew for each strip made of it, and measuring a
// text lays it out in full. Used on the interface thread only.
int pageNumberWidth(const QFont& font, int64_t page) {
    struct Widths {
        QFont font;
        std::vector<int> widths;
    };
    // Never destroyed: fonts are not to be released after the application.
    static Widths* cache = new Widths;
    const auto measure = [&] { return QFontMetrics(font).size(0, QString::number(page)).width(); };
    if (page < 0 || page > 1'000'000) return measure();
    if (cache->font != font) {
        cache->font = font;
        cache->widths.clear();
    }
    if (size_t(page) >= cache->widths.size()) cache->widths.resize(size_t(page) + 1, -1);
    int& width = cache->widths[size_t(page)];
    if (width < 0) width = measure();
    return width;
}

}  // namespace

PDFThumbnailScrollView::PDFThumbnailScrollView(Binding<std::shared_ptr<const PdfFile>> pdfDocument, PageSelection pages,
                                               QSizeF thumbnailSize, double gutter, QWidget* parent)
    : QScrollArea(parent), document_(std::move(pdfDocument)), pages_(std::move(pages)), thumbnailSize_(thumbnailSize), gutter_(gutter) {
    setObjectName(QStringLiteral("pdfThumbnails"));
    setAccessibleName(QStringLiteral("Pages"));
    // A strip of pages that the arrow keys scroll: a list of page pictures to a screen reader.
    accessibility::setRole(this, QAccessible::List);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setFixedHeight(int(std::ceil(thumbnailSize_.height() + pdf_views::stripExtraHeight)));
    row_ = new QWidget;
    row_->setObjectName(QStringLiteral("pdfThumbnailRow"));
    row_->setAutoFillBackground(false);
    row_->installEventFilter(this);
    setWidget(row_);
    document_.onChange(this, [this] { refresh(); });
    refresh();
}

void PDFThumbnailScrollView::setPages(PageSelection pages) {
    if (pages == pages_) return;
    pages_ = std::move(pages);
    refresh();
}

std::vector<int64_t> PDFThumbnailScrollView::pageNumbers() const {
    std::vector<int64_t> numbers;
    numbers.reserve(slots_.size());
    for (const Slot& slot : slots_) numbers.push_back(slot.page);
    return numbers;
}

std::vector<PDFThumbnail*> PDFThumbnailScrollView::thumbnails() const {
    std::vector<PDFThumbnail*> made;
    for (const Slot& slot : slots_) {
        if (slot.thumbnail) made.push_back(slot.thumbnail);
    }
    return made;
}

void PDFThumbnailScrollView::refresh() {
    for (const Slot& slot : slots_) delete slot.thumbnail;
    slots_.clear();
    shownDocument_ = document_.get();
    QVariantList numbers;
    if (shownDocument_) {
        // A slot is as wide as its thumbnail's size hint: the fitted page, or its number when wider.
        const QFont numberFont = pageNumberFont();
        for (const int64_t page : image_layout_rendering::thumbnailPageNumbers(shownDocument_->pageCount(), pages_)) {
            const QSizeF fitted = fittedThumbnailSize(*shownDocument_, int(page - 1), thumbnailSize_);
            const int numberWidth = pageNumberWidth(numberFont, page);
            slots_.push_back({page, std::max(int(std::ceil(fitted.width())), numberWidth)});
            numbers.append(qlonglong(page));
        }
    }
    // Thumbnails keep their size: the row is at least as wide as its slots, so that a long one
    // scrolls, and fills the view, so that a short one stands centred.
    const int height = int(std::ceil(thumbnailSize_.height())) + pdf_views::pageNumberSpacing +
                       QFontMetrics(pageNumberFont()).height() + int(pdf_views::stripBottomPadding);
    row_->setMinimumSize(slots_.empty() ? 0 : contentWidth(), slots_.empty() ? 0 : height);
    setProperty("knValue", numbers);
    layoutRow();
}

int PDFThumbnailScrollView::contentWidth() const {
    const int gutter = int(gutter_);
    int width = 2 * gutter + gutter * std::max(0, int(slots_.size()) - 1);
    for (const Slot& slot : slots_) width += slot.width;
    return width;
}

void PDFThumbnailScrollView::layoutRow(bool makeAhead) {
    if (slots_.empty()) return;
    const int gutter = int(gutter_);
    const int visibleLeft = -row_->x();
    const int visibleWidth = viewport()->width();
    const int nearLeft = visibleLeft - buildAheadViews * visibleWidth;
    const int nearRight = visibleLeft + (1 + buildAheadViews) * visibleWidth;
    const int content = contentWidth();
    // A row that fits the view shows all its thumbnails, wherever a stale width puts them now.
    const bool fits = content <= visibleWidth;
    bool ahead = false;
    int x = gutter + std::max(0, (row_->width() - content) / 2);
    for (Slot& slot : slots_) {
        // A hidden strip has no settled width yet: its thumbnails are made when it is shown.
        const bool near = isVisible() && x + slot.width >= nearLeft && x <= nearRight;
        // Those out of sight are made after the turn that shows the visible ones, so that the
        // strip (and the reading that filled it) is drawn without waiting for them.
        const bool seen = fits || (x + slot.width >= visibleLeft && x <= visibleLeft + visibleWidth);
        if (!slot.thumbnail && near) {
            if (seen || makeAhead) {
                slot.thumbnail = new PDFThumbnail(shownDocument_, slot.page, thumbnailSize_, row_);
                slot.thumbnail->show();
            } else {
                ahead = true;
            }
        }
        if (slot.thumbnail) slot.thumbnail->setGeometry(x, 0, slot.width, slot.thumbnail->sizeHint().height());
        x += slot.width + gutter;
    }
    if (!ahead || aheadWaiting_) return;
    aheadWaiting_ = true;
    QPointer<PDFThumbnailScrollView> self(this);
    later(this, [self] {
        if (!self) return;
        self->aheadWaiting_ = false;
        self->layoutRow(true);
    });
}

void PDFThumbnailScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutRow();
}

void PDFThumbnailScrollView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    layoutRow();
}

void PDFThumbnailScrollView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    layoutRow();
}

bool PDFThumbnailScrollView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == row_ && event->type() == QEvent::Resize) layoutRow();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace kn::ui

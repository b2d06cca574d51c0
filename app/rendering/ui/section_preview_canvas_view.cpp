#include "app/rendering/ui/section_preview_canvas_view.hpp"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/controls/accessibility.hpp"
#include "app/controls/resize_handle.hpp"
#include "app/rendering/section_preview_canvas.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "platform/native/graphics/raster_surface.hpp"
#include "platform/native/settings/user_defaults.hpp"

namespace kn::rendering_ui {

namespace canvas = section_preview_canvas;

namespace {

// The padding of the canvas inside the backdrop (left, right and top).
constexpr double previewCanvasPadding = 14;

std::optional<double> storedPreviewPageHeight() {
    auto& defaults = UserDefaults::standard();
    if (!defaults.hasValue(canvas::pageHeightDefaultsKey)) return std::nullopt;
    return defaults.doubleValue(canvas::pageHeightDefaultsKey);
}

double mixPreview(double from, double to, double t) { return from + (to - from) * t; }

// Share of pixels of a white-backed page that are not white.
double previewInkShare(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0) return 0;
    int64_t inked = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t rowInked = 0;  // a row's count in 32 bits: its loop runs twice as many lanes at once
        for (int x = 0; x < width; ++x) rowInked += (row[x] & 0xffffffu) != 0xffffffu;
        inked += rowInked;
    }
    return double(inked) / (double(width) * double(height));
}

// The backdrop: the window colour under a black tint. Over an opaque window colour the two make
// one colour, filled once instead of a fill and a blend over it.
void fillBackdrop(QPainter& painter, const QRect& area, QColor window, bool dark) {
    const int tint = dark ? 64 : 15;
    if (window.alpha() < 255) {
        painter.fillRect(area, window);
        painter.fillRect(area, QColor(0, 0, 0, tint));
        return;
    }
    const auto under = [tint](int channel) { return (channel * (255 - tint) + 127) / 255; };
    painter.fillRect(area, QColor(under(window.red()), under(window.green()), under(window.blue())));
}

// Draws part of an image as QPainter::drawImage does, keeping the blending on this thread: the
// raster engine hands the spans of an image it blends through them (a scaled or smoothed one) to
// the GUI thread pool in pieces once they reach 96, and for the pages and shadows of the stack the
// pool's wake-ups cost more than the blending.
// - An image whose pixels land one for one on whole device pixels needs no smoothing: without it
//   the engine blends it directly.
// - A scaled one is drawn in bands of device rows, each clipped to its rows, too few rows for the
//   pool. Only on a device scale of a power of two (1×, 2×), where the engine places the bands'
//   edges and samples the image within them exactly as for the whole image (at 1.5×, its rounding
//   within a band can differ), and only where each clip edge lands on a whole row exactly; else
//   the image is drawn whole.
void drawImageOnThisThread(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || target.isEmpty() || source.isEmpty()) {
        painter.drawImage(target, image, source);
        return;
    }
    const QRectF mapped = device.mapRect(target);
    const auto whole = [](double value) { return value == std::round(value); };
    // The image's pixels on the device as the engine places them: the target's transform, the
    // stretch of the source onto the target, the source's origin.
    QTransform pixels = device;
    pixels.translate(target.x(), target.y());
    if (target.size() != source.size()) pixels.scale(target.width() / source.width(), target.height() / source.height());
    pixels.translate(-source.x(), -source.y());
    if (pixels.m11() == 1 && pixels.m22() == 1 && whole(pixels.dx()) && whole(pixels.dy()) && whole(source.left()) &&
        whole(source.top()) && whole(source.width()) && whole(source.height())) {
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, image, source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        return;
    }
    // A row of an antialiased edge holds up to three spans.
    constexpr int bandRows = 30;
    const int first = int(std::floor(mapped.top()));
    const int last = int(std::ceil(mapped.bottom()));
    const auto powerOfTwo = [](double scale) {
        int exponent = 0;
        return scale > 0 && std::frexp(scale, &exponent) == 0.5;
    };
    if (last - first <= bandRows || !powerOfTwo(device.m11()) || !powerOfTwo(device.m22())) {
        painter.drawImage(target, image, source);
        return;
    }
    const QTransform back = device.inverted();
    const QRectF columns = back.mapRect(QRectF(std::floor(mapped.left()) - 1, mapped.top(),
                                               std::ceil(mapped.right()) - std::floor(mapped.left()) + 2, 1));
    std::vector<QRectF> bands;
    for (int row = first; row < last; row += bandRows) {
        const int end = std::min(row + bandRows, last);
        const double top = (row - device.dy()) / device.m22();
        const QRectF band(columns.left(), top, columns.width(), (end - device.dy()) / device.m22() - top);
        if (band.top() * device.m22() + device.dy() != row || band.bottom() * device.m22() + device.dy() != end) {
            painter.drawImage(target, image, source);
            return;
        }
        bands.push_back(band);
    }
    for (const QRectF& band : bands) {
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        painter.drawImage(target, image, source);
        painter.restore();
    }
}

void drawDown(cairo_surface_t* surface, double scale, const std::function<void(Canvas&)>& draw) {
    cairo_t* context = cairo_create(surface);
    {
        Canvas canvas(context, AffineTransform{scale, 0, 0, scale, 0, 0});
        draw(canvas);
    }
    cairo_destroy(context);
}

// A soft shadow of a rounded rectangle: rings of falling alpha out to the radius, drawn once per
// size and colour into an image that later paints only compose. Under an opaque sheet
// (`coveredBySheet`) the middle of the shadow never shows: only the band along its edges is drawn.
void paintPreviewShadow(QPainter& painter, const QRectF& rect, double radius, QPointF offset, QColor colour,
                        bool coveredBySheet = false) {
    constexpr int rings = 5;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSizeF outer = rect.size() + QSizeF(2 * radius, 2 * radius);
    using Key = std::tuple<int, int, int, int, QRgb>;
    static std::map<Key, QImage> kept;
    const Key key{int(std::round(outer.width() * 4)), int(std::round(outer.height() * 4)), int(std::round(radius * 4)),
                  int(std::round(ratio * 4)), colour.rgba()};
    auto found = kept.find(key);
    if (found == kept.end()) {
        if (kept.size() > 64) kept.clear();
        QImage image((outer * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter rings_(&image);
        rings_.setRenderHint(QPainter::Antialiasing);
        rings_.setPen(Qt::NoPen);
        QColor ring = colour;
        ring.setAlphaF(colour.alphaF() / rings);
        rings_.setBrush(ring);
        const QRectF shape(QPointF(radius, radius), rect.size());
        for (int step = 1; step <= rings; ++step) {
            const double grow = radius * step / rings - radius / 2;
            const double corner = canvas::cornerRadius + std::max(0.0, grow);
            rings_.drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), corner, corner);
        }
        rings_.end();
        found = kept.emplace(key, std::move(image)).first;
    }
    const QRectF target(rect.topLeft() + offset - QPointF(radius, radius), outer);
    const QImage& image = found->second;
    // The sheet hides everything further in than the shadow's reach, its offset and its corners;
    // the band is whole pixels of the image wide, so that its pieces meet where one image would.
    const int band = int(std::ceil((radius + canvas::cornerRadius + std::abs(offset.x()) + std::abs(offset.y())) *
                                   ratio - 1e-9));
    if (!coveredBySheet || image.width() <= 2 * band || image.height() <= 2 * band) {
        drawImageOnThisThread(painter, target, image, QRectF(image.rect()));
        return;
    }
    const double toTarget = target.width() / image.width();
    const auto piece = [&](int x, int y, int width, int height) {
        const QRect source(x, y, width, height);
        drawImageOnThisThread(painter,
                              QRectF(target.left() + x * toTarget, target.top() + y * toTarget, width * toTarget,
                                     height * toTarget),
                              image, source);
    };
    const int width = image.width();
    const int height = image.height();
    piece(0, 0, width, band);
    piece(0, height - band, width, band);
    piece(0, band, band, height - 2 * band);
    piece(width - band, band, band, height - 2 * band);
}

// What cutting the rounded corners takes from a page image of one size: the page's outside
// filled as the cut fills it, its coverage the alpha of images in device pixels, kept for the
// squares at the corners that hold all of it (the whole page should anything lie outside them).
struct PageCornerMask {
    struct Piece {
        QPoint at;
        QImage coverage;
    };
    std::vector<Piece> pieces;
};

const PageCornerMask& pageCornerMask(QSize pixels, QSizeF pointSize, double pixelRatio) {
    using Key = std::tuple<int, int, double, double, double>;
    static std::map<Key, PageCornerMask> kept;
    const Key key{pixels.width(), pixels.height(), pointSize.width(), pointSize.height(), pixelRatio};
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    if (kept.size() > 8) kept.clear();
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(pixelRatio);
    coverage.fill(Qt::transparent);
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), pointSize));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), pointSize), canvas::cornerRadius, canvas::cornerRadius);
    QPainter fill(&coverage);
    fill.setRenderHint(QPainter::Antialiasing);
    fill.fillPath(outside.subtracted(shape), Qt::black);
    fill.end();
    coverage.setDevicePixelRatio(1);
    const int side = int(std::ceil((canvas::cornerRadius + 1) * pixelRatio)) + 1;
    const int right = pixels.width() - side;
    const int bottom = pixels.height() - side;
    std::vector<QRect> squares;
    if (right >= side && bottom >= side) {
        squares = {QRect(0, 0, side, side), QRect(right, 0, side, side), QRect(0, bottom, side, side),
                   QRect(right, bottom, side, side)};
    }
    for (int y = 0; y < pixels.height() && !squares.empty(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        const bool cornerRow = y < side || y >= bottom;
        for (int x = cornerRow ? side : 0; x < (cornerRow ? right : pixels.width()); ++x) {
            if (qAlpha(row[x]) != 0) {
                squares.clear();
                break;
            }
        }
    }
    PageCornerMask mask;
    if (squares.empty()) {
        mask.pieces.push_back({QPoint(0, 0), std::move(coverage)});  // corners that meet, or more
    } else {
        for (const QRect& square : squares) mask.pieces.push_back({square.topLeft(), coverage.copy(square)});
    }
    return kept.emplace(key, std::move(mask)).first->second;
}

// Cuts the rounded corners out of a page image; only the pixels outside the rounded shape are
// touched, each as filling the page's outside would touch it.
void cutPageCorners(QImage& image, QSizeF pointSize) {
    const double pixelRatio = image.devicePixelRatio();
    const PageCornerMask& mask = pageCornerMask(image.size(), pointSize, pixelRatio);
    image.setDevicePixelRatio(1);
    QPainter corners(&image);
    corners.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    for (const PageCornerMask::Piece& piece : mask.pieces) corners.drawImage(piece.at, piece.coverage);
    corners.end();
    image.setDevicePixelRatio(pixelRatio);
}

// The white page of a preview with nothing to draw: one image a size, shared by every canvas, so
// that an editor opening before its first render maps and fills no page buffer.
const QImage& blankPageImage(QSize pixels, QSizeF pointSize, double pixelRatio) {
    using Key = std::tuple<int, int, int>;
    static std::map<Key, QImage> kept;
    const Key key{pixels.width(), pixels.height(), int(std::round(pixelRatio * 64))};
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    if (kept.size() > 8) kept.clear();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    cutPageCorners(image, pointSize);
    return kept.emplace(key, std::move(image)).first->second;
}

}  // namespace

void drawPageDown(RasterSurface& surface, const std::function<void(Canvas&)>& draw) {
    drawDown(surface.cairoSurface(), surface.scale(), draw);
}

namespace preview_projection {

QTransform turnedAboutLeadingEdge(const QRectF& page, double degrees, double perspective) {
    if (degrees == 0 || page.isEmpty()) return {};
    const double angle = degrees * M_PI / 180;
    const double eye = std::max(page.width(), page.height()) / std::max(perspective, 1e-6);
    const double middle = page.center().y();
    auto project = [&](QPointF point) {
        const double along = point.x() - page.left();
        const double depth = -along * std::sin(angle);  // towards the eye for a negative turn
        const double factor = eye / std::max(eye - depth, 1e-6);
        return QPointF(page.left() + along * std::cos(angle) * factor, middle + (point.y() - middle) * factor);
    };
    const QPolygonF from{page.topLeft(), page.topRight(), page.bottomRight(), page.bottomLeft()};
    QPolygonF to;
    for (const QPointF& corner : from) to << project(corner);
    QTransform transform;
    QTransform::quadToQuad(from, to, transform);
    return transform;
}

}  // namespace preview_projection

SectionPreviewCanvasView::SectionPreviewCanvasView(double paddingBottom, QWidget* parent)
    : QWidget(parent),
      paddingBottom_(paddingBottom),
      previewHeight_(canvas::initialPreviewHeight(storedPreviewPageHeight())) {
    setObjectName(QStringLiteral("sectionPreviewCanvas"));
    setAccessibleName(tr("Section Preview"));
    ui::accessibility::setRole(this, QAccessible::Canvas);
    setToolTip(tr("Click to peek at the second page"));
    // Read by what it shows and what its key does (the tool tip speaks of the mouse).
    setAccessibleDescription(tr("The section's pages as the proof prints them. Space shows the second page."));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    handle_ = new ui::ResizeHandle(
        previewHeight_.binding(), canvas::minPageHeight, canvas::maxPageHeight,
        [this] { UserDefaults::standard().setDouble(canvas::pageHeightDefaultsKey, previewHeight_.get()); },
        handleExtraTapArea, this);
    handle_->setObjectName(QStringLiteral("previewResizeHandle"));
    handle_->setAccessibleName(tr("Preview Height"));
    connect(&previewHeight_, &ui::Observable::changed, this, [this] {
        updateGeometry();
        placeHandle();
        publishValue();
        update();
    });
    peekAnimation_.setStartValue(0.0);
    peekAnimation_.setEndValue(1.0);
    peekAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&peekAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        peekProgress_ = value.toDouble();
        update();
    });
    publishValue();
}

SectionPreviewCanvasView::~SectionPreviewCanvasView() = default;

void SectionPreviewCanvasView::setPageSource(PreviewPageSource source) {
    const bool newPages = source.renderID != source_.renderID;
    source_ = std::move(source);
    if (newPages) {
        for (auto& [key, page] : cache_) {
            if (!page.image.isNull()) spare_.push_back(std::move(page.image));
        }
        cache_.clear();
    }
    if (!canvas::canPeek(source_.pageCount)) setPeek(false);
    updateGeometry();
    publishValue();
    update();
}

void SectionPreviewCanvasView::setRenderCount(int renders) {
    renders_ = renders;
    publishValue();
}

void SectionPreviewCanvasView::togglePeek() {
    if (canvas::canPeek(source_.pageCount)) setPeek(!peek_);
}

void SectionPreviewCanvasView::setPeek(bool peek) {
    if (peek == peek_) return;
    const bool wasPeeking = peek_;
    peek_ = peek;
    peekAnimation_.stop();
    const int duration = ui::Animations::duration(wasPeeking ? 600 : 400);
    if (duration <= 0) {
        peekProgress_ = peek ? 1 : 0;
    } else {
        peekAnimation_.setDuration(duration);
        peekAnimation_.setStartValue(peekProgress_);
        peekAnimation_.setEndValue(peek ? 1.0 : 0.0);
        peekAnimation_.start();
    }
    publishValue();
    update();
}

double SectionPreviewCanvasView::pageAspectRatio() const {
    const Size size = source_.pageSize;
    return size.width > 0 && size.height > 0 && std::isfinite(size.width / size.height) ? size.width / size.height : 1;
}

QRectF SectionPreviewCanvasView::pageRect() const {
    const double contentWidth = std::max(0.0, width() - 2 * previewCanvasPadding);
    canvas::FittedAspectRatio fitted{pageAspectRatio(), canvas::minPageHeight,
                                     std::min(previewHeight_.get(), canvas::maxPageHeight)};
    const canvas::Size area = fitted.sizeThatFits(contentWidth);
    const canvas::Rect placed = fitted.placeChild({previewCanvasPadding, previewCanvasPadding, contentWidth, area.height});
    return {placed.x, placed.y, placed.width, placed.height};
}

int SectionPreviewCanvasView::heightForWidth(int width) const {
    canvas::FittedAspectRatio fitted{pageAspectRatio(), canvas::minPageHeight,
                                     std::min(previewHeight_.get(), canvas::maxPageHeight)};
    const double area = fitted.sizeThatFits(std::max(0.0, width - 2 * previewCanvasPadding)).height;
    return int(std::ceil(previewCanvasPadding + area + paddingBottom_));
}

QSize SectionPreviewCanvasView::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

void SectionPreviewCanvasView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeHandle();
    if (height() != heightForWidth(width())) updateGeometry();
}

void SectionPreviewCanvasView::placeHandle() {
    const QSize hint = handle_->sizeHint();
    const double stripTop = height() - paddingBottom_;
    handle_->setGeometry(int(std::round((width() - hint.width()) / 2.0)),
                         int(std::round(stripTop + (paddingBottom_ - 1 - hint.height()) / 2.0)), hint.width(),
                         hint.height());
}

const QImage& SectionPreviewCanvasView::pageImage(int index, QSizeF pointSize, double pixelRatio, double fromX) {
    const QSize pixels(int(std::ceil(pointSize.width() * pixelRatio - 1e-9)),
                       int(std::ceil(pointSize.height() * pixelRatio - 1e-9)));
    const auto key = std::make_tuple(source_.renderID, index, pixels.width(), pixels.height());
    if (!source_.draw && pixels.width() > 0 && pixels.height() > 0 && pixels.width() <= 32767 &&
        pixels.height() <= 32767 && double(pixels.width()) * pixels.height() <= double(1 << 28)) {
        // Nothing to draw: the white page every canvas shares.
        if (index == 0) ink_ = 0;
        return blankPageImage(pixels, pointSize, pixelRatio);
    }
    // Whole device pixels and one more on the leading side, for the smoothing of a scaled sheet.
    fromX = std::max(0.0, std::floor(fromX * pixelRatio - 1) / pixelRatio);
    if (auto found = cache_.find(key); found != cache_.end()) {
        if (found->second.drawnFrom <= fromX) return found->second.image;
        // More of the sheet shows now: drawn again, whole, into the same pixels.
        if (!found->second.image.isNull()) spare_.push_back(std::move(found->second.image));
        cache_.erase(found);
        fromX = 0;
    }
    // Only one size of a render is kept: a new size replaces the images of the old one.
    std::erase_if(cache_, [&](const auto& entry) {
        return std::get<2>(entry.first) != pixels.width() || std::get<3>(entry.first) != pixels.height();
    });
    std::erase_if(spare_, [&](const QImage& image) { return image.size() != pixels; });
    QImage image;
    if (!spare_.empty()) {
        image = std::move(spare_.back());
        spare_.pop_back();
    } else if (pixels.width() > 0 && pixels.height() > 0 && pixels.width() <= 32767 && pixels.height() <= 32767 &&
               double(pixels.width()) * pixels.height() <= double(1 << 28)) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    if (image.isNull()) return cache_.emplace(key, PageImage{}).first->second.image;  // the sheet stays empty
    image.setDevicePixelRatio(pixelRatio);
    const int firstColumn = std::clamp(int(std::floor(fromX * pixelRatio)), 0, image.width());
    // Cairo's ARGB32 and Qt's premultiplied ARGB32 share their layout: the page is drawn in place.
    cairo_surface_t* target = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                                                  image.height(), int(image.bytesPerLine()));
    bool drawn = cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        // White on this thread, and only where the page is drawn: QImage::fill hands large images
        // to the GUI thread pool, whose wake-ups cost more than the fill.
        cairo_t* white = cairo_create(target);
        cairo_set_operator(white, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(white, 1, 1, 1);
        cairo_rectangle(white, firstColumn, 0, image.width() - firstColumn, image.height());
        cairo_fill(white);
        cairo_destroy(white);
        try {
            drawDown(target, pixelRatio, [&](Canvas& canvas) {
                if (fromX > 0) canvas.clipToRect(Rect{Point{fromX, 0}, Size{pointSize.width() - fromX, pointSize.height()}});
                if (source_.draw) source_.draw(size_t(index), canvas, {pointSize.width(), pointSize.height()});
            });
            cairo_surface_flush(target);
        } catch (const std::exception&) {
            drawn = false;
        }
    }
    cairo_surface_destroy(target);
    if (!drawn) return cache_.emplace(key, PageImage{}).first->second.image;
    if (index == 0) ink_ = previewInkShare(image);
    cutPageCorners(image, pointSize);
    return cache_.emplace(key, PageImage{std::move(image), fromX}).first->second.image;
}

void SectionPreviewCanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const bool dark = ui::Appearance::colorScheme(this) == ui::ColorScheme::dark;

    // The backdrop: a tinted fill over the window colour, the rule along the strip's bottom.
    fillBackdrop(painter, rect(), palette().color(QPalette::Window), dark);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), dark ? QColor(255, 255, 255, 204) : QColor(0, 0, 0, 77));

    // On whole device pixels, so that the front sheet at rest shows its image pixel for pixel.
    const double ratio = devicePixelRatioF();
    const QRectF fitted = pageRect();
    const auto snap = [ratio](double value) { return std::round(value * ratio) / ratio; };
    const QRectF page(QPointF(snap(fitted.left()), snap(fitted.top())), QPointF(snap(fitted.right()), snap(fitted.bottom())));
    if (page.isEmpty()) return;
    const int count = std::max(1, source_.pageCount);
    const auto rest = canvas::stackSheets(count, dark, false);
    const auto peeking = canvas::stackSheets(count, dark, true);
    const double shift = mixPreview(canvas::stackShift(source_.pageCount, false), canvas::stackShift(source_.pageCount, true),
                             peekProgress_);
    painter.translate(shift, 0);
    for (size_t at = 0; at < rest.size(); ++at) {
        const canvas::StackSheet& from = rest[at];
        const canvas::StackSheet& to = at < peeking.size() ? peeking[at] : from;
        const double opacity = mixPreview(from.opacity, to.opacity, peekProgress_);
        if (opacity <= 0) continue;
        const double scale = mixPreview(from.scale, to.scale, peekProgress_);
        const double offset = mixPreview(from.offset, to.offset, peekProgress_);
        const double turn = mixPreview(from.turn, to.turn, peekProgress_);
        const double visibleWidth = mixPreview(from.edgeOnly ? canvas::sheetStep : page.width(),
                                        to.edgeOnly ? canvas::sheetStep : page.width(), peekProgress_);

        painter.save();
        painter.setOpacity(opacity);
        painter.translate(offset, 0);
        // Scaled about the middle of the trailing edge; only the trailing part of back sheets shows.
        QTransform scaled;
        scaled.translate(page.right(), page.center().y());
        scaled.scale(scale, scale);
        scaled.translate(-page.right(), -page.center().y());
        const QRectF sheet = scaled.mapRect(page);
        const QRectF visible(sheet.right() - std::min(visibleWidth, sheet.width()), sheet.top(),
                             std::min(visibleWidth, sheet.width()), sheet.height());
        // Only the visible trailing part of a back sheet is drawn.
        const double shown = visible.width() / sheet.width();
        const QImage& image = pageImage(from.index, page.size(), devicePixelRatioF(), page.width() * (1 - shown));
        if (turn == 0) {
            paintPreviewShadow(painter, visible, 10, {0, 4}, QColor(0, 0, 0, dark ? 204 : 51),
                               opacity >= 1 && !image.isNull());
        }
        if (from.index == 0 && peekProgress_ > 0) {
            // The shadow of the turned page along its leading edge.
            paintPreviewShadow(painter, QRectF(sheet.left(), sheet.top(), 5, sheet.height()), 4, {0, 0},
                            QColor(0, 0, 0, int(255 * 0.15 * peekProgress_)));
        }
        painter.setWorldTransform(preview_projection::turnedAboutLeadingEdge(sheet, turn, canvas::peekPerspective),
                                  true);
        if (!image.isNull()) {
            const double sourceWidth = image.width() * shown;
            drawImageOnThisThread(painter, visible, image,
                                  QRectF(image.width() - sourceWidth, 0, sourceWidth, image.height()));
        }
        if (from.index == 0 && peekProgress_ > 0) {
            QLinearGradient shade(sheet.topLeft(), sheet.topRight());
            shade.setColorAt(0, QColor(0, 0, 0, int(255 * 0.10 * peekProgress_)));
            shade.setColorAt(1, QColor(0, 0, 0, int(255 * 0.01 * peekProgress_)));
            QPainterPath shape;
            shape.addRoundedRect(sheet, canvas::cornerRadius, canvas::cornerRadius);
            painter.fillPath(shape, shade);
        }
        painter.restore();
    }
    publishValue();
}

void SectionPreviewCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < height() - paddingBottom_) togglePeek();
    QWidget::mouseReleaseEvent(event);
}

void SectionPreviewCanvasView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        togglePeek();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SectionPreviewCanvasView::publishValue() {
    QVariantMap value{
        {QStringLiteral("pageSize"), QVariantList{source_.pageSize.width, source_.pageSize.height}},
        {QStringLiteral("pageCount"), std::max(1, source_.pageCount)},
        {QStringLiteral("pageHeight"), previewHeight_.get()},
        {QStringLiteral("peek"), peek_},
        {QStringLiteral("renders"), renders_},
        {QStringLiteral("ink"), ink_},
    };
    setProperty("knValue", value);
}

}  // namespace kn::rendering_ui

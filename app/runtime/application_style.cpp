/*
 * Paints tall vertical scroll bar grooves from a small cache of images and leaves the rest to the
 * base style. drawComplexControl() decides whether a bar qualifies, groove() finds or renders its
 * image, and the strips go down before the base style paints the remaining parts over them. The
 * cache changes inside const paint calls.
 */
#include "app/runtime/application_style.hpp"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kn::ui {

namespace {

// From this many rows on, the raster engine hands a fill to its thread pool.
constexpr int kRowsHandedOn = 96;

// The tolerance absorbs rounding in computed offsets: 12.0000000001 counts as whole, 12.5 does
// not.
bool isWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-9; }

// Whether the painter puts a logical pixel on exactly one device pixel.
bool drawsWholePixels(const QPainter& painter) {
    // A scale or rotation has a type above TxTranslate. The kept image has one pixel for each
    // logical pixel, so it would be resampled there and no longer match a groove drawn directly.
    const QTransform transform = painter.deviceTransform();
    return transform.type() <= QTransform::TxTranslate && isWhole(transform.dx()) && isWhole(transform.dy());
}

// Reads the rows as QRgb, so the image must have a 32-bit format, as the one from groove() has.
// One pixel below alpha 255 is enough to fail.
bool isOpaqueThrough(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) return false;
        }
    }
    return true;
}

}  // namespace

ApplicationStyle::ApplicationStyle(QStyle* base) : QProxyStyle(base) {}

const QImage& ApplicationStyle::groove(const QStyleOptionSlider& bar, const QWidget* widget) const {
    for (const Kept& kept : kept_) {
        // The position is not compared, because the image is drawn from its own origin: a bar that
        // only moves finds its image again.
        if (kept.size == bar.rect.size() && kept.orientation == int(bar.orientation) && kept.state == int(bar.state) &&
            kept.active == int(bar.activeSubControls) && kept.palette == bar.palette) {
            return kept.image;
        }
    }
    // The slots are reused in turn, so a ninth look replaces the first. The returned reference is
    // good only until its slot is overwritten.
    Kept& kept = kept_[next_];
    next_ = (next_ + 1) % int(std::size(kept_));
    // The look is stored with a null image first. If the groove proves not opaque, that entry
    // stays and later paints fall back without rendering it again to find out.
    kept = {bar.rect.size(), int(bar.orientation), int(bar.state), int(bar.activeSubControls), bar.palette, {}};
    QImage image(bar.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read and the image is
        // moved.
        QPainter painter(&image);
        QStyleOptionSlider only = bar;
        only.rect = image.rect();
        only.subControls = SC_ScrollBarGroove;
        // Names the base class, so the call does not come back to the override below.
        QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &painter, widget);
    }
    if (isOpaqueThrough(image)) kept.image = std::move(image);
    return kept.image;
}

void ApplicationStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                          const QWidget* widget) const {
    const auto* bar = control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    // Only a standing groove is filled row by row: a lying one is a few rows of long spans.
    if (!bar || !painter || !(bar->subControls & SC_ScrollBarGroove) || bar->orientation != Qt::Vertical ||
        bar->rect.height() < kRowsHandedOn || !drawsWholePixels(*painter)) {
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    const QImage& image = groove(*bar, widget);
    if (image.isNull()) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    // In strips short enough for the raster engine to draw them on this thread.
    for (int top = 0; top < image.height(); top += kRowsHandedOn - 1) {
        const QRect strip(0, top, image.width(), std::min(kRowsHandedOn - 1, image.height() - top));
        painter->drawImage(bar->rect.topLeft() + strip.topLeft(), image, strip);
    }
    QStyleOptionSlider rest = *bar;
    // With the groove bit left in, the base style would fill the groove a second time, over the
    // strips.
    rest.subControls &= ~SC_ScrollBarGroove;
    if (rest.subControls) QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

QString platformStyleName() {
    QStyle* style = QApplication::style();
    // Looks under the proxy, so the answer is the same platform style before and after
    // installation.
    if (auto* proxy = qobject_cast<ApplicationStyle*>(style); proxy && proxy->baseStyle()) style = proxy->baseStyle();
    return style->name();
}

void installApplicationStyle() {
    // A second call changes nothing, so proxies do not pile up.
    if (qobject_cast<ApplicationStyle*>(QApplication::style())) return;
    // Makes a new base from the current style's name instead of wrapping the current object:
    // setStyle() can delete the style it replaces, while a proxy owns its base.
    QApplication::setStyle(new ApplicationStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace kn::ui

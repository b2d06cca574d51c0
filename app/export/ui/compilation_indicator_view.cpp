/*
 * Turns a font's availability into a painted symbol, a tool tip and, while compiling, a turning
 * gear. A new availability is reduced to state_, from which refresh() derives texts, visibility,
 * timer and angle. The timer moves the angle and asks for a repaint; paintEvent() draws from
 * state_ and angle_. Showing the widget runs refresh() again, because the gear's timer starts only
 * while the widget is visible.
 */
#include "app/export/ui/compilation_indicator_view.hpp"

#include <cmath>

#include <QPainter>
#include <QTimerEvent>
#include <QVariantMap>

#include "app/controls/icons.hpp"
#include "app/runtime/animations.hpp"

namespace kn {

namespace {

using IndicatorKind = CompilationIndicatorState::Kind;

// The symbol's size and colour by state: the gear and the triangle 10, the checkmark 8 (moved one
// to the left); secondary text for the gear and the checkmark, yellow for the warning.
struct IndicatorLook {
    int symbolSide;
    double offsetX;
    QColor color;
};

IndicatorLook lookOf(IndicatorKind kind, const QPalette& palette) {
    QColor secondary = palette.color(QPalette::WindowText);
    secondary.setAlphaF(0.7f);
    switch (kind) {
        case IndicatorKind::compiling: return {10, 0, secondary};
        case IndicatorKind::available: return {8, -1, secondary};
        case IndicatorKind::failed: return {10, 0, QColor(0xf5, 0xc2, 0x1b)};
        case IndicatorKind::none: break;
    }
    return {0, 0, {}};
}

const char* kindName(IndicatorKind kind) {
    switch (kind) {
        case IndicatorKind::none: return "none";
        case IndicatorKind::compiling: return "compiling";
        case IndicatorKind::available: return "available";
        case IndicatorKind::failed: return "failed";
    }
    return "none";
}

// 360 / 9 = 40 frames of 40 ms each, so a full turn takes about 1.6 s.
constexpr int gearFrameMilliseconds = 40;
constexpr double gearDegreesPerFrame = 9;

}  // namespace

FontCompilationIndicator::FontCompilationIndicator(std::optional<FontProjectStyleBinaryAvailability> availability,
                                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("compilationIndicator"));
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // setSizePolicy() takes a copy, so the flag has to be set before that call.
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setAvailability(std::move(availability));
}

void FontCompilationIndicator::setAvailability(std::optional<FontProjectStyleBinaryAvailability> availability) {
    state_ = compilationIndicatorState(availability);
    refresh();
}

void FontCompilationIndicator::refresh() {
    setToolTip(state_.tooltip ? QString::fromStdString(*state_.tooltip) : QString());
    setAccessibleName(toolTip());
    setProperty("knValue", QVariantMap{{QStringLiteral("state"), QString::fromLatin1(kindName(state_.kind))},
                                       {QStringLiteral("symbol"), QString::fromStdString(state_.symbol)}});
    // A widget without a parent would become a window of its own.
    if (parentWidget()) setVisible(state_.kind != IndicatorKind::none);
    // Under a hidden parent isVisible() stays false even after setVisible(true); the timer then
    // waits for the refresh() in showEvent().
    const bool turn = state_.kind == IndicatorKind::compiling && ui::Animations::enabled() && isVisible();
    // A running timer is left alone: starting it again would put off the next frame at every
    // refresh.
    if (turn && !timer_.isActive()) timer_.start(gearFrameMilliseconds, this);
    if (!turn) {
        timer_.stop();
        // Back to 0 so that the symbol that follows the gear stands upright.
        angle_ = 0;
    }
    update();
}

QSize FontCompilationIndicator::sizeHint() const { return {leadingPadding + side, side}; }

void FontCompilationIndicator::paintEvent(QPaintEvent*) {
    if (state_.kind == IndicatorKind::none) return;
    const IndicatorLook look = lookOf(state_.kind, palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The box's centre is (4 + 5.5, -0.25 + 5.5) = (9.5, 5.25); the checkmark's offset moves it to
    // x = 8.5.
    const QRectF box(leadingPadding, -0.25, side, side);
    const QPixmap pixmap = ui::Icons::pixmap(state_.symbol, look.color, look.symbolSide, devicePixelRatioF());
    const QPointF centre = box.center() + QPointF(look.offsetX, 0);
    painter.translate(centre);
    if (angle_ != 0) painter.rotate(angle_);
    // The target is centred on the origin, which translate() has put at the symbol's centre, so
    // the gear turns in place.
    painter.drawPixmap(QRectF(-look.symbolSide / 2.0, -look.symbolSide / 2.0, look.symbolSide, look.symbolSide), pixmap,
                       QRectF(pixmap.rect()));
}

void FontCompilationIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Wraps below 360: 351 + 9 gives 0.
    angle_ = std::fmod(angle_ + gearDegreesPerFrame, 360.0);
    update();
}

void FontCompilationIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void FontCompilationIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The angle is kept here; a refresh() while hidden sets it back to 0.
    timer_.stop();
}

}  // namespace kn

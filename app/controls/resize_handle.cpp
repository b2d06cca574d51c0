/*
 * Turns pointer drags on a small bar into writes to a bound height, and fades the bar between two
 * opacities as the pointer comes and goes. A press stores its position, moves become a drag once
 * they pass the threshold and then write proposed heights, and the release runs the end action.
 * The drag flag joins the two halves: while it is set, hover changes take effect at once instead
 * of fading. The opacity is state shared by the fade and the painting, so whatever changes it also
 * asks for a repaint.
 */
#include "app/controls/resize_handle.hpp"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "app/runtime/animations.hpp"

namespace kn::ui {

// The padding counts by its absolute value, so -6 and 6 both give a widget of 48 by 16 around the
// 36 by 4 bar.
ResizeHandle::ResizeHandle(Binding<double> height, double minHeight, double maxHeight, std::function<void()> dragEndAction,
                           double extraTapAreaPadding, QWidget* parent)
    : QWidget(parent),
      height_(std::move(height)),
      minHeight_(minHeight),
      maxHeight_(maxHeight),
      dragEndAction_(std::move(dragEndAction)),
      padding_(std::abs(extraTapAreaPadding)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
}

QSize ResizeHandle::sizeHint() const {
    return {int(std::ceil(barWidth + 2 * padding_)), int(std::ceil(barHeight + 2 * padding_))};
}

QRectF ResizeHandle::barRect() const {
    return {(width() - barWidth) / 2, (height() - barHeight) / 2, barWidth, barHeight};
}

std::optional<double> ResizeHandle::proposedHeight(double startHeight, double dy, double minHeight, double maxHeight) {
    // Only the distance is rounded, so a fractional start keeps its fraction: 100.5 moved by 7.6
    // gives 108.5. The limits themselves are allowed values.
    const double candidate = startHeight + std::round(dy);
    if (candidate < minHeight || candidate > maxHeight) return std::nullopt;
    return candidate;
}

void ResizeHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x8E, 0x8E, 0x93));
    const QRectF bar = barRect();
    painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
}

void ResizeHandle::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void ResizeHandle::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ResizeHandle::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    // opacity_ keeps the value the stopped fade had reached, so a reversed fade continues from
    // there without a jump.
    fade_.stop();
    // The fade does not animate during a drag.
    const int duration = dragging_ ? 0 : Animations::duration(int(350 / 1.7));
    if (duration == 0) {
        opacity_ = targetOpacity();
        update();
        return;
    }
    fade_.setStartValue(opacity_);
    fade_.setEndValue(targetOpacity());
    fade_.setDuration(duration);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    fade_.start();
}

void ResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->globalPosition();
    event->accept();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_) return QWidget::mouseMoveEvent(event);
    // Global positions keep the distance right even when the handle itself moves as the height
    // changes.
    const QPointF moved = event->globalPosition() - *pressedAt_;
    if (!dragging_) {
        if (std::hypot(moved.x(), moved.y()) < minimumDragDistance) return;
        dragging_ = true;
        // The height is read when the drag begins, not at the press, while the distance still
        // counts from the press: a first move of 12 down proposes 12 more at once.
        startHeight_ = height_.get();
    }
    if (auto proposed = proposedHeight(startHeight_, moved.y(), minHeight_, maxHeight_); proposed && *proposed != height_.get()) {
        height_.set(*proposed);
    }
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return QWidget::mouseReleaseEvent(event);
    pressedAt_.reset();
    if (!dragging_) return;
    // The action runs while isDragging() is still true. The flag falls before the hover check
    // below, so that leaving the bar can fade again.
    if (dragEndAction_) dragEndAction_();
    dragging_ = false;
    if (!rect().contains(event->position().toPoint())) setHovered(false);
}

}  // namespace kn::ui

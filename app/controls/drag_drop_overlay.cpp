#include "app/controls/drag_drop_overlay.hpp"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "app/controls/animations.hpp"
#include "app/controls/widget_bindings.hpp"

namespace kn::ui {

DragDropOverlay::DragDropOverlay(Binding<bool> isDraggedOver, QWidget* parent)
    : QWidget(parent), isDraggedOver_(std::move(isDraggedOver)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    fade_ = new QVariantAnimation(this);
    fade_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    raise();
    opacity_ = isDraggedOver_.get() ? tintOpacity : 0;
    refreshOn(this, isDraggedOver_, [this] { follow(); });
}

void DragDropOverlay::follow() {
    const double target = isDraggedOver_.get() ? tintOpacity : 0;
    fade_->stop();
    const int duration = Animations::duration(350);
    if (duration <= 0 || opacity_ == target) {
        opacity_ = target;
        update();
        return;
    }
    fade_->setDuration(duration);
    fade_->setStartValue(opacity_);
    fade_->setEndValue(target);
    fade_->start();
}

bool DragDropOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void DragDropOverlay::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter painter(this);
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(float(opacity_));
    painter.fillRect(rect(), tint);
}

}  // namespace kn::ui

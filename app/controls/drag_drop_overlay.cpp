/*
 * Paints a tint over the parent that fades with the binding. follow() only sets the target of the
 * animation; the callback of fade_ stores each step in opacity_ and requests a repaint, which
 * paintEvent() draws.
 */
#include "app/controls/drag_drop_overlay.hpp"

#include <QEvent>
#include <QPainter>

#include "app/runtime/animations.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

DragDropOverlay::DragDropOverlay(Binding<bool> isDraggedOver, QWidget* parent)
    : QWidget(parent), isDraggedOver_(std::move(isDraggedOver)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    raise();
    // Set before fade_ takes it as its start value, so an overlay created during a drag begins at
    // 0.1.
    opacity_ = isDraggedOver_.get() ? tintOpacity : 0;
    fade_ = new EasedValue(opacity_, defaultAnimationMilliseconds, [this](double opacity) {
        opacity_ = opacity;
        update();
    }, this);
    refreshOn(this, isDraggedOver_, [this] { follow(); });
}

void DragDropOverlay::follow() {
    fade_->animateTo(isDraggedOver_.get() ? tintOpacity : 0);
}

bool DragDropOverlay::eventFilter(QObject* watched, QEvent* event) {
    // A child added later would be stacked above the overlay, so that event raises it again too.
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

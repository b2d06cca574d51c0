/*
 * Reduces the events of a widget and the widgets inside it to one over or not over state, by an
 * event filter installed on each. Pointer events are decided by their position, leave events by
 * whether they reach the outer widget, and setOver drops repeats before the callback. Widgets
 * added later are watched from their ChildAdded event on.
 */
#include "app/export/ui/pointer_over.hpp"

#include <QChildEvent>
#include <QEvent>
#include <QMouseEvent>

namespace kn {

PointerOver::PointerOver(QWidget* widget, std::function<void(bool)> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)) {
    // Makes Qt send hover events, so moves arrive without mouse tracking.
    widget->setAttribute(Qt::WA_Hover);
    watch(widget);
}

void PointerOver::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) watch(child);
    }
}

void PointerOver::setOver(bool over) {
    if (over == over_) return;
    over_ = over;
    if (changed_) changed_(over);
}

bool PointerOver::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            if (widget && widget_) {
                const QPointF position = static_cast<QSinglePointEvent*>(event)->position();
                // A child at (10, 20) reporting (5, 5) gives (15, 25) in the outer widget. During
                // a drag the position can lie outside, which counts as not over.
                setOver(widget_->rect().contains(widget->mapTo(widget_, position.toPoint())));
            }
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            // Leaving a child may only mean entering another part of the widget.
            if (watched == widget_) setOver(false);
            break;
        case QEvent::ChildAdded:
            if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType()) watch(child);
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kn

#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>

namespace kn::test {

// The pointer enters the widget's centre, or leaves the widget.
inline void hover(QWidget* widget, bool inside) {
    const QPoint local = widget->rect().center();
    if (inside) {
        QEnterEvent enter(local, local, widget->mapToGlobal(local));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

}  // namespace kn::test

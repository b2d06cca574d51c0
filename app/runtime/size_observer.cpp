/*
 * Watches a view through an event filter and hands on its size when a resize brings one that
 * differs from the last reported, either to a callback or into a binding.
 */
#include "app/runtime/size_observer.hpp"

#include <QEvent>
#include <QResizeEvent>

namespace kn::ui {

SizeObserver::SizeObserver(QWidget* view, std::function<void(QSize)> fn) : QObject(view), fn_(std::move(fn)) {
    view->installEventFilter(this);
}

bool SizeObserver::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (!last_ || *last_ != size) {
            last_ = size;
            // last_ is stored first, so a callback that resizes the view again is compared with
            // this size.
            if (fn_) fn_(size);
        }
    }
    // The resize still goes on to the view itself.
    return false;
}

SizeObserver* onSizeChange(QWidget* view, std::function<void(QSize)> fn) {
    return new SizeObserver(view, std::move(fn));
}

SizeObserver* measureSize(QWidget* view, Binding<QSize> size) {
    return new SizeObserver(view, [size](QSize newSize) {
        if (size.get() != newSize) size.set(newSize);
    });
}

}  // namespace kn::ui

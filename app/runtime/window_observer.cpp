#include "app/runtime/window_observer.hpp"

#include <QEvent>

namespace kn::ui {

WindowObserver::WindowObserver(QWidget* view, std::function<void(QWidget*)> onWindow)
    : QObject(view), view_(view), onWindow_(std::move(onWindow)) {
    watchAncestors();
    check();
}

void WindowObserver::watchAncestors() {
    for (const auto& watched : watched_) {
        if (watched) watched->removeEventFilter(this);
    }
    watched_.clear();
    // A change of any ancestor's parent can move the view to another window.
    for (QWidget* w = view_; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
    }
}

void WindowObserver::check() {
    QWidget* top = view_->window();
    // A widget without parent is a window only once it is shown as one; a view taken out of its
    // window keeps the window last reported.
    const bool inWindow = top != view_ || view_->isVisible();
    if (!inWindow || top == window_) return;
    window_ = top;
    if (onWindow_) onWindow_(top);
    emit windowChanged(top);
}

bool WindowObserver::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentChange:
            watchAncestors();
            check();
            break;
        case QEvent::Show:
            check();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace kn::ui

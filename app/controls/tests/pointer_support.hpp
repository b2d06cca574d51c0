#pragma once
// A pointer for interface tests: moves, presses and releases as the window system reports them to
// a window (so Qt makes the enter, leave, hover and double-click events itself), with a clock that
// keeps separate clicks apart.
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace kn::test {

class Pointer {
public:
    // The window must be shown.
    explicit Pointer(QWidget* window) : window_(window) {}

    QPoint in(const QWidget* widget, QPointF local) const { return widget->mapTo(window_, local.toPoint()); }

    void moveTo(QPoint position) { send(position, Qt::NoButton, Qt::NoButton, QEvent::MouseMove); }
    void moveTo(const QWidget* widget, QPointF local) { moveTo(in(widget, local)); }
    void press(QPoint position) { send(position, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress); }
    void release(QPoint position) { send(position, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease); }
    // Presses and releases count clicks together when they come within the double-click time.
    void click(QPoint position) {
        moveTo(position);
        press(position);
        release(position);
    }
    // Ends a series of clicks: the next press is a new first click.
    void pause() { clock_ += 5000; }

private:
    void send(QPoint position, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type) {
        QWindow* handle = window_->windowHandle();
        clock_ += 10;
        qt_handleMouseEvent(handle, position, handle->mapToGlobal(position), state, button, type, Qt::NoModifier, clock_);
        QApplication::processEvents();
    }

    QWidget* window_;
    static inline int clock_ = 100000;
};

// Counts the menus that open while fn runs, closing each as soon as it shows.
template <class Fn>
int menusOpenedBy(Fn fn) {
    int opened = 0;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++opened;
            menu->close();
        }
    });
    closer.start();
    fn();
    QApplication::processEvents();
    closer.stop();
    return opened;
}

}  // namespace kn::test

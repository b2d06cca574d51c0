#pragma once
// The one Qt application of an interface benchmark: offscreen unless QT_QPA_PLATFORM says
// otherwise, with animations off as the window driver runs them.
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <functional>

#include "app/runtime/application_style.hpp"

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace kn::bench {

inline QApplication& offscreenApplication() {
    static int argc = 1;
    static char name[] = "kerniva_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KN_NO_ANIMATIONS", "1", 0);
    // Never destroyed: Qt's own objects would otherwise be torn down by the exit handlers after it.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        kn::ui::installApplicationStyle();
        return made;
    }();
    return *app;
}

// A pointer event at a point of the window, delivered as the platform delivers one; events are a
// second apart, so that two presses never make a double click.
inline void mouse(QWidget* window, QPoint at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type) {
    static int clock = 1000;
    QWindow* handle = window->windowHandle();
    clock += 1000;
    qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), state, button, type, Qt::NoModifier, clock);
}

// Counts the paint events of the widget it filters, calling `onPaint` (when set) at each.
struct PaintCounter : QObject {
    std::function<void()> onPaint;
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint) onPaint();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace kn::bench

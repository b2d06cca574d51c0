#pragma once
// What the runner's step files share: the waits, the event clock and the window a step acts in.
// Private to the runner (runner.cpp and its runner_*.cpp step files).
#include <QWindow>

#include <string>

#include "tools/knui/script.hpp"

class QWidget;

// The synthetic input entry points of Qt GUI (as Qt Test uses them, without its event processing).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                                      Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace kn::knui {

class WindowOrder;

namespace runner_steps {

// How long a step waits for its target or a menu entry to show, and how often it looks.
inline constexpr int targetWaitMilliseconds = 1000;
inline constexpr int pollMilliseconds = 10;
// What follows other work waits longer: an alert comes once the command that asks it has run, a
// new window takes the focus once the desktop activates it, and a chooser reads its folder in a
// thread of its own. On a loaded machine each can take longer than a widget takes to appear.
inline constexpr int slowWaitMilliseconds = 5000;

// The time stamp of the next synthetic event, `step` milliseconds after the last.
int nextTimestamp(int step = 1);
// The native window of the step's target window; fails the step when it is not shown.
QWindow* handleOf(const Step& step, QWidget* window);
// The window that takes typed keys: an open popup, else a modal window, else the front window.
QWidget* focusWindowWidget(const WindowOrder& windows);

}  // namespace runner_steps
}  // namespace kn::knui

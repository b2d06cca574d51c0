/*
 * Both paths tie fn to the context's life: the queued job checks a QPointer when it runs, the
 * timer relies on Qt's context object.
 */
#include "app/runtime/after.hpp"

#include <QPointer>
#include <QTimer>

#include "platform/native/tasks/main_queue.hpp"

namespace kn::ui {

void after(QObject* context, Duration delay, std::function<void()> fn) {
    if (!context || !fn) return;
    if (hasMainQueue()) {
        mainQueue().postAfter(delay, [guard = QPointer<QObject>(context), fn = std::move(fn)] {
            if (guard) fn();
        });
        return;
    }
    // Rounding up keeps short delays from collapsing to zero: 0.4 ms gives 1, while negative
    // delays give 0.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    QTimer::singleShot(milliseconds, context, std::move(fn));
}

}  // namespace kn::ui

/*
 * Installs an event filter that runs the action on a left-button double click; the filter is a
 * child of the widget, which both ties its lifetime to the widget and marks the widget as served.
 */
#include "app/controls/double_click.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

namespace kn::ui {

namespace {

class DoubleClickListener : public QObject {
public:
    DoubleClickListener(QWidget* widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {
        setObjectName(QStringLiteral("qt_knDoubleClickListener"));
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && action_) {
            action_();
        }
        // The event is not consumed, so the widget still handles it itself.
        return false;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void onDoubleClick(QWidget* widget, std::function<void()> action) {
    if (!widget) return;
    for (QObject* child : widget->children()) {
        if (dynamic_cast<DoubleClickListener*>(child)) return;
    }
    new DoubleClickListener(widget, std::move(action));
}

}  // namespace kn::ui

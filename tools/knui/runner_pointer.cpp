/*
 * Plays clicks, drags and file drops. Clicks and drags become lists of mouse events for a window
 * handle, one action per event, so that the application can react in between. Their positions are
 * measured by the first action and shared with the later ones. A drop works differently: a single
 * action sends Qt's drag events straight to a widget, with no pointer movement behind them.
 */
#include "tools/knui/runner.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <memory>

#include "tools/knui/runner_steps.hpp"

namespace kn::knui {

using namespace runner_steps;

namespace {

// `state` holds the buttons down after the event and `button` the one that changed: a press passes
// the button in both, a release has an empty `state`, and a move has no `button`.
void sendMouse(QWindow* window, QPoint position, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type) {
    // Callers keep the handle in a QPointer, so when a press closes the window the remaining
    // events of the step are dropped here.
    if (!window) return;
    const QPointF global = window->mapToGlobal(position);
    qt_handleMouseEvent(window, position, global, state, button, type, Qt::NoModifier, nextTimestamp());
}

}  // namespace

void Runner::runClick(const Step& step) {
    const size_t index = size_t(step.number);
    // The step's kind is also the name under which its target is stored.
    awaitTarget(step, step.target(step.kind.c_str()), [this, step, index](const Hit& hit) {
        QPointer<QWindow> window = handleOf(step, hit.window());
        const Qt::MouseButton button = step.kind == "rightClick" ? Qt::RightButton : Qt::LeftButton;
        // Where the target is when the pointer comes: layouts still pending when the target was
        // found (a window just shown, rows whose height follows the list's width) move it first.
        auto position = std::make_shared<QPoint>();
        // Each lambda captures copies, so a plain point would keep its initial value in all of
        // them. Through the shared pointer the first action writes the position and the later ones
        // read it.
        std::vector<Action> actions;
        // The pointer enters the window first, so that hover effects show.
        actions.push_back([=] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            hit.reveal();
            *position = hit.centreInWindow();
            // A row that the window cuts off or another widget covers would take the click
            // elsewhere: the step fails instead.
            if (auto* view = qobject_cast<QAbstractItemView*>(hit.widget.data()); view && hit.row.isValid()) {
                // childAt() gives the topmost child at that point, or null outside the window. The
                // click reaches the row if this is the viewport or a widget inside it, such as an
                // editor placed on the row.
                QWidget* under = view->window()->childAt(*position);
                if (under != view->viewport() && !view->viewport()->isAncestorOf(under)) {
                    throw ScriptError(step.number, step.kind, "the row is not where it can be clicked (cut off or covered)");
                }
            }
            sendMouse(window, *position, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
        });
        const int clicks = step.kind == "doubleClick" ? 2 : 1;
        // A double click is sent as two pairs of press and release; Qt makes the double click
        // event itself from their closeness in time and place.
        for (int click = 0; click < clicks; ++click) {
            actions.push_back([=] { sendMouse(window, *position, button, button, QEvent::MouseButtonPress); });
            actions.push_back([=] { sendMouse(window, *position, Qt::NoButton, button, QEvent::MouseButtonRelease); });
        }
        actions.push_back([] { nextTimestamp(1000); });  // no double click with the next step's click
        sequence(step, std::move(actions), resumeAt(index));
    });
}

void Runner::runDrag(const Step& step) {
    const size_t index = size_t(step.number);
    awaitTarget(step, step.target("drag"), [this, step, index](const Hit& from) {
        awaitTarget(step, step.target("to"), [this, step, index, from](const Hit& to) {
            QPointer<QWidget> fromWindow = from.window();
            QPointer<QWindow> window = handleOf(step, fromWindow);
            // Both points are in the coordinates of the window where the drag starts, since all
            // its events go there. A "to" in another window is mapped through global coordinates
            // and may lie outside this one.
            auto start = std::make_shared<QPoint>();
            auto end = std::make_shared<QPoint>();
            std::vector<Action> actions;
            // Where both are once in view ("to" first, so that the press is where "from" is then).
            actions.push_back([=] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                to.reveal();
                from.reveal();
                if (!fromWindow || !to.window()) throw ScriptError(step.number, step.kind, "the target closed");
                *start = from.centreInWindow();
                *end = fromWindow->mapFromGlobal(to.window()->mapToGlobal(to.centreInWindow()));
                sendMouse(window, *start, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
            });
            actions.push_back([=] { sendMouse(window, *start, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress); });
            // Ten moves in equal parts let the widget pass its drag threshold and follow the
            // pointer. From x 100 to 200 they are at 110, 120 and so on; the tenth is exactly the
            // end.
            for (int move = 1; move <= 10; ++move) {
                actions.push_back([=] {
                    const QPoint position = *start + (*end - *start) * move / 10;
                    sendMouse(window, position, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
                });
            }
            actions.push_back([=] { sendMouse(window, *end, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease); });
            actions.push_back([] { nextTimestamp(1000); });
            sequence(step, std::move(actions), resumeAt(index));
        });
    });
}

void Runner::runDrop(const Step& step) {
    const size_t index = size_t(step.number);
    const auto paths = step.texts("drop");
    awaitTarget(step, step.target("on"), [this, step, index, paths](const Hit& hit) {
        QPointer<QWidget> target = hit.widget;
        const QPoint centre = hit.centreInWindow();
        auto drop = [step, target, centre, paths] {
            if (!target) throw ScriptError(step.number, step.kind, "the target closed");
            // Climbs from the target to the nearest widget that accepts drops, and no further than
            // its window. Finding none ends the action without an error, so the script goes on.
            QWidget* receiver = target;
            while (receiver && !receiver->acceptDrops() && !receiver->isWindow()) receiver = receiver->parentWidget();
            if (!receiver || !receiver->acceptDrops()) return;  // dropped where nothing takes files
            QList<QUrl> urls;
            QStringList texts;
            for (const auto& path : paths) {
                const QString absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
                urls << QUrl::fromLocalFile(absolute);
                texts << absolute;
            }
            // One object serves the whole exchange. The events just point to it, and sendEvent()
            // returns after they are handled, so it can live on the stack.
            QMimeData data;
            data.setUrls(urls);
            data.setText(texts.join(QLatin1Char('\n')));
            // The centre is in window coordinates and the events need the receiver's own: for a
            // receiver at (40, 60) in the window, (100, 100) becomes (60, 40).
            const QPointF position = receiver->mapFrom(receiver->window(), centre);
            const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
            // The receiver sees the order of a real drag: enter, move, then drop. Refusing the
            // enter ends it there; refusing the move brings a leave, so that the receiver can
            // clear any highlight.
            QDragEnterEvent enter(position.toPoint(), actions, &data, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(receiver, &enter);
            if (!enter.isAccepted()) return;
            QDragMoveEvent move(position.toPoint(), actions, &data, Qt::NoButton, Qt::NoModifier);
            // The action the receiver settled on is passed from enter to move and from move to
            // drop, as each event is a new object that knows nothing of the one before.
            move.setDropAction(enter.dropAction());
            QApplication::sendEvent(receiver, &move);
            if (!move.isAccepted()) {
                QDragLeaveEvent leave;
                QApplication::sendEvent(receiver, &leave);
                return;
            }
            QDropEvent dropEvent(position, actions, &data, Qt::NoButton, Qt::NoModifier);
            dropEvent.setDropAction(move.dropAction());
            QApplication::sendEvent(receiver, &dropEvent);
        };
        sequence(step, {drop}, resumeAt(index));
    });
}

}  // namespace kn::knui

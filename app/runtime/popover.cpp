#include "app/runtime/popover.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/runtime/environment.hpp"

namespace kn::ui {

namespace {
// The gap between the anchor and the popover, where the arrow would be.
constexpr int arrowGap = 6;
// The first control of a popover's content that the Tab key stops on; none when it has none.
QWidget* firstControl(const QWidget* popover, QWidget* content) {
    if (!content) return nullptr;
    // A content that names the control to focus (its focus proxy) starts there.
    if (QWidget* proxy = content->focusProxy(); proxy && proxy->isEnabled() && proxy->isVisible()) return proxy;
    for (QWidget* widget = content->nextInFocusChain(); widget && widget != content;
         widget = widget->nextInFocusChain()) {
        if (widget->window() != popover) break;
        if (content->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

constexpr const char* childPopupClosedProperty = "knChildPopupClosed";

// Whether an Escape is being delivered in this turn of the event loop (its shortcut override or
// its press).
bool escapeTurn = false;

// A drop-down's list (a popup of a control in a popover) that closes on Escape leaves the same key
// press to the popover, the active popup by then: the popover keeps that press, and stays. The
// press may come turns later (a screen reader that listens to the keys has Qt's bridge hold every
// key until it answers), so the popover keeps the next Escape press that reaches it, or forgets
// the closing at the key's release or at another key.
class ChildPopupWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !escapeTurn) {
            escapeTurn = true;
            QTimer::singleShot(0, [] { escapeTurn = false; });
            return false;
        }
        if (type == QEvent::KeyRelease && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && !qobject_cast<Popover*>(window)) {
                window->setProperty(childPopupClosedProperty, QVariant());
            }
            return false;
        }
        if (type != QEvent::Hide || !watched->isWidgetType() || !escapeTurn) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() != Qt::Popup || qobject_cast<Popover*>(widget) || !widget->parentWidget()) return false;
        if (Popover* popover = Popover::enclosing(widget->parentWidget())) {
            popover->setProperty(childPopupClosedProperty, true);
        } else if (QWidget* window = widget->parentWidget()->window(); window && window->windowType() != Qt::Popup) {
            window->setProperty(childPopupClosedProperty, true);
        }
        return false;
    }
};

void watchChildPopups() {
    static bool watching = false;
    if (!watching && qApp) {
        watching = true;
        qApp->installEventFilter(new ChildPopupWatcher(qApp));
    }
}

}  // namespace

bool escapeClosedChildPopup(QWidget* window) {
    watchChildPopups();
    if (!window || !window->property(childPopupClosedProperty).toBool()) return false;
    window->setProperty(childPopupClosedProperty, QVariant());
    return true;
}

Popover::Popover(QWidget* anchor, QWidget* content)
    : QFrame(anchor ? anchor->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    watchChildPopups();
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    // As large as the content asks, growing and shrinking with it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Environment::setLogicalParent(this, anchor);
    if (content) setContent(content);
}

void Popover::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    content_ = content;
    if (content) layout()->addWidget(content);
}

QPoint Popover::placement(const QRect& anchor, const QSize& popover, Edge edge, bool rightToLeft) {
    if (rightToLeft && (edge == Edge::leading || edge == Edge::trailing)) {
        edge = edge == Edge::leading ? Edge::trailing : Edge::leading;
    }
    const int centreX = anchor.left() + (anchor.width() - popover.width()) / 2;
    const int centreY = anchor.top() + (anchor.height() - popover.height()) / 2;
    switch (edge) {
        case Edge::top: return {centreX, anchor.top() - arrowGap - popover.height()};
        case Edge::bottom: return {centreX, anchor.bottom() + 1 + arrowGap};
        case Edge::leading: return {anchor.left() - arrowGap - popover.width(), centreY};
        case Edge::trailing: return {anchor.right() + 1 + arrowGap, centreY};
    }
    return anchor.bottomLeft();
}

void Popover::present(Edge edge) {
    edge_ = edge;
    dismissedSent_ = false;
    adjustSize();
    place();
    show();
    // The keyboard starts on the first control, as in a dialog (the content itself is no control
    // a screen reader could name).
    focusFirstControl();
    // A popup the window system shows late (a busy desktop) may come up with the keyboard still
    // elsewhere: once it is there, the keyboard is in it.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || QApplication::activePopupWidget() != this) return;
        const QWidget* focused = QApplication::focusWidget();
        if (!focused || !isAncestorOf(focused)) focusFirstControl();
    });
}

void Popover::focusFirstControl() {
    if (QWidget* first = firstControl(this, content_.data())) first->setFocus(Qt::PopupFocusReason);
    else if (content_) content_->setFocus(Qt::PopupFocusReason);
}

void Popover::place() {
    const Edge edge = edge_;
    QRect anchorRect;
    QScreen* screen = nullptr;
    if (anchor_) {
        anchorRect = QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        screen = anchor_->screen();
    }
    QPoint position = placement(anchorRect, size(), edge, anchor_ && anchor_->isRightToLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Kept on the screen: flipped to the opposite edge when it does not fit, then clamped.
        const QRect area = screen->availableGeometry();
        const QRect placed(position, size());
        if (!area.contains(placed) && anchor_) {
            const Edge opposite = edge == Edge::top      ? Edge::bottom
                                  : edge == Edge::bottom ? Edge::top
                                  : edge == Edge::leading ? Edge::trailing
                                                          : Edge::leading;
            const QPoint flipped = placement(anchorRect, size(), opposite, anchor_->isRightToLeft());
            if (area.contains(QRect(flipped, size()))) position = flipped;
        }
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(position);
}

void Popover::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Content that grows or shrinks while shown keeps the popover beside its anchor and on screen.
    if (isVisible()) place();
}

void Popover::dismiss() {
    if (modalHolds_ > 0) {
        dismissAfterModal_ = true;
        hide();
        return;
    }
    close();
}

void Popover::holdForModal() {
    if (modalHolds_++ == 0) {
        hiddenForModal_ = false;
        dismissAfterModal_ = false;
        focusBeforeModal_ = focusWidget();
        // Qt's close for the modal window only hides it.
        deletesOnClose_ = testAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
}

void Popover::releaseAfterModal() {
    if (modalHolds_ == 0 || --modalHolds_ > 0) return;
    setAttribute(Qt::WA_DeleteOnClose, deletesOnClose_);
    if (deleteAfterModal_) {
        deleteAfterModal_ = false;
        deleteLater();
        return;
    }
    if (dismissAfterModal_) {
        dismissAfterModal_ = false;
        hiddenForModal_ = false;
        if (!dismissedSent_) {
            dismissedSent_ = true;
            emit dismissed();
        }
        // Closed as dismiss() closes it.
        if (deletesOnClose_) deleteLater();
        return;
    }
    if (!hiddenForModal_) return;
    hiddenForModal_ = false;
    show();
    raise();
    activateWindow();
    QWidget* focus = focusBeforeModal_ ? focusBeforeModal_.data() : firstControl(this, content_.data());
    if (!focus) focus = content_.data();
    if (focus) focus->setFocus(Qt::PopupFocusReason);
}

Popover* Popover::enclosing(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* popover = qobject_cast<Popover*>(const_cast<QWidget*>(w))) return popover;
    }
    return nullptr;
}

bool Popover::event(QEvent* event) {
    // A deferred delete that comes while a modal session holds the popover (its opener is still
    // on the stack) waits until the session has ended.
    if (event->type() == QEvent::DeferredDelete && modalHolds_ > 0) {
        deleteAfterModal_ = true;
        return true;
    }
    return QFrame::event(event);
}

void Popover::keyPressEvent(QKeyEvent* event) {
    const bool childPopupClosed = property(childPopupClosedProperty).toBool();
    if (childPopupClosed) setProperty(childPopupClosedProperty, QVariant());
    if (event->key() == Qt::Key_Escape) {
        if (!childPopupClosed) dismiss();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    const bool outside = !rect().contains(event->position().toPoint());
    // Platforms that replay the press themselves do so after this handler; Qt's X11 platform does not.
    const bool replays = outside && !testAttribute(Qt::WA_NoMouseReplay) &&
                         QGuiApplication::platformName() == QLatin1String("xcb");
    QFrame::mousePressEvent(event);
    if (!replays || isVisible() || QApplication::activePopupWidget()) return;
    QWidget* target = QApplication::widgetAt(global);
    if (!target || !target->isEnabled() || target->window()->windowType() == Qt::Popup) return;
    if (anchor_ && (target == anchor_ || anchor_->isAncestorOf(target))) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != target->window() && !modal->isAncestorOf(target))
        return;
    // Given once the popup has let the pointer go, whole: the release that ends the press went to
    // the popup's grab.
    QMetaObject::invokeMethod(
        target,
        [target = QPointer<QWidget>(target), global, button = event->button(), buttons = event->buttons(),
         modifiers = event->modifiers()] {
            if (!target || !target->isVisible() || !target->isEnabled()) return;
            const QPointF local = target->mapFromGlobal(QPointF(global));
            QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(global), button, buttons, modifiers);
            QApplication::sendEvent(target, &press);
            if (!target) return;
            QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(QPointF(global)), local, QPointF(global),
                                button, buttons & ~button, modifiers);
            QApplication::sendEvent(target, &release);
        },
        Qt::QueuedConnection);
}

void Popover::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) setProperty(childPopupClosedProperty, QVariant());
    QFrame::keyReleaseEvent(event);
}

void Popover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Closed by Qt because a modal window showed: hidden until the session ends.
    if (modalHolds_ > 0) {
        hiddenForModal_ = true;
        return;
    }
    if (!dismissedSent_) {
        dismissedSent_ = true;
        emit dismissed();
    }
}

}  // namespace kn::ui

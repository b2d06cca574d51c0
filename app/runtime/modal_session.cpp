#include "app/runtime/modal_session.hpp"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>

#include "app/runtime/popover.hpp"

namespace kn::ui {

namespace {

// Whether the control can take the keyboard in the window.
bool canTakeFocus(const QWidget* control, const QWidget* window) {
    return control && control->window() == window && control->isVisible() && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

// Waits for the window's activation (as long as a window manager may take), then hands the focus
// over and tells the bridge.
class KeyboardReturn : public QObject {
public:
    KeyboardReturn(QWidget* window, QWidget* control) : QObject(window), window_(window), control_(control) {
        window->installEventFilter(this);
        qApp->installEventFilter(this);
        QTimer::singleShot(3000, this, [this] { deleteLater(); });
        if (window->isActiveWindow()) QTimer::singleShot(0, this, [this] { arrive(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowActivate) {
            QTimer::singleShot(0, this, [this] { arrive(); });
        }
        // The release of the key that ended the dialog: a screen reader has read it by now.
        if (event->type() == QEvent::KeyRelease && done_ && !told_ && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            QTimer::singleShot(0, this, [this] { tell(); });
        }
        return false;
    }

private:
    void arrive() {
        if (done_ || !window_ || !window_->isActiveWindow()) return;
        done_ = true;
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() != window_) return;  // another dialog or popover has it
        if (canTakeFocus(control_, window_) && focus != control_) {
            control_->setFocus(Qt::OtherFocusReason);
        } else if (!focus || !focus->isVisible()) {
            if (QWidget* own = window_->focusWidget(); canTakeFocus(own, window_)) {
                own->setFocus(Qt::OtherFocusReason);
            } else {
                // The first control of the window's Tab order.
                for (QWidget* next = window_->nextInFocusChain(); next && next != window_; next = next->nextInFocusChain()) {
                    if (canTakeFocus(next, window_) && (next->focusPolicy() & Qt::TabFocus)) {
                        next->setFocus(Qt::TabFocusReason);
                        break;
                    }
                }
            }
        }
        // Without a key released meanwhile (a click ended the dialog), a moment later.
        QTimer::singleShot(300, this, [this] { tell(); });
    }

    // A screen reader reads a key before the program gets it, and takes the focus that it finds
    // then silently: the key that ended the dialog (Return pressed, then released) came to it
    // after the control had the keyboard back, so it said nothing of the control. Once the key
    // is released, the window and then (a moment later, so that the reader does not drop the
    // first as outdated) the control say again that they have the focus: the reader moves to
    // the window and back, and reads both, as after any change of window.
    void tell() {
        if (told_ || !window_) return;
        told_ = true;
        QWidget* now = QApplication::focusWidget();
        if (!QAccessible::isActive() || !now || now->window() != window_) {
            deleteLater();
            return;
        }
        QAccessibleEvent window(window_.data(), QAccessible::Focus);
        QAccessible::updateAccessibility(&window);
        QPointer<QWidget> control(now);
        QTimer::singleShot(150, this, [this, control] {
            if (control && control->hasFocus() && QAccessible::isActive()) {
                QAccessibleEvent focused(control.data(), QAccessible::Focus);
                QAccessible::updateAccessibility(&focused);
            }
            deleteLater();
        });
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
    bool done_ = false;
    bool told_ = false;
};

}  // namespace

void giveKeyboardBack(QWidget* window, QWidget* control) {
    if (!window || !window->isVisible() || qobject_cast<Popover*>(window)) return;
    window->activateWindow();
    new KeyboardReturn(window, control);
}

ModalSession::ModalSession(QWidget* owner) : active_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
    // A menu that started the dialog is gone by now: the window it belongs to is the one.
    if (active_ && active_->windowType() == Qt::Popup && !qobject_cast<Popover*>(active_.data())) {
        QWidget* window = active_->parentWidget() ? active_->parentWidget()->window() : nullptr;
        active_ = window;
        focus_ = window ? window->focusWidget() : nullptr;
    }
    // The dialog's own window (a new proof's, opened while another was still the active one),
    // unless a popover holds the keyboard: it takes its own back as it shows again.
    QWidget* window = owner ? owner->window() : nullptr;
    if (window && window != active_ && window->isVisible() && !qobject_cast<Popover*>(active_.data()) &&
        !qobject_cast<Popover*>(window) && window->windowType() != Qt::Popup) {
        active_ = window;
        focus_ = focus_ && focus_->window() == window ? focus_.data() : window->focusWidget();
    }
    // Every popover that shows or that an earlier session still holds: Qt closes them all.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* popover = qobject_cast<Popover*>(window);
        if (!popover || (!popover->isVisible() && popover->modalHolds_ == 0)) continue;
        popover->holdForModal();
        held_.emplace_back(popover);
    }
}

ModalSession::~ModalSession() {
    // As a window manager gives the focus back to the dialog's window (a popover takes its own
    // when it shows again).
    if (active_ && active_->isVisible() && !qobject_cast<Popover*>(active_.data())) giveKeyboardBack(active_, focus_);
    for (const QPointer<Popover>& popover : held_) {
        if (!popover) continue;
        // Later: the dismissal or the showing again must not run under the opener's call.
        QTimer::singleShot(0, popover.data(), [popover] {
            if (popover) popover->releaseAfterModal();
        });
    }
}

bool ModalSession::holds(const Popover* popover) { return popover && popover->modalHolds_ > 0; }

}  // namespace kn::ui

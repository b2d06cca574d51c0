/*
 * Installs an event filter on a button that turns an unmodified Return or Enter into an animated
 * click. The filter lives and dies with the button, and its object name marks the button as
 * already served.
 */
#include "app/controls/return_key_press.hpp"

#include <QEvent>
#include <QKeyEvent>

namespace kn::ui {

namespace {

class ReturnKeyPress : public QObject {
public:
    explicit ReturnKeyPress(QAbstractButton* button) : QObject(button), button_(button) {
        setObjectName(QStringLiteral("returnKeyPress"));
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, which must not count as a held key.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) {
            return QObject::eventFilter(watched, event);
        }
        // A held key clicks once; its repeats, and presses on a disabled button, are still
        // consumed.
        if (!key->isAutoRepeat() && button_->isEnabled()) button_->animateClick();
        return true;
    }

private:
    QAbstractButton* button_;
};

}  // namespace

void pressOnReturn(QAbstractButton* button) {
    // A second call for the same button finds the first filter and adds nothing.
    if (!button || button->findChild<QObject*>(QStringLiteral("returnKeyPress"), Qt::FindDirectChildrenOnly)) return;
    new ReturnKeyPress(button);
}

}  // namespace kn::ui

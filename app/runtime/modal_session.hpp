#pragma once
// A modal dialog, chooser or alert that runs its own event loop, seen from the popovers: Qt closes
// every open popup when a window that is not a popup shows, and the code that opened the dialog
// is still on the stack until the loop returns. While a session lives, the popovers open when it
// began hide instead of closing (no `dismissed`, so their owners keep them and the opener inside
// them); after the session they show again, or close if dismiss() was asked for meanwhile, from
// the event loop once the opener's call has returned. The window that was active is active again.
//
//     ui::ModalSession session;
//     dialog.exec();
//
// Code that runs such a loop still checks its own objects through QPointer afterwards.
#include <QPointer>
#include <QWidget>

#include <vector>

namespace kn::ui {

class Popover;

class ModalSession {
public:
    // The owner is the widget the dialog is opened for: its window has the keyboard afterwards
    // (without one, the window that was active).
    explicit ModalSession(QWidget* owner = nullptr);
    ~ModalSession();
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

    // Whether a session holds the popover now.
    static bool holds(const Popover* popover);

private:
    std::vector<QPointer<Popover>> held_;
    // The window that was active, which is active again afterwards, and the control that had the
    // keyboard, which has it again.
    QPointer<QWidget> active_;
    QPointer<QWidget> focus_;
};

// Gives the window the keyboard back after a dialog of its own ended: once the window is active
// again, the control gets the focus (or, when it is gone, the window's own focus, else its first
// control), and, once the key that ended the dialog is released, a screen reader is told again
// that the window and then the control have the focus: it reads each key before the program gets
// it and took the focus in silently with the key's release, reading nothing of the control.
void giveKeyboardBack(QWidget* window, QWidget* control);

}  // namespace kn::ui

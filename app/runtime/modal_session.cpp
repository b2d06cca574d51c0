#include "app/runtime/modal_session.hpp"

#include <QApplication>
#include <QTimer>

#include "app/runtime/popover.hpp"

namespace kn::ui {

ModalSession::ModalSession() : active_(QApplication::activeWindow()) {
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
    if (active_ && active_->isVisible() && !qobject_cast<Popover*>(active_.data())) active_->activateWindow();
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

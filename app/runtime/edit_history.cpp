/*
 * Holds one context for the whole program, which each scope replaces and then puts back, and draws
 * the focus keys from one counter.
 */
#include "app/runtime/edit_history.hpp"

#include <QEvent>
#include <QWidget>

namespace kn::ui {

namespace {

EditHistory::Context& currentContext() {
    static EditHistory::Context context;
    return context;
}

}  // namespace

EditHistory::Context EditHistory::current() { return currentContext(); }

uint64_t EditHistory::newKey() {
    static uint64_t last = 0;
    // The first key is 1, so no key equals the 0 that the other kinds carry.
    return ++last;
}

// The old context is saved before the body overwrites it; scopes must therefore end in the reverse
// order of their creation.
EditHistory::Scope::Scope(Context context) : previous_(currentContext()) { currentContext() = context; }

EditHistory::Scope::~Scope() { currentContext() = previous_; }

FocusSessionKey::FocusSessionKey(QWidget* widget) : QObject(widget), key_(EditHistory::newKey()) {
    setObjectName(QStringLiteral("focusSessionKey"));
    widget->installEventFilter(this);
}

uint64_t FocusSessionKey::of(QWidget* widget) {
    auto* session = widget->findChild<FocusSessionKey*>(QStringLiteral("focusSessionKey"), Qt::FindDirectChildrenOnly);
    if (!session) session = new FocusSessionKey(widget);
    return session->key_;
}

bool FocusSessionKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) key_ = EditHistory::newKey();
    return QObject::eventFilter(watched, event);
}

}  // namespace kn::ui

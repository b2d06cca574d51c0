#pragma once
// A job on a later turn of the main queue, dropped when its context object is gone first.
#include <QObject>

#include <functional>

#include "platform/native/tasks/clock.hpp"

namespace kn::ui {

// Runs fn after the delay on kn::mainQueue() (a Qt timer when none is installed), unless the
// context is destroyed before.
void after(QObject* context, Duration delay, std::function<void()> fn);
// On the next turn of the main queue.
inline void later(QObject* context, std::function<void()> fn) { after(context, Duration::zero(), std::move(fn)); }

}  // namespace kn::ui

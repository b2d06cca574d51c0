/*
 * Decides on the first query whether animations run and keeps that answer until setEnabled()
 * replaces it.
 */
#include "app/controls/animations.hpp"

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>

namespace kn::ui::Animations {

namespace {
// -1: not decided yet; 0 off; 1 on.
std::atomic<int> state{-1};

// Only the variable's presence counts, so KN_NO_ANIMATIONS=0 turns animations off as well.
bool decide() {
    if (std::getenv("KN_NO_ANIMATIONS")) return false;
    return QGuiApplication::platformName() != QStringLiteral("offscreen");
}
}  // namespace

bool enabled() {
    int value = state.load();
    if (value < 0) {
        value = decide() ? 1 : 0;
        state.store(value);
    }
    return value == 1;
}

void setEnabled(bool on) { state.store(on ? 1 : 0); }

int duration(int milliseconds) { return enabled() ? milliseconds : 0; }

}  // namespace kn::ui::Animations

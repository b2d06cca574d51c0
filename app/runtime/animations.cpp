/*
 * Holds a process-wide switch for animations and moves a number toward its target according to it.
 * The switch is settled by the first question, unless setEnabled() has set it before. EasedValue
 * asks for its duration at each animateTo(), so a change of the switch counts from the next move
 * on.
 */
#include "app/runtime/animations.hpp"

#include <QGuiApplication>
#include <QVariantAnimation>

#include <atomic>
#include <cstdlib>

namespace kn::ui::Animations {

namespace {
// -1: not decided yet; 0 off; 1 on.
std::atomic<int> state{-1};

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

namespace kn::ui {

EasedValue::EasedValue(double initial, int milliseconds, std::function<void(double)> changed, QObject* parent)
    : QObject(parent), animation_(new QVariantAnimation(this)), value_(initial), milliseconds_(milliseconds),
      changed_(std::move(changed)) {
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        value_ = value.toDouble();
        changed_(value_);
    });
}

void EasedValue::animateTo(double target) {
    animation_->stop();
    animation_->setDuration(Animations::duration(milliseconds_));
    // Without a duration the target is reported in one call, made before animateTo() returns.
    if (animation_->duration() == 0) {
        value_ = target;
        changed_(value_);
        return;
    }
    // Starts from the value reached, not the last target: a move from 0 to 1 stopped at 0.4 and
    // sent back runs from 0.4 to 0, without a jump.
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

}  // namespace kn::ui

#pragma once
// Whether views animate their changes: off on the offscreen platform (tests, the knui driver) and
// when KN_NO_ANIMATIONS is set; otherwise on, unless turned off.
namespace kn::ui {
// The platform's default animation: changes that are "animated" without more said.
inline constexpr int defaultAnimationMilliseconds = 350;
}  // namespace kn::ui

namespace kn::ui::Animations {

bool enabled();
void setEnabled(bool enabled);
// Duration in milliseconds for an animation: the given one when animations are on, else 0.
int duration(int milliseconds);

}  // namespace kn::ui::Animations

#include <QObject>

#include <functional>

class QVariantAnimation;

namespace kn::ui {

// A number that eases (in and out) toward the value it is sent to, over the given time when
// animations are on and at once otherwise, calling `changed` with each step: the fade of a hover
// background, say.
class EasedValue : public QObject {
public:
    EasedValue(double initial, int milliseconds, std::function<void(double)> changed, QObject* parent);
    double value() const { return value_; }
    void animateTo(double target);

private:
    QVariantAnimation* animation_;
    double value_;
    int milliseconds_;
    std::function<void(double)> changed_;
};

}  // namespace kn::ui

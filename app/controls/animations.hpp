#pragma once
// Whether views animate their changes: off on the offscreen platform (tests, the knui driver) and
// when KN_NO_ANIMATIONS is set; otherwise on, unless turned off.
namespace kn::ui::Animations {

bool enabled();
void setEnabled(bool enabled);
// Duration in milliseconds for an animation: the given one when animations are on, else 0.
int duration(int milliseconds);

}  // namespace kn::ui::Animations

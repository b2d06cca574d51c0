#pragma once
// Springy animations as timed easing curves: a spring of a response (seconds for one swing) and a
// damping fraction, played at a speed, settles in about response / speed, overshooting a little
// less the more it is damped.
#include <QEasingCurve>

#include <algorithm>

#include "app/controls/button_styles.hpp"

namespace kn::ui {

inline ButtonAnimation springAnimation(double response, double speed, double dampingFraction) {
    QEasingCurve curve(dampingFraction >= 1 ? QEasingCurve::OutCubic : QEasingCurve::OutBack);
    // OutBack's overshoot of 1.7 swings out by a tenth; a damping of 0.7 by about a twentieth.
    if (dampingFraction < 1) curve.setOvershoot(std::max(0.0, 1.7 * (1 - dampingFraction) / 0.6));
    return {int(1000 * response / speed), curve};
}

}  // namespace kn::ui

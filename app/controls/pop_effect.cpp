/*
 * Scales a widget's picture by driving one number, the phase, from its present value to the count
 * of pops. pop() sets that target and starts a linear clock, each tick sends the elapsed time
 * through the spring, and setPhase() stores the result and asks for a repaint, in which draw()
 * reads the scale. The widget's layout size stays as it is.
 */
#include "app/controls/pop_effect.hpp"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <numbers>

#include "app/runtime/animations.hpp"

namespace kn::ui {

double PopEffect::factor(double t, double amount) {
    return 1 + amount * (1 - std::cos(2 * std::numbers::pi * t)) * 0.5;
}

double PopSpring::progress(double seconds) const {
    if (seconds <= 0) return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    // At 1 and above the formula further down fails: damped would be zero or the root of a
    // negative number.
    if (zeta >= 1) return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * seconds) *
                   (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

double PopSpring::settlingSeconds() const {
    const double omega = 2 * std::numbers::pi / response;
    // Solves exp(-zeta * omega * t) = 1/1000 for t; the default spring gives 6.91 / (0.7 * 5.24),
    // about 1.88 seconds.
    return std::log(1000.0) / (std::min(1.0, dampingFraction) * omega);
}

PopEffect::PopEffect(double amount, Spring spring, QObject* parent)
    : QGraphicsEffect(parent), amount_(amount), spring_(spring) {
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The animation runs linearly in time; the spring shapes the phase.
        const double seconds = value.toDouble() * spring_.settlingSeconds();
        // The spring is not exactly at 1 when time runs out, so the last tick is pinned there; the
        // phase is then whole and draw() takes its unscaled path.
        const double progress = value.toDouble() >= 1 ? 1 : spring_.progress(seconds);
        setPhase(from_ + (count_ - from_) * progress);
    });
}

void PopEffect::pop() {
    // A pop during another starts from the phase reached: from 0.4 in the first pop it runs on to
    // 2 without a jump.
    from_ = phase_;
    ++count_;
    const int duration = Animations::duration(int(std::lround(spring_.settlingSeconds() * 1000)));
    animation_->stop();
    if (duration <= 0) {
        setPhase(count_);
        return;
    }
    animation_->setDuration(duration);
    animation_->start();
}

void PopEffect::setPhase(double phase) {
    phase_ = phase;
    updateBoundingRect();
    update();
    emit scaleChanged(scale());
}

QRectF PopEffect::boundingRectFor(const QRectF& rect) const {
    // Room for the largest pop and the spring's overshoot.
    const double grow = std::abs(amount_) * 0.6;
    return rect.adjusted(-rect.width() * grow, -rect.height() * grow, rect.width() * grow, rect.height() * grow);
}

void PopEffect::draw(QPainter* painter) {
    const double s = scale();
    if (s == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    const QPointF center = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(center);
    painter->scale(s, s);
    painter->translate(-center);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

PopEffect* popOnChange(QWidget* widget, double amount, PopEffect::Spring spring) {
    // The widget owns its graphics effect.
    auto* effect = new PopEffect(amount, spring);
    // Deletes an effect the widget already had, so a pointer to an earlier PopEffect on it is dead
    // afterwards.
    widget->setGraphicsEffect(effect);
    return effect;
}

}  // namespace kn::ui

/*
 * Draws a ring of fading spokes that turns while the widget is visible. The control size from the
 * environment fixes both the widget's square and the ring inside it. A timer started on show and
 * stopped on hide advances the phase, and painting derives each spoke's opacity from its distance
 * to that phase.
 */
#include "app/controls/indeterminate_spinner.hpp"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <numbers>

#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {

IndeterminateSpinner::IndeterminateSpinner(ColorSetting color, QWidget* parent) : QWidget(parent), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Covers later changes only, hence the direct refresh() that follows.
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { refresh(); });
    refresh();
}

double IndeterminateSpinner::scaleFactor(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return 1.0;
        case ControlSize::small: return 0.75;
        case ControlSize::regular: return 0.45;
        default: return 0.5;
    }
}

int IndeterminateSpinner::side(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return 12;
        case ControlSize::small: return 14;
        case ControlSize::regular: return 16;
        default: return 18;
    }
}

double IndeterminateSpinner::platformDiameter(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return 10;
        case ControlSize::small: return 16;
        default: return 32;
    }
}

ControlSize IndeterminateSpinner::controlSize() const { return Environment::get(this, keys::controlSize); }

double IndeterminateSpinner::diameter() const {
    // Stays 2 below side(): mini 10 in 12, small 16 * 0.75 = 12 in 14, regular 32 * 0.45 = 14.4 in
    // 16, larger sizes 16 in 18.
    return platformDiameter(controlSize()) * scaleFactor(controlSize());
}

QColor IndeterminateSpinner::markColor() const {
    switch (color_) {
        case ColorSetting::dark: return QColor(0, 0, 0);
        case ColorSetting::light: return QColor(255, 255, 255);
        case ColorSetting::dynamic: break;
    }
    return Appearance::colorScheme(this) == ColorScheme::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QSize IndeterminateSpinner::sizeHint() const {
    const int s = side(controlSize());
    return {s, s};
}

void IndeterminateSpinner::refresh() {
    setFixedSize(sizeHint());
    // Needed as well, since setting an unchanged size does not cause a repaint.
    update();
}

void IndeterminateSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const double radius = diameter() / 2;
    const double inner = radius * 0.45;
    QColor mark = markColor();
    QPen pen(mark, std::max(1.0, radius * 0.18), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the phase is the darkest; the ones behind it fade.
        const int age = (phase_ - i + spokes) % spokes;
        // Age 0 gives an opacity of 0.85, the oldest spoke 0.25.
        mark.setAlphaF(float(0.85 - 0.6 * age / double(spokes - 1)));
        pen.setColor(mark);
        painter.setPen(pen);
        // The quarter turn taken off puts spoke 0 at the top; y grows downwards, so the order runs
        // clockwise.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Ending half a pen width early lets the round cap finish exactly on the radius.
        painter.drawLine(direction * inner, direction * (radius - pen.widthF() / 2));
    }
}

void IndeterminateSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With animations off, the spokes are still painted but stand still. The setting is read on
    // show, so a change takes effect the next time.
    if (Animations::enabled()) timer_.start(1000 / spokes, this);
}

void IndeterminateSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void IndeterminateSpinner::timerEvent(QTimerEvent* event) {
    // Other timers of the widget go to the base class and must not advance the phase.
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    phase_ = (phase_ + 1) % spokes;
    update();
}

}  // namespace kn::ui

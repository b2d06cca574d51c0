/*
 * Paints a checkable capsule with a round knob and leaves clicks, keys and the on/off state to
 * QAbstractButton. No size is stored: the size hint and the painting both read the control size
 * from the environment, and a change of it asks for a new layout and a repaint. The capsule is
 * centred in the widget's rectangle, however large that is.
 */
#include "app/controls/toggle_switch.hpp"

#include <QPainter>
#include <QPainterPath>

#include "app/runtime/appearance.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) {
        updateGeometry();
        update();
    });
}

QSize Switch::trackSize(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return {26, 15};
        case ControlSize::small: return {32, 18};
        default: return {38, 22};
    }
}

ControlSize Switch::controlSize() const { return Environment::get(this, keys::controlSize); }

QSize Switch::sizeHint() const { return trackSize(controlSize()) + QSize(2, 2); }

// The whole rectangle takes clicks, the corners outside the capsule included.
bool Switch::hitButton(const QPoint& position) const { return rect().contains(position); }

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF track = trackSize(controlSize());
    const QRectF frame(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2), track);
    const double radius = frame.height() / 2;
    const bool dark = Appearance::colorScheme(this) == ColorScheme::dark;
    QColor fill = isChecked() ? Appearance::accentColor(this) : Appearance::foreground(this, ForegroundLevel::quaternary);
    // Scales the alpha the fill already has, so a translucent colour grows fainter still.
    if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.5f);
    if (isDown()) fill = fill.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, radius, radius);

    // Two pixels stay free around the knob: a 38 × 22 track gives a knob of 18, placed 2 from the
    // left when off and 18 when on.
    const double knob = frame.height() - 4;
    const double x = isChecked() ? frame.right() - 2 - knob : frame.left() + 2;
    const QRectF knobRect(x, frame.top() + 2, knob, knob);
    painter.setBrush(QColor(0, 0, 0, 40));
    // Drawn before the knob, which covers all but its rim.
    painter.drawEllipse(knobRect.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(dark && !isChecked() ? QColor(0xCF, 0xCF, 0xCF) : QColor(Qt::white));
    painter.drawEllipse(knobRect);

    if (hasFocus()) {
        QColor ring = Appearance::accentColor(this);
        ring.setAlphaF(0.5f);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, 2));
        painter.drawRoundedRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
    }
}

}  // namespace kn::ui

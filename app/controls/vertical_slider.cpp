/*
 * Draws a vertical slider and turns presses, drags and keys into writes to a Binding<double>. The
 * binding holds the value: the painting reads it, write() sets it, and the refresh set up in the
 * constructor repaints after a change. puckCentreY() and valueAt() map between value and position
 * and are each other's inverse apart from clamping and steps, so a change to one needs the same in
 * the other. The widget's size follows from the frame, the control size and the overhang through
 * refreshSize().
 */
#include "app/controls/vertical_slider.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "app/controls/colors.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn::ui {

namespace {

QColor sliderColorWithAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

VerticalSlider::VerticalSlider(Binding<double> value, Range range, std::optional<double> step, bool puckSlidesToItsEdge,
                               std::function<void(bool)> onEditingChanged, QWidget* parent)
    : QWidget(parent),
      binding_(std::move(value)),
      range_(range),
      step_(step),
      puckSlidesToItsEdge_(puckSlidesToItsEdge),
      onEditingChanged_(std::move(onEditingChanged)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshOn(this, binding_, [this] {
        // The value is mirrored in a dynamic property, where it can be read without the binding.
        setProperty("knValue", binding_.get());
        update();
    });
    // The control size changes the puck and with it the widget's own size, while the contrast
    // changes colours alone and needs no more than a repaint.
    Environment::onChange<ControlSize>(this, keys::controlSize, this, [this](const ControlSize&) { refreshSize(); });
    Environment::onChange<ColorSchemeContrast>(this, keys::colorSchemeContrast, this,
                                               [this](const ColorSchemeContrast&) { update(); });
    refreshSize();
}

double VerticalSlider::puckDiameter(ControlSize size) {
    switch (size) {
        case ControlSize::mini: return 13;
        case ControlSize::small: return 16;
        default: return 20;
    }
}

double VerticalSlider::trackWidth(ControlSize size) { return size == ControlSize::mini ? 3 : 4; }

VerticalSlider::Colors VerticalSlider::colors(ColorScheme scheme, ColorSchemeContrast contrast, const QColor& primary) {
    // Increased contrast strengthens the track, from 0.12 to 0.5 of the primary colour in light
    // mode, and doubles the ring's width.
    const bool increased = contrast == ColorSchemeContrast::increased;
    if (scheme == ColorScheme::light) {
        return increased ? Colors{sliderColorWithAlpha(primary, 0.5), Qt::white, sliderColorWithAlpha(Qt::black, 0.67), 1}
                         : Colors{sliderColorWithAlpha(primary, 0.12), Qt::white, sliderColorWithAlpha(Qt::black, 0.04), 0.5};
    }
    return increased ? Colors{sliderColorWithAlpha(primary, 0.45), *colorFromHex("#5e5e5e"), sliderColorWithAlpha(Qt::white, 0.7), 1}
                     : Colors{sliderColorWithAlpha(primary, 0.18), *colorFromHex("#989797"), sliderColorWithAlpha(Qt::black, 0.16), 0.5};
}

// The lower bound puts the centre half a puck above the bottom, the upper bound half a puck below
// the top. For 0 to 100, a height of 120 and a puck of 20, the value 25 gives 120 − 25 − 10 = 85.
// The value is not clamped here, so one outside the range lands outside that stretch.
double VerticalSlider::puckCentreY(double value, Range range, double height, double diameter) {
    const double width = range.upper - range.lower;
    // An empty range would divide by zero; the puck rests at the bottom.
    if (!(width != 0)) return height - diameter * 0.5;
    return height + (value - range.lower) * ((diameter - height) / width) - diameter * 0.5;
}

double VerticalSlider::valueAt(double y, Range range, std::optional<double> step, double height, double diameter) {
    const double width = range.upper - range.lower;
    // Neither an empty range nor a puck as tall as the widget leaves any travel to divide by.
    if (!(width != 0) || height == diameter) return range.lower;
    // The reverse of puckCentreY(): with its numbers, y = 85 gives t = −25 and a raw value of 100
    // / −100 × −25 = 25.
    const double t = y - height + diameter / 2;
    const double raw = range.lower + width / (diameter - height) * t;
    // The range may run downwards, from 100 to 0 say, so the bounds are sorted before clamping.
    const double lowest = std::min(range.lower, range.upper);
    const double highest = std::max(range.lower, range.upper);
    const double clamped = std::max(std::min(raw, highest), lowest);
    if (!step || *step <= 0) return clamped;
    // Steps count from the lower bound, not from zero: in 5 to 25 by 10, the value 12 is 0.7 steps
    // up, rounds to 1 and gives 15.
    const double stepped = range.lower + std::round((clamped - range.lower) / *step) * *step;
    // Rounded up past the upper bound (10 ÷ 4 = 2.5 steps gives 12): kept inside the range.
    return std::clamp(stepped, lowest, highest);
}

ControlSize VerticalSlider::controlSize() const { return Environment::get(this, keys::controlSize); }
double VerticalSlider::diameter() const { return puckDiameter(controlSize()); }
// The room kept above and below the track. Without it the puck stops with its edge at the track's
// end; with half a puck of it, the puck's centre reaches that end.
double VerticalSlider::overhang() const { return puckSlidesToItsEdge_ ? 0 : diameter() * 0.5; }

void VerticalSlider::setFrameSize(QSize size) {
    frame_ = size;
    refreshSize();
}

// The frame does not include the overhang, which is rounded up to whole pixels on each side: a
// frame 100 high with a mini puck of 13 gives 100 + 2 × 7 = 114.
QSize VerticalSlider::sizeHint() const {
    return {frame_.width(), frame_.height() + 2 * int(std::ceil(overhang()))};
}

void VerticalSlider::refreshSize() {
    setFixedSize(sizeHint());
    update();
}

QPointF VerticalSlider::puckCentre() const {
    return {width() * 0.5, puckCentreY(binding_.get(), range_, height(), diameter())};
}

QRectF VerticalSlider::trackRect() const {
    const double w = trackWidth(controlSize());
    const double c = overhang();
    return {(width() - w) / 2, c, w, height() - 2 * c};
}

QRectF VerticalSlider::accentRect() const {
    const QRectF track = trackRect();
    // A value outside the range puts the puck's centre past the track; clamping keeps the accent's
    // height between zero and the track's.
    const double top = std::clamp(puckCentre().y(), track.top(), track.bottom());
    return {track.left(), top, track.width(), track.bottom() - top};
}

VerticalSlider::Colors VerticalSlider::currentColors() const {
    return colors(Appearance::colorScheme(this), Appearance::contrast(this), palette().color(QPalette::WindowText));
}

void VerticalSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors colours = currentColors();
    const double d = diameter();

    // The track, clipped to a capsule; the accent part below the puck.
    const QRectF track = trackRect();
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.width() / 2, track.width() / 2);
    painter.save();
    // The clip rounds the ends of both fills, while the accent's upper edge stays straight at the
    // puck's centre.
    painter.setClipPath(capsule);
    painter.fillRect(track, colours.track);
    QColor accent = Appearance::accentColor(this);
    if (!isEnabled()) accent.setAlphaF(0.4f);
    painter.fillRect(accentRect(), accent);
    // Also removes the clip, which would cut the puck down to the track's width.
    painter.restore();

    // The puck: two soft shadows, the ring behind the circle, the circle.
    const QPointF centre = puckCentre();
    const QRectF puck(centre.x() - d / 2, centre.y() - d / 2, d, d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(255 * 0.1)));
    painter.drawEllipse(puck.translated(0, 1).adjusted(-0.75, -0.75, 0.75, 0.75));
    painter.setBrush(QColor(0, 0, 0, int(255 * 0.15)));
    painter.drawEllipse(puck.translated(0, 0.25).adjusted(-0.25, -0.25, 0.25, 0.25));
    painter.setBrush(colours.puckRing);
    const double ring = colours.ringWidth;
    // A full disc, larger than the puck by the ring's width; the circle drawn next covers its
    // middle.
    painter.drawEllipse(puck.adjusted(-ring, -ring, ring, ring));
    painter.setBrush(colours.puckFill);
    painter.drawEllipse(puck);
    if (Appearance::colorScheme(this) == ColorScheme::dark && Appearance::contrast(this) == ColorSchemeContrast::standard) {
        // An inner highlight along the top edge.
        QPainterPath inside;
        inside.addEllipse(puck);
        QPainterPath lower;
        lower.addEllipse(puck.translated(0, 0.6));
        painter.setBrush(QColor(255, 255, 255, int(255 * 0.25)));
        // Taking away the same circle moved down by 0.6 leaves a thin crescent at the top.
        painter.drawPath(inside.subtracted(lower));
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(sliderColorWithAlpha(Appearance::accentColor(this), 0.5), 2));
        painter.drawEllipse(puck.adjusted(-2, -2, 2, 2));
    }
}

void VerticalSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const double d = diameter();
    // The hit area: 1.25 puck diameters wide, the full height.
    if (std::abs(event->position().x() - width() / 2.0) > 1.25 * d / 2) return QWidget::mousePressEvent(event);
    // Set even when the press is too far from the puck to drag it, so the moves that follow are
    // handled here and not passed on.
    pressed_ = true;
    const QPointF offset = event->position() - puckCentre();
    // For a puck of 20, a press within 25 of its centre takes hold of it.
    if (std::hypot(offset.x(), offset.y()) < 1.25 * d) {
        validDrag_ = true;
        // Editing is announced before the first write, and the puck's centre then jumps to the
        // pointer, as the distance at the press is not kept.
        setEditing(true);
        dragTo(event->position().y());
    }
    event->accept();
}

void VerticalSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return QWidget::mouseMoveEvent(event);
    // A drag that started away from the puck moves nothing.
    if (validDrag_) dragTo(event->position().y());
}

void VerticalSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag does not end it.
    if (!pressed_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    validDrag_ = false;
    setEditing(false);
}

void VerticalSlider::keyPressEvent(QKeyEvent* event) {
    const double span = range_.upper - range_.lower;
    const double small = step_ && *step_ > 0 ? *step_ : span / 100;
    // About a tenth of the range in whole steps, but at least one: in 0 to 100, a step of 3 gives
    // 9, and a step of 25 rounds to zero steps and so gives 25.
    const double large = step_ && *step_ > 0 ? std::max(*step_, std::round(span / 10 / *step_) * *step_) : span / 10;
    const double current = binding_.get();
    std::optional<double> next;
    switch (event->key()) {
        case Qt::Key_Up: next = current + small; break;
        case Qt::Key_Down: next = current - small; break;
        case Qt::Key_PageUp: next = current + large; break;
        case Qt::Key_PageDown: next = current - large; break;
        case Qt::Key_Home: next = range_.lower; break;
        case Qt::Key_End: next = range_.upper; break;
        // Other keys go to the base class, so a parent can still handle them; past the switch
        // `next` is therefore set.
        default: return QWidget::keyPressEvent(event);
    }
    write(std::clamp(*next, std::min(range_.lower, range_.upper), std::max(range_.lower, range_.upper)));
}

void VerticalSlider::dragTo(double y) { write(valueAt(y, range_, step_, height(), diameter())); }

void VerticalSlider::write(double value) {
    // Many moves of a stepped drag give the same value; skipping those spares the binding needless
    // writes.
    if (binding_.get() != value) binding_.set(value);
}

void VerticalSlider::setEditing(bool editing) {
    // An empty std::function throws when called, so the callback is tested first; it runs before
    // the signal's receivers.
    if (onEditingChanged_) onEditingChanged_(editing);
    emit editingChanged(editing);
}

}  // namespace kn::ui

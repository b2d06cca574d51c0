/*
 * Runs push buttons whose look is delegated to a shared style object. The button holds the state
 * (down, hovered, label, shown value) and asks the style for padding, painting, hit testing and
 * one number derived from that state. Each press, release or hover change ends in refreshValue,
 * which fetches the new number and either animates shown_ towards it or jumps; a style's paint
 * reads it back through shownValue(). The styles keep nothing about a particular button, so one
 * instance can serve many. For geometry, sizeHint adds the style's padding to labelSize, and
 * labelRect centres the label in whatever size the button gets.
 */
#include "app/controls/button_styles.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/controls/colors.hpp"
#include "app/controls/return_key_press.hpp"
#include "app/controls/springs.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {

// --- ButtonStyle

QMarginsF ButtonStyle::labelPadding(const StyledButton&) const { return {}; }

void ButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    button.paintLabel(painter, button.labelRect());
}

bool ButtonStyle::hitTest(const StyledButton& button, QPointF point) const {
    return QRectF(button.rect()).contains(point);
}

double ButtonStyle::value(const StyledButton&) const { return 0; }

std::optional<ButtonAnimation> ButtonStyle::animation(const StyledButton&, ButtonChange) const { return std::nullopt; }

void ButtonStyle::pressedChanged(StyledButton&, bool) const {}

// The outer max guards against a rectangle with a negative side. For a 30 × 20 rectangle, radius 5
// stays 5 and radius 10000 becomes 10, a capsule.
double clampedCornerRadius(const QRectF& rect, double radius) {
    return std::max(0.0, std::min(radius, std::min(rect.width(), rect.height()) / 2));
}

// --- StyledButton

namespace {
constexpr double iconTextSpacing = 4;
}  // namespace

StyledButton::StyledButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    pressOnReturn(this);
    animation_ = new QVariantAnimation(this);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
    // QAbstractButton updates isDown() before it emits pressed or released, so the style's value
    // already sees the new state. Both signals also come when a held pointer leaves and re-enters
    // the hit area. The style is told first, so anything it sets is in place before the value is
    // read and the repaint requested.
    connect(this, &QAbstractButton::pressed, this, [this] {
        style_->pressedChanged(*this, true);
        refreshValue(ButtonChange::press);
    });
    connect(this, &QAbstractButton::released, this, [this] {
        style_->pressedChanged(*this, false);
        refreshValue(ButtonChange::press);
    });
    // The first value is taken over without animation, so a bouncy button starts at scale 1 and
    // does not grow from 0.
    shown_ = style_->value(*this);
    // Styles size the button by the control size of its surroundings, which may change later.
    Environment::onChange(this, keys::controlSize, this, [this](const ControlSize&) {
        updateGeometry();
        // The padding may change while the button keeps its size, and then no resize event would
        // move the label.
        placeLabel();
        update();
    });
}

StyledButton::~StyledButton() = default;

void StyledButton::setButtonStyle(std::shared_ptr<const ButtonStyle> style) {
    style_ = std::move(style);
    // A running animation would go on writing the old style's values into shown_, so it stops
    // before the new style's value is stored.
    animation_->stop();
    shown_ = style_->value(*this);
    updateGeometry();
    placeLabel();
    update();
}

// Null removes the label widget. The old one goes through deleteLater, so it may be replaced from
// within its own event handler.
void StyledButton::setLabelWidget(QWidget* label) {
    if (label_) label_->deleteLater();
    label_ = label;
    if (label) {
        label->setParent(this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setParent hides a widget, so it has to be shown again.
        label->show();
    }
    updateGeometry();
    placeLabel();
}

void StyledButton::setLabelPainter(QSizeF size, LabelPainter painter) {
    labelPainterSize_ = size;
    labelPainter_ = std::move(painter);
    updateGeometry();
    update();
}

QSizeF StyledButton::labelSize() const {
    // A label painter wins over a label widget, which wins over icon and text. paintLabel follows
    // the same order and must stay in step, or the label would be measured as one thing and drawn
    // as another.
    if (labelPainter_) return labelPainterSize_;
    // A widget without a layout hints (-1, -1), which its minimum size raises to at least 0.
    if (label_) return label_->sizeHint().expandedTo(label_->minimumSize()).boundedTo(label_->maximumSize());
    const bool hasIcon = !icon().isNull();
    // An icon-only style still shows the text when there is no icon, so the button does not end up
    // blank.
    const bool hasText = !text().isEmpty() && !(style_->iconOnly() && hasIcon);
    QSizeF size;
    if (hasIcon) size = iconSize();
    if (hasText) {
        const QFontMetricsF metrics(font());
        const double width = metrics.horizontalAdvance(text());
        size.setWidth(size.width() + (hasIcon ? iconTextSpacing : 0) + width);
        size.setHeight(std::max(size.height(), metrics.height()));
    }
    return size;
}

QRectF StyledButton::labelRect() const {
    const QMarginsF padding = style_->labelPadding(*this);
    // The label keeps its own size however large the button is. In a 100 × 30 button with padding
    // 6 and 5, a 40 × 16 label lands at (30, 7).
    const QRectF inner = QRectF(rect()).marginsRemoved(padding);
    const QSizeF size = labelSize();
    return {inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2, size.width(), size.height()};
}

void StyledButton::paintLabel(QPainter& painter, const QRectF& rect) const {
    if (labelPainter_) {
        painter.save();
        labelPainter_(painter, rect, *this);
        painter.restore();
        return;
    }
    if (label_) return;
    const bool hasIcon = !icon().isNull();
    const bool hasText = !text().isEmpty() && !(style_->iconOnly() && hasIcon);
    double x = rect.left();
    if (hasIcon) {
        const QSize side = iconSize();
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        // The pixmap has device pixels while the target below is in logical units: at ratio 2 a 16
        // × 16 icon is asked for with 32 × 32 pixels and drawn into 16 × 16.
        const QPixmap pixmap = icon().pixmap(side, devicePixelRatioF(), mode, isChecked() ? QIcon::On : QIcon::Off);
        painter.drawPixmap(QRectF(x, rect.center().y() - side.height() / 2.0, side.width(), side.height()), pixmap,
                           QRectF(pixmap.rect()));
        x += side.width() + iconTextSpacing;
    }
    if (hasText) {
        painter.setPen(controlInk(*this, QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

QSize StyledButton::sizeHint() const {
    const QSizeF size = labelSize().grownBy(style_->labelPadding(*this));
    // Rounds up so that the label is not cut, but the small tolerance keeps a rounding error from
    // adding a pixel: 30.0000000001 gives 30, 30.2 gives 31.
    return {int(std::ceil(size.width() - 1e-9)), int(std::ceil(size.height() - 1e-9))};
}

void StyledButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    style_->paint(painter, *this);
}

bool StyledButton::hitButton(const QPoint& pos) const { return style_->hitTest(*this, QPointF(pos)); }

bool StyledButton::event(QEvent* event) {
    switch (event->type()) {
    // WA_Hover brings hover events beside the plain enter and leave ones; setHovered ignores the
    // repeats.
    case QEvent::Enter:
    case QEvent::HoverEnter:
        setHovered(isEnabled());
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
    case QEvent::Hide:
        setHovered(false);
        break;
    case QEvent::EnabledChange:
        if (!isEnabled()) setHovered(false);
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        updateGeometry();
        break;
    // A visible label widget whose size hint changes makes Qt post this event to the button, its
    // parent.
    case QEvent::LayoutRequest:
        updateGeometry();
        placeLabel();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void StyledButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeLabel();
}

void StyledButton::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    refreshValue(ButtonChange::hover);
}

void StyledButton::refreshValue(ButtonChange change) {
    const double target = style_->value(*this);
    const auto animation = style_->animation(*this, change);
    // Stopping leaves shown_ at the value last drawn, and the new animation starts there. If the
    // pointer leaves while a fill is at 0.03 on its way to 0.05, it fades from 0.03 to 0 without a
    // jump.
    animation_->stop();
    if (animation && Animations::enabled() && animation->milliseconds > 0 && target != shown_) {
        animation_->setStartValue(shown_);
        animation_->setEndValue(target);
        animation_->setDuration(animation->milliseconds);
        animation_->setEasingCurve(animation->curve);
        animation_->start();
    } else {
        shown_ = target;
    }
    update();
}

void StyledButton::placeLabel() {
    // toAlignedRect rounds outwards, so the widget is never smaller than the label rectangle.
    if (label_) label_->setGeometry(labelRect().toAlignedRect());
}

// --- PlainBouncyButtonStyle

double PlainBouncyButtonStyle::scale(bool pressed, bool hovered) {
    if (pressed) return pressedScale;
    return hovered ? hoveredScale : 1.0;
}

double PlainBouncyButtonStyle::value(const StyledButton& button) const {
    return scale(button.isDown(), button.isHovered());
}

std::optional<ButtonAnimation> PlainBouncyButtonStyle::animation(const StyledButton&, ButtonChange change) const {
    return springAnimation(0.5, change == ButtonChange::press ? 1.8 : 1.45, 0.7);
}

void PlainBouncyButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    // A factor of zero or less would collapse or mirror the label, so full size is used instead.
    const double factor = button.shownValue() > 0 ? button.shownValue() : 1.0;
    const QPointF centre = QRectF(button.rect()).center();
    painter.save();
    // Scales about the button's centre: the last translation applies to the coordinates first. In
    // a 40 × 40 button at 1.14, the point (30, 20) is drawn at (31.4, 20). Only the painting
    // changes, not the layout size.
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
    button.paintLabel(painter, button.labelRect());
    painter.restore();
}

bool PlainBouncyButtonStyle::hitTest(const StyledButton& button, QPointF point) const {
    QPainterPath circle;
    // In a 40 × 40 button the point (2, 2) is about 25 from the centre, beyond the radius of 20,
    // and misses. A button that is not square gets an ellipse.
    circle.addEllipse(QRectF(button.rect()));
    return circle.contains(point);
}

// --- GlassToolbarButtonStyle

void GlassToolbarButtonStyle::pressedChanged(StyledButton& button, bool pressed) const {
    // This style leaves value() at 0, so a press shows only through what the label makes of this
    // environment value.
    Environment::set(&button, keys::isPressed, pressed);
}

// --- SubtleHoverButtonStyle

SubtleHoverButtonStyle::Metrics SubtleHoverButtonStyle::metrics(ControlSize size, bool useCapsuleShape) {
    double horizontal = 6, vertical = 5, radius = 5;
    switch (size) {
    case ControlSize::mini:
        horizontal = 4, vertical = 2, radius = 4;
        break;
    case ControlSize::small:
        horizontal = 4, vertical = 3, radius = 4;
        break;
    case ControlSize::large:
        horizontal = 8, vertical = 6, radius = 6;
        break;
    default:
        break;
    }
    // The capsule radius relies on clampedCornerRadius when painting: on a 60 × 24 button 10000
    // becomes 12.
    return {horizontal + (useCapsuleShape ? 3 : 0), vertical, useCapsuleShape ? 10000 : radius};
}

QMarginsF SubtleHoverButtonStyle::labelPadding(const StyledButton& button) const {
    const Metrics m = metrics(Environment::get(&button, keys::controlSize), useCapsuleShape_);
    return {m.horizontalPadding, m.verticalPadding, m.horizontalPadding, m.verticalPadding};
}

double SubtleHoverButtonStyle::fillOpacity(bool pressed, bool hovered) {
    if (pressed) return pressedOpacity;
    return hovered ? hoveredOpacity : 0.0;
}

double SubtleHoverButtonStyle::value(const StyledButton& button) const {
    return fillOpacity(button.isDown(), button.isHovered());
}

std::optional<ButtonAnimation> SubtleHoverButtonStyle::animation(const StyledButton&, ButtonChange change) const {
    // Without an animation refreshValue jumps, so the pressed fill appears and goes at once while
    // hovering fades.
    if (change != ButtonChange::hover) return std::nullopt;
    return ButtonAnimation{200, QEasingCurve(QEasingCurve::InOutQuad)};
}

void SubtleHoverButtonStyle::paint(QPainter& painter, const StyledButton& button) const {
    const double opacity = button.shownValue();
    if (opacity > 0) {
        const QRectF area(button.rect());
        const Metrics m = metrics(Environment::get(&button, keys::controlSize), useCapsuleShape_);
        const double radius = clampedCornerRadius(area, m.cornerRadius);
        QColor fill = Appearance::foreground(button.palette(), ForegroundLevel::primary);
        // Multiplies into the colour's own alpha, so a foreground at 0.8 with opacity 0.05 is
        // filled at 0.04.
        fill.setAlphaF(float(fill.alphaF() * opacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(area, radius, radius);
    }
    button.paintLabel(painter, button.labelRect());
}

}  // namespace kn::ui

/*
 * Paints a small icon button that opens a menu and accepts clicks beyond its visible shape.
 * sizeHint reports the shape plus hitPadding on every side, shapeRect finds the shape in the
 * middle of that area for painting, and a proxy style takes the same padding off again for Qt's
 * layouts. These three must agree, or the shape would sit off its place in the layout. Colours are
 * resolved from the palette at each paint, so none has to be refreshed when the palette changes.
 */
#include "app/controls/circle_icon_menu_button.hpp"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>
#include <cmath>

#include "app/controls/icons.hpp"
#include "app/runtime/application_style.hpp"

namespace kn::ui {

QColor HierarchicalColor::resolved(const QPalette& palette) const {
    QColor color = Appearance::foreground(palette, level);
    // A level whose own alpha is 0.5 at opacity 0.2 ends at 0.1; the clamp keeps an opacity above
    // 1 or below 0 within the range setAlphaF accepts.
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QSizeF circleButtonSize(UIGeneration generation) {
    return generation == UIGeneration::glass ? QSizeF(24, 24) : QSizeF(21, 21);
}

HierarchicalColor circleButtonBackground(UIGeneration generation) {
    return {ForegroundLevel::secondary, generation == UIGeneration::glass ? 0.19 : 0.15};
}

namespace {

// The application's style, with the layout rectangle of circle buttons inset by their hit
// padding: Qt's layouts then give the button its shape's size and place its larger hit area
// around it.
class HitAreaStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        // With a hit padding of 4 the 21 × 21 circle has a 29 × 29 widget, and the layout is told
        // 21 × 21. Other elements and other widgets get the base style's answer.
        if (element == SE_ToolButtonLayoutItem) {
            if (auto* button = qobject_cast<const CircleIconMenuButton*>(widget)) {
                const int padding = button->hitPadding();
                return option->rect.adjusted(padding, padding, -padding, -padding);
            }
        }
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

QStyle* hitAreaStyle() {
    // One style serves all these buttons, because QWidget::setStyle does not take ownership. The
    // application object owns it, and the QPointer turns null when it is destroyed, so a later
    // call creates a new one.
    static QPointer<QStyle> shared;
    if (!shared) {
        shared = new HitAreaStyle(ui::platformStyleName());
        shared->setParent(qApp);
    }
    return shared.data();
}

}  // namespace

// A negative extra padding counts by its size, so -4 acts as 4. The style is set in the
// constructor's body because HitAreaStyle needs both padding_ and a qobject_cast to this class,
// which would fail while the QToolButton base is still being constructed.
CircleIconMenuButton::CircleIconMenuButton(const QString& title, MenuBuilder content, const QIcon& icon,
                                           bool rectBeforeTahoe, HierarchicalColor buttonBackground,
                                           double extraHitAreaPadding, QWidget* parent)
    : QToolButton(parent), rectBeforeTahoe_(rectBeforeTahoe), background_(buttonBackground),
      padding_(std::fabs(extraHitAreaPadding)) {
    setText(title);
    setAccessibleName(title);
    setIcon(icon);
    setIconSize(QSize(12, 12));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    attachBuiltMenu(this, std::move(content));
    // Sets the layout margins through a style change.
    setStyle(hitAreaStyle());
}

// An empty name brings the icon back.
void CircleIconMenuButton::setSymbol(const QString& name) {
    symbol_ = name;
    update();
}

QSizeF CircleIconMenuButton::buttonSize() const {
    if (rectBeforeTahoe_ && isPreMacOS26()) return {24, 20};
    return circleButtonSize();
}

// Rounds up to whole pixels with a tolerance for rounding errors: 4 stays 4 and 4.2 becomes 5. Qt
// keeps layout item margins in a signed char, so more than 127 would overflow there.
int CircleIconMenuButton::hitPadding() const { return std::min(127, int(std::ceil(padding_ - 1e-9))); }

QRectF CircleIconMenuButton::shapeRect() const {
    const QSizeF size = buttonSize();
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

QSize CircleIconMenuButton::sizeHint() const {
    const QSizeF size = buttonSize();
    const int padding = hitPadding();
    return {int(std::ceil(size.width())) + 2 * padding, int(std::ceil(size.height())) + 2 * padding};
}

bool CircleIconMenuButton::event(QEvent* event) {
    switch (event->type()) {
    // No repaint is requested, since paintEvent does not read hovered_.
    case QEvent::Enter:
        hovered_ = isEnabled();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        hovered_ = false;
        break;
    case QEvent::Show:
        // The hit area lies over the neighbours.
        raise();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}

void CircleIconMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = shapeRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_.resolved(palette()));
    if (rectBeforeTahoe_) {
        painter.drawRoundedRect(shape, 6, 6);
    } else {
        painter.drawEllipse(shape);
    }
    // The pressed look is a second layer over the normal fill, so the two colours add up.
    if (isDown()) {
        painter.setBrush(Appearance::foreground(palette(), ForegroundLevel::quinary));
        if (rectBeforeTahoe_) {
            painter.drawRoundedRect(shape, 6, 6);
        } else {
            painter.drawEllipse(shape);
        }
    }
    if (showsKeyboardFocus(this)) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring runs 1 outside the shape, with radius 7 instead of 6 to stay parallel to the
        // rounded corners. Its pen reaches 1.75 beyond the shape, into the hit padding.
        const QRectF ring = shape.adjusted(-1, -1, 1, 1);
        if (rectBeforeTahoe_) {
            painter.drawRoundedRect(ring, 7, 7);
        } else {
            painter.drawEllipse(ring);
        }
    }
    if (!icon().isNull() || !symbol_.isEmpty()) {
        const QSize side = iconSize();
        // A symbol wins over the icon and takes its colour from the palette at each paint, while a
        // disabled icon is dimmed by its own disabled mode.
        const QPixmap pixmap =
            symbol_.isEmpty()
                ? icon().pixmap(side, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled)
                : Icons::pixmap(symbol_.toStdString(),
                                palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText),
                                side.width(), devicePixelRatioF());
        const QPointF centre = shape.center();
        painter.drawPixmap(QRectF(centre.x() - side.width() / 2.0, centre.y() - side.height() / 2.0, side.width(), side.height()),
                           pixmap, QRectF(pixmap.rect()));
    }
}

}  // namespace kn::ui

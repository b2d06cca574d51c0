/*
 * Lays a label widget over a menu button and paints the button's background, focus ring and
 * chevron around it. The static functions give the paddings for a style, size and indicator
 * visibility; refresh puts them into the row layout, whose total size hint becomes the size of the
 * button. A press passes through the label to the button, which opens the menu. paintEvent places
 * the chevron in the same trailing room that the padding reserved, so both must use indicatorRoom.
 */
#include "app/controls/menu_overlay.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionButton>

#include <cmath>

#include "app/controls/colors.hpp"
#include "app/runtime/appearance.hpp"

namespace kn::ui {

double MenuOverlay::indicatorRoom(CustomMenuButtonStyle style, ControlSize size) {
    if (style != CustomMenuButtonStyle::standard) return 13;
    switch (size) {
    case ControlSize::mini:
        return 11;
    case ControlSize::small:
        return 14;
    case ControlSize::large:
    case ControlSize::extraLarge:
        return 26;
    // Regular size and sizes not listed both end here.
    default:
        return 18;
    }
}

// Standard at regular size with label padding gives 8 leading and 18 + 6 = 24 trailing. With the
// indicator hidden the trailing side falls back to 8, so the label is evenly padded.
QMarginsF MenuOverlay::labelPadding(CustomMenuButtonStyle style, ControlSize size, Visibility indicator, bool addLabelPadding) {
    const bool hidden = indicator == Visibility::hidden;
    double leading = 0;
    double trailing = hidden ? 0 : indicatorRoom(style, size);
    if (addLabelPadding) {
        const double side = size == ControlSize::mini ? 5 : size == ControlSize::small ? 6 : 8;
        const double trailingPadding = size < ControlSize::regular ? 4 : 6;
        leading += side;
        trailing += hidden ? side : trailingPadding;
    }
    return {leading, 0, trailing, 0};
}

MenuOverlay::MenuOverlay(QWidget* label, CustomMenuButtonStyle style, bool addLabelPadding, MenuBuilder menuItems,
                         QWidget* parent)
    : QToolButton(parent), label_(label), style_(style), addLabelPadding_(addLabelPadding) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The builder is moved into the menu's connection and is not kept as a member.
    attachBuiltMenu(this, std::move(menuItems));
    row_ = new QHBoxLayout(this);
    row_->setSpacing(0);
    // The label may be null, which leaves an empty row with just the paddings.
    if (label) {
        label->setParent(this);
        // Without this attribute the label would receive the mouse presses itself and they might
        // not reach the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row_->addWidget(label);
    }
    Environment::onChange(this, keys::controlSize, this, [this](const ControlSize&) { refresh(); });
    Environment::onChange(this, keys::menuIndicatorVisibility, this, [this](const Visibility&) { refresh(); });
    // The refresh comes last because it writes to row_, which must exist by then.
    refresh();
}

QMarginsF MenuOverlay::currentLabelPadding() const {
    return labelPadding(style_, Environment::get(this, keys::controlSize), Environment::get(this, keys::menuIndicatorVisibility),
                        addLabelPadding_);
}

void MenuOverlay::refresh() {
    const QMarginsF padding = currentLabelPadding();
    // Paddings are whole points in every table.
    row_->setContentsMargins(int(std::lround(padding.left())), 0, int(std::lround(padding.right())), 0);
    updateGeometry();
    update();
}

QSize MenuOverlay::sizeHint() const {
    // The measured label with its paddings; the menu takes exactly that size.
    return row_->totalSizeHint();
}

bool MenuOverlay::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) refresh();
    // A changed label makes this widget's own layout ask for a new pass. Passing that on with
    // updateGeometry lets the surrounding layout give the button its new size.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QToolButton::event(event);
}

void MenuOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ControlSize size = Environment::get(this, keys::controlSize);
    switch (style_) {
    case CustomMenuButtonStyle::standard: {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        break;
    }
    case CustomMenuButtonStyle::groupBox: {
        // A group box holding nothing but the clear colour: its faint fill and hairline border.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = Appearance::foreground(palette(), ForegroundLevel::primary);
        // The alpha is replaced, not scaled, so the fill is 0.05 whatever alpha the foreground
        // colour had. The border takes the same colour at 0.12.
        fill.setAlphaF(0.05f);
        QColor border = fill;
        border.setAlphaF(0.12f);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // The box is inset by 0.5 so that the border, 1 wide, lies wholly inside the widget.
        painter.drawRoundedRect(box, 5, 5);
        break;
    }
    case CustomMenuButtonStyle::hidden:
        break;
    }
    if (style_ != CustomMenuButtonStyle::standard && showsKeyboardFocus(this)) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
    }
    // labelPadding reserves no indicator room in this case either, so nothing is left to draw.
    if (Environment::get(this, keys::menuIndicatorVisibility) == Visibility::hidden) return;
    // The indicator: a chevron centred in the trailing room.
    const double room = indicatorRoom(style_, size);
    // The styles without the platform's button take a smaller chevron: 8 points at regular size
    // become 6.4.
    const double pointSize = MenuButton::metrics(size).chevronPointSize * (style_ == CustomMenuButtonStyle::standard ? 1.0 : 0.8);
    const QSizeF box = chevronBoxSize(pointSize);
    // The symbol, not its wider box, is centred in the room. In a standard button 100 wide at
    // regular size this is 100 - 9 - 4 - 2 = 85, so the symbol spans 85 to 93; the 2 holds it off
    // the button's edge.
    const double left = width() - room / 2 - pointSize / 2 - (style_ == CustomMenuButtonStyle::standard ? 2 : 0);
    const QColor ink = controlInk(*this, style_ == CustomMenuButtonStyle::standard ? QPalette::ButtonText : QPalette::WindowText);
    drawChevronDown(painter, QRectF(left, height() / 2.0 - box.height() / 2 + 0.5, box.width(), box.height()), pointSize,
                    QFont::ExtraBold, ink);
}

}  // namespace kn::ui

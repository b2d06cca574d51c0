/*
 * Lets a click collapse or show the section list and paints the control itself. The bound bool is
 * the one record of the collapsed state: a click writes it through toggle(), and a change of it
 * reaches refresh(), which renews the tool tip and asks for a repaint. paintEvent() then reads the
 * binding again to turn the chevron. Hover is kept apart from it, in a flag that event() sets.
 * sizeHint() and paintEvent() rely on the same insets and label font, so a change to one must suit
 * the other.
 */
#include "app/sections/sections_disclosure_button.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/controls/menu_button.hpp"
#include "app/runtime/widget_bindings.hpp"
#include "app/sections/section_list_rules.hpp"

namespace kn::sections {

namespace {
// How far the hover fill and the click area reach beyond the label (leading 12, top and bottom 5,
// trailing 2 inside).
constexpr QMargins disclosureHoverInsets(12, 5, -2, 5);
constexpr double labelOpacity = 0.7;

QFont disclosureLabelFont(const QWidget* widget) {
    QFont font = widget->font();
    font.setWeight(QFont::Medium);
    return font;
}
}  // namespace

SectionsDisclosureButton::SectionsDisclosureButton(ui::Binding<bool> compactUI, QWidget* parent)
    : QAbstractButton(parent), compactUI_(std::move(compactUI)) {
    setObjectName(QStringLiteral("sectionsDisclosureButton"));
    setText(tr("Sections"));
    setAccessibleName(text());
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });
    ui::refreshOn(this, compactUI_, [this] { refresh(); });
}

void SectionsDisclosureButton::toggle() { compactUI_.set(!compactUI_.get()); }

void SectionsDisclosureButton::refresh() {
    setToolTip(compactUI_.get() ? tr("Show the Section List") : tr("Hide the Section List"));
    update();
}

// The insets add 12 - 2 = 10 to the width and 5 + 5 = 10 to the height; the taller of label and
// chevron decides the rest.
QSize SectionsDisclosureButton::sizeHint() const {
    const QFontMetrics metrics(disclosureLabelFont(this));
    const int width = metrics.horizontalAdvance(text()) + int(metrics::disclosureLabelTrailingPadding);
    // The chevron hangs over the leading edge: the margins make room for it and the hover fill.
    return {width + disclosureHoverInsets.left() + disclosureHoverInsets.right(),
            std::max(metrics.height(), int(metrics::chevronSide)) + disclosureHoverInsets.top() + disclosureHoverInsets.bottom()};
}

// Watches the events and consumes none: the base class still gets each one, since presses and keys
// are handled there.
bool SectionsDisclosureButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::Enter:
        hovered_ = true;
        update();
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        hovered_ = false;
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void SectionsDisclosureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    if (hovered_ || hasFocus()) {
        QColor fill = primary;
        // Keyboard focus without the pointer doubles the opacity, so that focus shows more
        // strongly than hover.
        fill.setAlphaF(float(metrics::hoverFillOpacity * (hovered_ ? 1.0 : 2.0)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), metrics::hoverCornerRadius,
                                metrics::hoverCornerRadius);
    }
    // The negative right inset widens the rectangle: 100 wide gives a content that starts at 12
    // and is 90 wide, 2 past the right edge.
    const QRect content = rect().marginsRemoved(disclosureHoverInsets);
    // The chevron, centred on the label's leading edge, turned to the trailing side while collapsed.
    QColor chevron = primary;
    chevron.setAlphaF(hovered_ ? 1.0f : 0.4f);
    const QPointF centre(content.left(), content.center().y() + 0.5);
    painter.save();
    painter.translate(centre);
    // Positive angles turn clockwise on screen, so -90 takes a chevron that points down to the
    // right, and 90 takes it to the left for right-to-left layouts.
    if (compactUI_.get()) painter.rotate(isRightToLeft() ? 90 : -90);
    const QSizeF box = ui::chevronBoxSize(metrics::chevronPointSize * 0.75);
    ui::drawChevronDown(painter, QRectF(QPointF(-box.width() / 2, -box.height() / 2), box), metrics::chevronPointSize * 0.75,
                        QFont::ExtraBold, chevron);
    painter.restore();
    QColor label = primary;
    label.setAlphaF(float(labelOpacity));
    painter.setPen(label);
    painter.setFont(disclosureLabelFont(this));
    painter.drawText(content.adjusted(int(metrics::chevronSide) / 2 + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace kn::sections

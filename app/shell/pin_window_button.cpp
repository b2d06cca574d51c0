/*
 * Keeps a tool button in step with a pinned state it does not own. A click only writes the state;
 * the state's change signal then starts the dip and refreshes the check mark, texts and tooltip,
 * so a change from elsewhere takes the same path. Painting reads the state again and draws the pin
 * itself over a plain button frame. The state is held by reference and must outlive the button.
 */
#include "app/shell/pin_window_button.hpp"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "app/controls/icons.hpp"
#include "app/runtime/after.hpp"

namespace kn::shell {

namespace {
constexpr int pinIconSide = 16;
constexpr double pinFillOpacity = 0.65;
constexpr double bounceScale = 0.95;
constexpr double bounceDrop = 1;
}  // namespace

PinWindowButton::PinWindowButton(ui::State<bool>& windowIsPinned, QWidget* parent)
    : QToolButton(parent), windowIsPinned_(windowIsPinned) {
    setObjectName(QStringLiteral("pinWindowButton"));
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    // The new value comes from the state and not from the button's check mark, which Qt has
    // already flipped by the time clicked arrives.
    connect(this, &QToolButton::clicked, this, [this] { windowIsPinned_.set(!windowIsPinned_.get()); });
    connect(&windowIsPinned_, &ui::Observable::changed, this, [this] {
        setJustChanged(true);
        refresh();
    });
    // Called directly, so the button starts with the right look and no dip.
    refresh();
}

void PinWindowButton::refresh() {
    const bool pinned = windowIsPinned_.get();
    setChecked(pinned);
    const QString title = pinned ? tr("Unpin Window") : tr("Pin Window");
    setText(title);
    setAccessibleName(title);
    setToolTip(tr(pinned ? unpinHelp : pinHelp));
    update();
}

void PinWindowButton::setJustChanged(bool value) {
    if (justChanged_ == value) return;
    justChanged_ = value;
    update();
    // Each start of the dip schedules its end; a second change during the dip does not prolong it.
    if (value) ui::after(this, bounceDuration, [this] { setJustChanged(false); });
}

// Measured as an icon-only button, since the text set in refresh() is not painted and must not
// widen it; the result is at least 28 by 28.
QSize PinWindowButton::sizeHint() const {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    option.iconSize = QSize(pinIconSide, pinIconSide);
    return style()->sizeFromContents(QStyle::CT_ToolButton, &option, option.iconSize, this).expandedTo(QSize(28, 28));
}

void PinWindowButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The frame without the checked look: the pin's fill shows the state.
    option.state &= ~QStyle::State_On;
    option.text.clear();
    option.icon = QIcon();
    option.toolButtonStyle = Qt::ToolButtonIconOnly;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const double ratio = devicePixelRatioF();
    // Centres the icon: in a button 28 wide and high the offset is (28 - 16) / 2 = 6, so the pin
    // spans 6 to 22 both ways.
    const QRectF target(QPointF((width() - pinIconSide) / 2.0, (height() - pinIconSide) / 2.0), QSizeF(pinIconSide, pinIconSide));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (justChanged_) {
        // Down by a point, scaled from the bottom centre.
        const QPointF anchor(target.center().x(), target.bottom());
        // The last transform applies to the points first: anchor to origin, scale, back, then
        // down. With the pin at 6 to 22, its top moves to 22 - 16 * 0.95 + 1 = 7.8 and its bottom
        // to 23.
        painter.translate(0, bounceDrop);
        painter.translate(anchor);
        painter.scale(bounceScale, bounceScale);
        painter.translate(-anchor);
    }
    painter.drawPixmap(target.toRect(), ui::Icons::pixmap("pin", colour, pinIconSide, ratio));
    // Drawn over the outline under the same transform, so the fill dips with it; the opacity is
    // set only now, which leaves the outline at full strength.
    if (windowIsPinned_.get()) {
        painter.setOpacity(pinFillOpacity);
        painter.drawPixmap(target.toRect(), ui::Icons::pixmap("pin.fill", colour, pinIconSide, ratio));
    }
}

}  // namespace kn::shell

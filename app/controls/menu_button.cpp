/*
 * Fills and opens pop-up menus for tool buttons, and measures and paints a menu button with a
 * drawn chevron. The layout function turns look, size and indicator visibility into plain numbers;
 * sizeHint and paintEvent both walk through them, so a change to the row in one must be matched in
 * the other. Environment values are read at each use, and refresh updates the font and geometry
 * when they change. Pointer events pass through event to setHovered, which sets the fill opacity
 * that paintEvent reads.
 */
#include "app/controls/menu_button.hpp"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVariantAnimation>
#include <QWidgetAction>

#include <cmath>

#include "app/controls/button_styles.hpp"
#include "app/controls/colors.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

// --- Menu entries

QMenu* attachBuiltMenu(QToolButton* button, MenuBuilder content) {
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // The connection owns the builder, since it is moved into the lambda. Naming the button as
    // context ends the connection when the button goes, and the menu is the button's child, so
    // both pointers stay valid inside it.
    QObject::connect(menu, &QMenu::aboutToShow, button, [menu, content = std::move(content)] {
        // Clearing comes first, so the builder starts from an empty menu. It deletes the entries
        // the menu owns but not the action groups, which are separate children and would pile up
        // with each opening.
        menu->clear();
        // The pickers' groups of the last build go with their entries.
        qDeleteAll(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
        if (content) content(menu);
    });
    return menu;
}

namespace {

class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false passes the event on to the button, so Space and other keys keep their usual
    // effect. Returning true ends it here, and that happens only for an opening key on an enabled
    // button that has a menu.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->menu() || !button->isEnabled()) return false;
        bool opens = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The arrow keys can arrive with the keypad modifier set. It is masked out so that the
            // exact comparisons below still match, while a further modifier, such as Shift with
            // Alt+Down, does not open the menu.
            const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
            opens = ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && modifiers == Qt::AltModifier) ||
                    (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier);
        } else if (event->type() == QEvent::ContextMenu) {
            // A right click sends the same event type with the mouse as its reason and is let
            // through.
            opens = static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        }
        if (!opens) return false;
        event->accept();
        // On a later turn: the menu runs a loop of its own.
        QMetaObject::invokeMethod(button, [button] { button->showMenu(); }, Qt::QueuedConnection);
        return true;
    }
};

}  // namespace

void openMenuByKeyboard(QToolButton* button) {
    if (!button) return;
    // The filter is a child of the button and so lives exactly as long as the widget it watches.
    button->installEventFilter(new MenuKeys(button));
}

QAction* addMenuSectionHeader(QMenu* menu, const QString& title) {
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(title);
    QFont font = label->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(10, 4, 10, 2);
    // The action takes ownership of the label, which is why the label is created without a parent.
    action->setDefaultWidget(label);
    action->setText(title);
    action->setEnabled(false);
    menu->addAction(action);
    return action;
}

// The group is made a direct child of the menu because attachBuiltMenu looks for it there when it
// clears the last build. A current index outside the titles, such as -1, leaves every entry
// unchecked.
QList<QAction*> addMenuPicker(QMenu* menu, const QStringList& titles, int current, std::function<void(int)> chosen) {
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    QList<QAction*> actions;
    for (int index = 0; index < titles.size(); ++index) {
        QAction* action = menu->addAction(titles[index]);
        action->setCheckable(true);
        action->setChecked(index == current);
        group->addAction(action);
        // The signal is triggered, not toggled, so checking the current entry above does not call
        // chosen. Picking the entry that is already checked does call it again. Each connection
        // holds its own copy of the callback.
        QObject::connect(action, &QAction::triggered, menu, [chosen, index] {
            if (chosen) chosen(index);
        });
        actions.push_back(action);
    }
    return actions;
}

bool showsKeyboardFocus(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// --- The chevron

QSizeF chevronBoxSize(double pointSize) { return {1.4 * pointSize, pointSize}; }

void drawChevronDown(QPainter& painter, const QRectF& box, double pointSize, QFont::Weight weight, const QColor& color) {
    const double stroke = pointSize * (weight >= QFont::Black ? 0.26 : 0.22);
    // The symbol fills the first 1.0 of the box's 1.4 point sizes, stroke included.
    const double width = pointSize - stroke;
    // Half the width as height makes both arms slope at 45 degrees.
    const double height = width / 2;
    const double left = box.left() + stroke / 2;
    const double top = box.center().y() - height / 2;
    QPainterPath path;
    path.moveTo(left, top);
    path.lineTo(left + width / 2, top + height);
    path.lineTo(left + width, top);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

// --- MenuButton

MenuButton::Metrics MenuButton::metrics(ControlSize size) {
    // The values follow the field order of Metrics: height, indicator room, side padding, corner
    // radius, chevron point size. Extra large has the height of large with the other four values
    // of regular, and a size not listed gets the same.
    switch (size) {
    case ControlSize::mini:
        return {13, 8, 6, 4, 4.5};
    case ControlSize::small:
        return {16, 11, 6, 4, 5.5};
    case ControlSize::regular:
        return {20, 15, 8, 5, 8};
    case ControlSize::large:
        return {28, 23, 11, 6, 8};
    case ControlSize::extraLarge:
    default:
        return {28, 15, 8, 5, 8};
    }
}

// For subtleHover at regular size the spacing is 20 / 6 + 1, about 4.33, the paddings are 8 each
// and the chevron is 8 points with a trailing correction of -3.2.
MenuButton::Layout MenuButton::layout(MyMenuButtonStyle style, ControlSize size, Visibility indicator, bool useCapsuleShape) {
    const Metrics m = metrics(size);
    const bool hidden = indicator == Visibility::hidden;
    Layout result{};
    result.height = m.height;
    result.spacing = m.height / 6 + 1;
    result.drawsChevron = style != MyMenuButtonStyle::defaultStyle && !hidden;
    switch (style) {
    case MyMenuButtonStyle::defaultStyle:
        result.leading = 8;
        // At regular size this gives 8 + 15 = 23 with the indicator and 8 without it.
        result.trailing = 8 + (hidden ? 0 : m.indicatorRoom);
        break;
    case MyMenuButtonStyle::subtleHover:
        result.leading = m.sidePadding;
        result.trailing = m.sidePadding;
        result.cornerRadius = useCapsuleShape ? 10000 : m.cornerRadius;
        break;
    // Padding and corner radius stay 0 from the value initialisation above, and paintEvent takes a
    // zero radius to mean that there is no fill.
    case MyMenuButtonStyle::borderless:
        break;
    }
    result.chevronPointSize = m.chevronPointSize;
    // This comparison and the next depend on ControlSize being declared from smallest to largest.
    result.chevronWeight = size < ControlSize::regular ? QFont::Black : QFont::ExtraBold;
    result.chevronOffset = size > ControlSize::small ? 0.5 : 0;
    result.chevronTrailing = -0.4 * m.chevronPointSize;
    return result;
}

MenuButton::MenuButton(MyMenuButtonStyle style, Qt::Alignment alignment, bool useCapsuleShape, MenuBuilder content,
                       QWidget* parent)
    : QToolButton(parent), style_(style), alignment_(alignment), useCapsuleShape_(useCapsuleShape),
      content_(std::move(content)) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The menu gets a copy of the builder, so content_ must not be moved from here.
    menu_ = attachBuiltMenu(this, content_);
    fillAnimation_ = new QVariantAnimation(this);
    fillAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(fillAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fill_ = value.toDouble();
        update();
    });
    Environment::onChange(this, keys::controlSize, this, [this](const ControlSize&) { refresh(); });
    Environment::onChange(this, keys::menuIndicatorVisibility, this, [this](const Visibility&) { refresh(); });
    // The first call sets the font for the current control size, which labelSize needs for its
    // text measurements.
    refresh();
}

void MenuButton::setLabel(const QString& text, const QIcon& icon) {
    setText(text);
    setIcon(icon);
    setAccessibleName(text);
    updateGeometry();
    update();
}

MenuButton::Layout MenuButton::currentLayout() const {
    return layout(style_, Environment::get(this, keys::controlSize), Environment::get(this, keys::menuIndicatorVisibility),
                  useCapsuleShape_);
}

// The gap of 4 counts only when icon and text are both present, as in paintEvent. The text is
// measured with the font that refresh has set.
QSizeF MenuButton::labelSize() const {
    const QFontMetricsF metrics(font());
    QSizeF size;
    if (!icon().isNull()) size = iconSize();
    if (!text().isEmpty()) {
        size.setWidth(size.width() + (icon().isNull() ? 0 : 4) + metrics.horizontalAdvance(text()));
        size.setHeight(std::max(size.height(), metrics.height()));
    }
    return size;
}

QSize MenuButton::sizeHint() const {
    const Layout l = currentLayout();
    double width = l.leading + labelSize().width() + l.trailing;
    // The negative trailing value removes the empty part of the chevron's box: at 8 points, 11.2 -
    // 3.2 leaves the 8 that the symbol covers.
    if (l.drawsChevron) width += l.spacing + chevronBoxSize(l.chevronPointSize).width() + l.chevronTrailing;
    // Taking off 1e-9 before rounding up keeps a tiny floating-point excess over a whole number
    // from adding a pixel.
    return {int(std::ceil(width - 1e-9)), int(std::ceil(l.height))};
}

void MenuButton::refresh() {
    const ControlSize size = Environment::get(this, keys::controlSize);
    setFont(font_style::font(FontStyle::system, control_size::systemFontSize(size)));
    updateGeometry();
    update();
}

// A repeated state returns early, so a running fade is not restarted. The default look is forced
// to not hovered; borderless records the hover but keeps a target of 0.
void MenuButton::setHovered(bool hovered) {
    if (style_ == MyMenuButtonStyle::defaultStyle) hovered = false;
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    const double target = style_ == MyMenuButtonStyle::subtleHover && hovered ? 0.07 : 0.0;
    fillAnimation_->stop();
    if (Animations::enabled()) {
        // Starting from the opacity shown now avoids a jump when the pointer leaves during a fade:
        // at 0.04 the fill fades from 0.04 back to 0.
        fillAnimation_->setStartValue(fill_);
        fillAnimation_->setEndValue(target);
        fillAnimation_->setDuration(200);
        fillAnimation_->start();
    } else {
        fill_ = target;
    }
    update();
}

bool MenuButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        // A disabled button stays unhovered when the pointer enters.
        setHovered(isEnabled());
        break;
    case QEvent::Leave:
    // Hiding counts as leaving, so the button does not come back with an old hover fill.
    case QEvent::Hide:
        setHovered(false);
        break;
    case QEvent::EnabledChange:
        if (!isEnabled()) setHovered(false);
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
        // The environment values are read again here, so the font and size hint suit the place the
        // button is shown in.
        refresh();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}

void MenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout l = currentLayout();
    const QRectF area(rect());
    const bool enabled = isEnabled();
    QColor ink = controlInk(*this, style_ == MyMenuButtonStyle::defaultStyle ? QPalette::ButtonText : QPalette::WindowText);

    if (style_ == MyMenuButtonStyle::defaultStyle) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = rect();
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
        if (Environment::get(this, keys::menuIndicatorVisibility) != Visibility::hidden) {
            // In a button 100 wide at regular size, the left edge is 100 - 2 - 7.5 - 4 = 86.5, so
            // the 8-point symbol spans 86.5 to 94.5.
            const double room = metrics(Environment::get(this, keys::controlSize)).indicatorRoom;
            const QSizeF box = chevronBoxSize(l.chevronPointSize);
            // The symbol is the first 1.0 of its box: centre that part in the room, before the edge.
            const double left = area.right() - 2 - room / 2 - l.chevronPointSize / 2;
            drawChevronDown(painter, QRectF(left, area.center().y() - box.height() / 2 + l.chevronOffset, box.width(), box.height()),
                            l.chevronPointSize, QFont::ExtraBold, ink);
        }
    } else if (fill_ > 0 && l.cornerRadius > 0) {
        QColor fill = Appearance::foreground(palette(), ForegroundLevel::primary);
        // The hover opacity multiplies the alpha the colour already has instead of replacing it.
        fill.setAlphaF(float(fill.alphaF() * fill_));
        const double radius = clampedCornerRadius(area, l.cornerRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(area, radius, radius);
    }
    if (showsKeyboardFocus(this) && style_ != MyMenuButtonStyle::defaultStyle) {
        // The borderless look has no radius of its own, so its focus ring uses 4.
        const double radius = clampedCornerRadius(area, l.cornerRadius > 0 ? l.cornerRadius : 4);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Half the pen width of 1.5 is taken off each side, which keeps the whole stroke inside
        // the widget.
        painter.drawRoundedRect(area.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }

    // The row: label, then the chevron.
    double x = l.leading;
    const double middle = area.center().y();
    if (!icon().isNull()) {
        const QSize side = iconSize();
        // The pixmap is requested for the screen's pixel ratio and drawn from its full pixel
        // rectangle into the logical size, so it stays sharp on dense screens.
        const QPixmap pixmap = icon().pixmap(side, devicePixelRatioF(), enabled ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(QRectF(x, middle - side.height() / 2.0, side.width(), side.height()), pixmap, QRectF(pixmap.rect()));
        x += side.width() + (text().isEmpty() ? 0 : 4);
    }
    if (!text().isEmpty()) {
        const double width = QFontMetricsF(font()).horizontalAdvance(text());
        painter.setPen(ink);
        painter.setFont(font());
        // The extra 1 gives the text room against rounding at its right edge; x advances by the
        // measured width without it.
        painter.drawText(QRectF(x, 0, width + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += width;
    }
    if (l.drawsChevron) {
        const QSizeF box = chevronBoxSize(l.chevronPointSize);
        // x now stands at the end of the label, and the spacing added here is the one sizeHint
        // counts.
        x += l.spacing;
        drawChevronDown(painter, QRectF(x, middle - box.height() / 2 + l.chevronOffset, box.width(), box.height()),
                        l.chevronPointSize, l.chevronWeight, ink);
    }
}

}  // namespace kn::ui

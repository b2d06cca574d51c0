// The gallery section "Buttons and menus": the menu buttons in their looks, the circle menu
// buttons, menu overlays over a small label, an item with a remove button, the toolbar and hover
// button styles and a double-click area, each at its natural size.
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

#include "app/controls/button_styles.hpp"
#include "app/controls/circle_icon_menu_button.hpp"
#include "app/controls/double_click.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/menu_overlay.hpp"
#include "app/controls/remove_button_overlay.hpp"
#include "app/gallery/buttons_menus_gallery.hpp"
#include "app/gallery/gallery_section.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/knui_hooks.hpp"

namespace kn::ui {

namespace {

// A swatch that stands for a thumbnail or small picture.
class ButtonsGallerySwatch : public QWidget {
public:
    // The fixed size keeps the layouts from stretching the swatch, so the control around it shows
    // its natural size.
    ButtonsGallerySwatch(QSize size, QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is read from the palette at each paint, so a changed accent colour shows at
        // the next repaint without any stored state.
        QColor accent = palette().color(QPalette::Highlight);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, accent.lighter(130));
        gradient.setColorAt(1, accent.darker(120));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        // Inset by half a pixel on each side, so a swatch of 40 by 30 is filled from 0.5 to 39.5
        // across and the smoothed edge stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
};

// The label of the toolbar toggle: a pin in the accent colour while the toggle is on, dimmed
// while it is pressed.
class ToolbarToggleLabel : public QWidget {
public:
    explicit ToolbarToggleLabel(QWidget* parent = nullptr) : QWidget(parent) {
        setFixedSize(16, 16);
        // The label keeps no copy of either state. Both callbacks only ask for a repaint, and
        // paintEvent reads the current values; without them the pin would keep its old colour
        // until something else repainted it.
        Environment::onChange(this, keys::toggleIsOn, this, [this](const bool&) { update(); });
        Environment::onChange(this, keys::isPressed, this, [this](const bool&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool on = Environment::get(this, keys::toggleIsOn);
        QColor ink = on ? palette().color(QPalette::Highlight) : Appearance::foreground(palette(), ForegroundLevel::secondary);
        // Darkens whichever ink was chosen above, so a press shows in both the on and the off
        // state.
        if (Environment::get(this, keys::isPressed)) ink = ink.darker(150);
        // The device pixel ratio is passed on so that the 16-pixel symbol can be drawn sharply on
        // high-density screens.
        painter.drawPixmap(rect(), Icons::pixmap("pin.fill", ink, 16, devicePixelRatioF()));
    }
};

// The object name lets the label be found with findChild; the parent owns the label.
QLabel* buttonsValueLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The form takes ownership of the row's layout. Callers add their widgets to it and end with a
// stretch, which takes up the spare width and keeps the widgets together at the start of the row.
QHBoxLayout* buttonsRow(QFormLayout* form, const QString& title) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(10);
    form->addRow(title, layout);
    return layout;
}

}  // namespace

// Fills the section from top to bottom. The section must not have a layout yet, because the form
// installs itself as its layout. State that handlers need after this function returns is held in
// shared pointers captured by them, not in local variables.
void buildButtonsAndMenusSection(QWidget* section) {
    auto* form = new QFormLayout(section);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Created before the menus because their handlers write to it, but placed in the form only
    // after them, so it appears below the rows that change it.
    auto* choice = buttonsValueLabel(QStringLiteral("menuChoice"), QString(), section);
    // A single choice shared by all menus of the section, including the circle menus and the
    // overlays; a choice in one replaces that of another.
    auto chosen = std::make_shared<QString>();
    // Takes the titles and returns a function that fills a menu with them. That function reads the
    // choice when it is called, not when the button is built. After "Kerning" is chosen, indexOf
    // gives 0 for the attribute menus and -1 for the order menus, as it does for all of them while
    // nothing is chosen.
    auto picker = [choice, chosen](QStringList titles) {
        return [choice, chosen, titles](QMenu* menu) {
            addMenuPicker(menu, titles, int(titles.indexOf(*chosen)), [choice, chosen, titles](int index) {
                *chosen = titles.value(index);
                choice->setText(*chosen);
            });
        };
    };
    const QStringList order{QStringLiteral("Ascending"), QStringLiteral("Descending")};

    // Menu buttons.
    auto* menus = buttonsRow(form, QStringLiteral("Menu buttons:"));
    // One row of the table below for each button: its object name, its style and whether the menu
    // indicator is hidden. A new look needs only a new entry.
    struct Look {
        const char* name;
        MyMenuButtonStyle style;
        bool hidden;
    };
    for (const Look& look : {Look{"menuButtonDefault", MyMenuButtonStyle::defaultStyle, false},
                             Look{"menuButtonDefaultHidden", MyMenuButtonStyle::defaultStyle, true},
                             Look{"menuButtonSubtle", MyMenuButtonStyle::subtleHover, false},
                             Look{"menuButtonBorderless", MyMenuButtonStyle::borderless, false}}) {
        // The default style centres its label; the other styles align it to the left.
        auto* button = new MenuButton(look.style, look.style == MyMenuButtonStyle::defaultStyle ? Qt::AlignHCenter : Qt::AlignLeft,
                                      isMacOS26(), picker(order), section);
        button->setObjectName(QString::fromLatin1(look.name));
        button->setLabel(QStringLiteral("Order"));
        // Set on this button alone, so the two buttons of the default style differ only in their
        // indicator.
        if (look.hidden) Environment::set(button, keys::menuIndicatorVisibility, Visibility::hidden);
        menus->addWidget(button);
    }
    menus->addStretch(1);

    // Circle menu buttons.
    auto* circles = buttonsRow(form, QStringLiteral("Circle menus:"));
    const QStringList attributes{QStringLiteral("Kerning"), QStringLiteral("Tracking")};
    // The same button twice, first round and then rectangular; everything except the shape and the
    // object name is equal, so the two can be compared.
    for (bool rectangle : {false, true}) {
        auto* button = new CircleIconMenuButton(QStringLiteral("Add a Design Attribute"), picker(attributes),
                                                QIcon(), rectangle, circleButtonBackground(), 5, section);
        // The constructor gets a null icon; the plus sign is named here instead.
        button->setSymbol(QStringLiteral("plus"));
        button->setObjectName(rectangle ? QStringLiteral("rectMenuButton") : QStringLiteral("circleMenuButton"));
        button->setToolTip(QStringLiteral("Add another design attribute…"));
        circles->addWidget(button);
    }
    circles->addStretch(1);
    form->addRow(QStringLiteral("Chosen:"), choice);

    // Menu overlays over a small picture.
    auto* overlays = buttonsRow(form, QStringLiteral("Menu overlays:"));
    // The name serves twice: as it stands for the overlay, and with "Label" added for the swatch
    // inside it, so that both can be found separately.
    struct Overlay {
        const char* name;
        CustomMenuButtonStyle style;
        bool padding;
    };
    const QStringList places{QStringLiteral("First"), QStringLiteral("Second")};
    for (const Overlay& each : {Overlay{"menuOverlayStandard", CustomMenuButtonStyle::standard, true},
                                Overlay{"menuOverlayHidden", CustomMenuButtonStyle::hidden, false},
                                Overlay{"menuOverlayGroupBox", CustomMenuButtonStyle::groupBox, true}}) {
        // Made without a parent, since it is handed to the overlay as its label and is not placed
        // in the row itself.
        auto* swatch = new ButtonsGallerySwatch(QSize(40, 30));
        swatch->setObjectName(QString::fromLatin1(each.name) + QStringLiteral("Label"));
        auto* overlay = new MenuOverlay(swatch, each.style, each.padding, picker(places), section);
        overlay->setObjectName(QString::fromLatin1(each.name));
        // The swatch has no text, so the overlay needs a name for assistive technology.
        overlay->setAccessibleName(QStringLiteral("Picture"));
        overlays->addWidget(overlay);
    }
    overlays->addStretch(1);

    // Items with and without a remove button.
    auto* items = new QVBoxLayout;
    items->setContentsMargins(16, 0, 0, 0);  // room for the button past the leading edge
    items->setSpacing(8);
    auto* removeCount = buttonsValueLabel(QStringLiteral("removeCount"), QStringLiteral("0"), section);
    // Shared with the remove handler, which runs long after this function has returned.
    auto removals = std::make_shared<int>(0);
    // Builds a framed row with the text at its start. The minimum width of 180 leaves space after
    // short texts, and both rows get the same frame, so they differ only in what is set on them
    // afterwards.
    auto makeItem = [section](const QString& name, const QString& text) {
        auto* item = new QFrame(section);
        item->setObjectName(name);
        item->setFrameShape(QFrame::StyledPanel);
        item->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(item);
        layout->setContentsMargins(8, 3, 8, 3);
        auto* label = new QLabel(text, item);
        layout->addWidget(label);
        layout->addStretch(1);
        item->setMinimumWidth(180);
        return item;
    };
    QFrame* removable = makeItem(QStringLiteral("removableRow"), QStringLiteral("Tracking Row"));
    removable->setAccessibleName(QStringLiteral("Tracking Row"));
    // The action only counts: the row stays in place, so the button can be pressed repeatedly. The
    // counter is increased before it is shown, so the first press gives "1".
    Environment::set(removable, keys::removeAction,
                     std::optional<RemoveAction>(RemoveAction{QStringLiteral("Remove Tracking"), [removeCount, removals] {
                                                                  removeCount->setText(QString::number(++*removals));
                                                              }}));
    Environment::set(removable, keys::inheritedTooltip, std::optional<QString>(QStringLiteral("Tracking")));
    RemoveButtonOverlay::install(removable);
    QFrame* plain = makeItem(QStringLiteral("plainRow"), QStringLiteral("Plain Row"));
    plain->setAccessibleName(QStringLiteral("Plain Row"));
    Environment::set(plain, keys::inheritedTooltip, std::optional<QString>(QStringLiteral("Plain")));
    // The overlay is installed here too, although this row has no remove action; the pair thus
    // shows the same installation with and without one.
    RemoveButtonOverlay::install(plain);
    items->addWidget(removable);
    items->addWidget(plain);
    auto* itemsRow = new QHBoxLayout;
    itemsRow->addLayout(items);
    // Aligned to the top, so the count stands beside the removable row rather than midway between
    // the two rows.
    itemsRow->addWidget(removeCount, 0, Qt::AlignTop);
    itemsRow->addStretch(1);
    form->addRow(QStringLiteral("Removable:"), itemsRow);

    // Button styles and double clicks.
    auto* buttons = buttonsRow(form, QStringLiteral("Buttons:"));
    auto* toggle = new StyledButton(std::make_shared<GlassToolbarButtonStyle>(), section);
    toggle->setObjectName(QStringLiteral("toolbarToggle"));
    toggle->setText(QStringLiteral("Pin Window"));
    toggle->setAccessibleName(QStringLiteral("Pin Window"));
    toggle->setToolTip(QStringLiteral("Pin Window"));
    // Needed for the connection below: a button that is not checkable never emits toggled.
    toggle->setCheckable(true);
    toggle->setLabelWidget(new ToolbarToggleLabel);
    // Copies the checked state into the environment, where the label's pin reads it. The signal
    // comes only with a change, so until the first click the label shows the key's default value.
    // The toggle is also the connection's context object, which ends the connection with it.
    QObject::connect(toggle, &QAbstractButton::toggled, toggle,
                     [toggle](bool on) { Environment::set(toggle, keys::toggleIsOn, on); });
    buttons->addWidget(toggle);

    auto* hover = new StyledButton(std::make_shared<SubtleHoverButtonStyle>(), section);
    hover->setObjectName(QStringLiteral("subtleHoverButton"));
    hover->setText(QStringLiteral("Hover Button"));
    hover->setAccessibleName(QStringLiteral("Hover Button"));
    // A plain swatch as the label leaves the hover effect of the style easy to see around it.
    auto* hoverLabel = new ButtonsGallerySwatch(QSize(30, 12));
    hoverLabel->setObjectName(QStringLiteral("subtleHoverButtonLabel"));
    hover->setLabelWidget(hoverLabel);
    buttons->addWidget(hover);

    auto* area = new QLabel(QStringLiteral("Double-click here"), section);
    area->setObjectName(QStringLiteral("doubleClickArea"));
    area->setFrameShape(QFrame::StyledPanel);
    area->setAlignment(Qt::AlignCenter);
    area->setMinimumSize(130, 28);
    auto* doubleClicks = buttonsValueLabel(QStringLiteral("doubleClickCount"), QStringLiteral("0"), section);
    auto count = std::make_shared<int>(0);
    // The area is an ordinary label without a click signal, so the handler is attached from
    // outside. Each double click raises the shared count and shows it: "1" after the first, "2"
    // after the second.
    onDoubleClick(area, [doubleClicks, count] { doubleClicks->setText(QString::number(++*count)); });
    buttons->addWidget(area);
    buttons->addWidget(doubleClicks);
    buttons->addStretch(1);
}

namespace {
// Constructed during static initialization, when widgets cannot be created yet; it therefore
// receives the builder as a function and not a finished section.
const kn::knui::GallerySection buttonsAndMenusSection{"Buttons and menus", 300, buildButtonsAndMenusSection};
}  // namespace

}  // namespace kn::ui

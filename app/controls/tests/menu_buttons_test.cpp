// Menu buttons, circle menu buttons and menu overlays: their measurements at every control size
// and look, hover from window-level pointer moves, hit areas and menus built as they open.
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/controls/circle_icon_menu_button.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/menu_overlay.hpp"
#include "app/controls/tests/pointer_support.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {
namespace {

// Compares the menu controls' measurements with tables first, then puts real widgets in an exposed
// window and works them with a simulated pointer. The table tests need no window, since the
// metrics, layouts and paddings can be asked for by style and size alone. In the window tests a
// builder callback fills the menu and a counter in it shows when it ran: on opening, not on
// construction or on a press that misses. The value 7 defined here is a control size beyond the
// five used by name and checks what the tables fall back to.
const ControlSize otherSize = static_cast<ControlSize>(7);
// The expected arrays below are read by index in this order, so a size added or moved here needs
// the same change in each of them.
const std::array<ControlSize, 6> everySize{ControlSize::mini,  ControlSize::small,      ControlSize::regular,
                                           ControlSize::large, ControlSize::extraLarge, otherSize};

TEST(MenuButton, MetricTablesAtEveryControlSize) {
    struct Row {
        const char* name;
        // A pointer to member lets one loop check all the measurements, with a row for each field.
        double MenuButton::Metrics::*field;
        std::array<double, 6> expected;
    };
    // Extra large keeps the height of large, 28, but takes the other values of regular, such as 15
    // for the indicator room and 8 for the padding. The unknown size gets the same column.
    const Row rows[] = {
        {"height", &MenuButton::Metrics::height, {13, 16, 20, 28, 28, 28}},
        {"indicator room", &MenuButton::Metrics::indicatorRoom, {8, 11, 15, 23, 15, 15}},
        {"side padding", &MenuButton::Metrics::sidePadding, {6, 6, 8, 11, 8, 8}},
        {"corner radius", &MenuButton::Metrics::cornerRadius, {4, 4, 5, 6, 5, 5}},
        {"chevron", &MenuButton::Metrics::chevronPointSize, {4.5, 5.5, 8, 8, 8, 8}},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < everySize.size(); ++i) {
            EXPECT_EQ(MenuButton::metrics(everySize[i]).*row.field, row.expected[i]) << row.name << " at column " << i;
        }
    }
}

TEST(MenuButton, LooksPadTheLabelAndDrawTheChevronByTheirRules) {
    using S = MyMenuButtonStyle;
    struct Case {
        S style;
        ControlSize size;
        Visibility indicator;
        bool capsule;
        double leading, trailing, radius;
        bool chevron;
    };
    // In the default look the trailing side is the padding plus the indicator room, 8 + 15 at
    // regular and 8 + 23 at large, and just the padding when the indicator is hidden. The hover
    // look pads both sides alike and draws its own chevron instead. A capsule swaps the radius
    // from the table for 10000, far beyond half of any height here. The borderless look has no
    // padding at all.
    const Case cases[] = {
        {S::defaultStyle, ControlSize::regular, Visibility::automatic, false, 8, 8 + 15, 0, false},
        {S::defaultStyle, ControlSize::regular, Visibility::hidden, false, 8, 8, 0, false},
        {S::defaultStyle, ControlSize::extraLarge, Visibility::visible, false, 8, 8 + 15, 0, false},
        {S::defaultStyle, ControlSize::large, Visibility::visible, false, 8, 8 + 23, 0, false},
        {S::subtleHover, ControlSize::mini, Visibility::automatic, false, 6, 6, 4, true},
        {S::subtleHover, ControlSize::small, Visibility::automatic, true, 6, 6, 10000, true},
        {S::subtleHover, ControlSize::large, Visibility::hidden, false, 11, 11, 6, false},
        {S::subtleHover, ControlSize::extraLarge, Visibility::automatic, false, 8, 8, 5, true},
        {S::borderless, ControlSize::regular, Visibility::automatic, false, 0, 0, 0, true},
        {S::borderless, ControlSize::regular, Visibility::hidden, false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto l = MenuButton::layout(c.style, c.size, c.indicator, c.capsule);
        const auto name = std::string(control_size::caseName(c.size)) + " style " + std::to_string(int(c.style));
        EXPECT_EQ(l.leading, c.leading) << name;
        EXPECT_EQ(l.trailing, c.trailing) << name;
        EXPECT_EQ(l.cornerRadius, c.radius) << name;
        EXPECT_EQ(l.drawsChevron, c.chevron) << name;
        EXPECT_EQ(l.height, MenuButton::metrics(c.size).height) << name;
    }
    // The chevron: black below regular, heavy from regular; offset above small; pulled in by 0.4 of its size.
    const std::array<std::tuple<ControlSize, QFont::Weight, double, double, double>, 5> chevrons{{
        {ControlSize::mini, QFont::Black, 0, -1.8, 13 / 6.0 + 1},
        {ControlSize::small, QFont::Black, 0, -2.2, 16 / 6.0 + 1},
        {ControlSize::regular, QFont::ExtraBold, 0.5, -3.2, 20 / 6.0 + 1},
        {ControlSize::large, QFont::ExtraBold, 0.5, -3.2, 28 / 6.0 + 1},
        {ControlSize::extraLarge, QFont::ExtraBold, 0.5, -3.2, 28 / 6.0 + 1},
    }};
    for (const auto& [size, weight, offset, trailing, spacing] : chevrons) {
        const auto l = MenuButton::layout(S::subtleHover, size, Visibility::automatic, false);
        EXPECT_EQ(l.chevronWeight, weight);
        EXPECT_EQ(l.chevronOffset, offset);
        EXPECT_DOUBLE_EQ(l.chevronTrailing, trailing);
        EXPECT_DOUBLE_EQ(l.spacing, spacing);
    }
}

TEST(MenuButton, SizeFollowsTheLookTheEnvironmentAndTheLabel) {
    QWidget window;
    auto* button = new MenuButton(MyMenuButtonStyle::subtleHover, Qt::AlignLeft, false, {}, &window);
    button->setLabel(QStringLiteral("Order"));
    const double label = button->labelSize().width();
    // Repeats the width sum from the layout's parts. The label is measured again on each call,
    // because its font changes with the control size, and the negative chevron trailing makes the
    // sum smaller.
    auto expectedWidth = [&](const MenuButton::Layout& l) {
        double width = l.leading + button->labelSize().width() + l.trailing;
        if (l.drawsChevron) width += l.spacing + chevronBoxSize(l.chevronPointSize).width() + l.chevronTrailing;
        // Taking off 1e-9 before rounding up keeps a tiny floating-point excess over a whole
        // number from adding a pixel.
        return int(std::ceil(width - 1e-9));
    };
    EXPECT_EQ(button->sizeHint(), QSize(expectedWidth(button->currentLayout()), 20));
    // 16 is the side padding of 8 twice, so anything beyond it is room for the chevron.
    EXPECT_GT(button->sizeHint().width(), label + 16);

    // The size class and indicator come from the surroundings.
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    EXPECT_EQ(button->sizeHint().height(), 13);
    EXPECT_EQ(button->font().pixelSize(), 9);
    const int withChevron = button->sizeHint().width();
    Environment::set(&window, keys::menuIndicatorVisibility, Visibility::hidden);
    // At mini the hover look pads 6 on each side, and with the indicator hidden neither the
    // chevron nor its spacing is left in the width.
    EXPECT_EQ(button->sizeHint().width(), int(std::ceil(6 + button->labelSize().width() + 6 - 1e-9)));
    EXPECT_LT(button->sizeHint().width(), withChevron);
    // The alignment is kept for the caller.
    EXPECT_EQ(int(button->alignment()), int(Qt::AlignLeft));
}

TEST(MenuButton, MenuIsBuiltWhenItOpensAndPickersAreExclusive) {
    QWidget window;
    int builds = 0;
    int chosen = -1;
    auto* button = new MenuButton(MyMenuButtonStyle::defaultStyle, Qt::AlignHCenter, false,
                                  [&](QMenu* menu) {
                                      ++builds;
                                      addMenuSectionHeader(menu, QStringLiteral("Sort"));
                                      // Index 1 makes Descending the checked entry at first. The
                                      // callback is given the index within the picker, not within
                                      // the menu.
                                      addMenuPicker(menu, {QStringLiteral("Ascending"), QStringLiteral("Descending")}, 1,
                                                    [&](int index) { chosen = index; });
                                  },
                                  &window);
    button->setLabel(QStringLiteral("Order"));
    window.resize(200, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The menu object exists from the start but stays empty until it is opened.
    EXPECT_TRUE(button->menu()->actions().isEmpty());

    test::Pointer pointer(&window);
    EXPECT_EQ(test::menusOpenedBy([&] { pointer.click(pointer.in(button, {4, 4})); }), 1);
    EXPECT_EQ(builds, 1);
    const QList<QAction*> actions = button->menu()->actions();
    // The section header is an entry too, disabled and in front of the two choices, so the
    // picker's index 0 is the menu's action 1.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Sort"));
    EXPECT_TRUE(actions[2]->isChecked());
    // Triggering an entry must both report its index and move the check mark, leaving Descending
    // unchecked.
    actions[1]->trigger();
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());

    // Opened again: built anew (once more).
    pointer.pause();
    EXPECT_EQ(test::menusOpenedBy([&] { pointer.click(pointer.in(button, {4, 4})); }), 1);
    EXPECT_EQ(builds, 2);
    // A rebuild must replace the entries, so there are 3 and not 6. They are fetched from the menu
    // again, since the pointers in the list above come from the first build. Clearing a QMenu
    // would not remove an action group that is its child, so the groups are counted separately.
    EXPECT_EQ(button->menu()->actions().size(), 3);
    EXPECT_EQ(button->menu()->findChildren<QActionGroup*>().size(), 1);  // the last build's group alone
}

TEST(MenuButton, HoverFillFollowsWindowLevelPointerMovesInTheHoverLookOnly) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* subtle = new MenuButton(MyMenuButtonStyle::subtleHover, Qt::AlignLeft, false, {}, &window);
    auto* borderless = new MenuButton(MyMenuButtonStyle::borderless, Qt::AlignLeft, false, {}, &window);
    auto* plain = new MenuButton(MyMenuButtonStyle::defaultStyle, Qt::AlignLeft, false, {}, &window);
    for (MenuButton* each : {subtle, borderless, plain}) {
        each->setLabel(QStringLiteral("Order"));
        row->addWidget(each);
    }
    // Takes up the spare width, so that the buttons are not stretched across the window.
    row->addStretch(1);
    window.resize(400, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::Pointer pointer(&window);

    pointer.moveTo(subtle, {5, 5});
    EXPECT_TRUE(subtle->isHovered());
    EXPECT_DOUBLE_EQ(subtle->hoverFillOpacity(), 0.07);
    // Moving straight on to the neighbour has to end the first button's hover as well as begin the
    // second's.
    pointer.moveTo(borderless, {5, 5});
    EXPECT_FALSE(subtle->isHovered());
    EXPECT_EQ(subtle->hoverFillOpacity(), 0);
    EXPECT_TRUE(borderless->isHovered());
    EXPECT_EQ(borderless->hoverFillOpacity(), 0);  // no fill in this look
    // The default look reports no hover at all, but the pointer's arrival here still has to end
    // the borderless button's.
    pointer.moveTo(plain, {5, 5});
    EXPECT_FALSE(plain->isHovered());
    EXPECT_FALSE(borderless->isHovered());
    // A disabled button shows no hover.
    subtle->setEnabled(false);
    pointer.moveTo(subtle, {5, 5});
    EXPECT_FALSE(subtle->isHovered());
}

TEST(CircleIconMenuButton, ShapesAndConstants) {
    EXPECT_EQ(circleButtonSize(UIGeneration::classic), QSizeF(21, 21));
    EXPECT_EQ(circleButtonSize(UIGeneration::glass), QSizeF(24, 24));
    EXPECT_EQ(circleButtonBackground(UIGeneration::classic), (HierarchicalColor{ForegroundLevel::secondary, 0.15}));
    EXPECT_EQ(circleButtonBackground(UIGeneration::glass), (HierarchicalColor{ForegroundLevel::secondary, 0.19}));
    QPalette palette;
    palette.setColor(QPalette::WindowText, Qt::black);
    // The secondary level's alpha of 0.55 is multiplied by the colour's own 0.15, which gives
    // 0.0825. Called without an argument the function uses the classic value; the glass one would
    // give 0.1045, well outside the tolerance.
    EXPECT_NEAR(circleButtonBackground().resolved(palette).alphaF(), 0.55 * 0.15, 0.005);

    CircleIconMenuButton circle(QStringLiteral("Add"), {}, QIcon(), false, circleButtonBackground(), 5);
    CircleIconMenuButton rectangle(QStringLiteral("Add"), {}, QIcon(), true, circleButtonBackground(), -5);
    EXPECT_EQ(circle.buttonSize(), QSizeF(21, 21));
    EXPECT_EQ(rectangle.buttonSize(), QSizeF(24, 20));
    EXPECT_EQ(rectangle.extraHitAreaPadding(), 5);  // the magnitude
    // The widget is larger than its shape by the padding on all sides: 21 + 2 × 5 = 31 for the
    // circle, and 24 + 10 by 20 + 10 for the rectangle.
    EXPECT_EQ(circle.sizeHint(), QSize(31, 31));
    EXPECT_EQ(rectangle.sizeHint(), QSize(34, 30));
    EXPECT_EQ(circle.accessibleName(), QStringLiteral("Add"));
    EXPECT_TRUE(circle.menu());
}

TEST(CircleIconMenuButton, PressesUpToThePaddingOutsideTheShapeOpenTheMenuWhileTheLayoutKeepsTheShapeSize) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // Fixed margins and no spacing make the positions below predictable: the first label covers x
    // from 20 to 50, so the shape starts at 50. The window's height of 61 is 20 + 21 + 20.
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(0);
    auto* before = new QLabel(QStringLiteral("A"), &window);
    before->setFixedSize(30, 21);
    int builds = 0;
    auto* button = new CircleIconMenuButton(QStringLiteral("Add a Design Attribute"),
                                            [&](QMenu* menu) {
                                                ++builds;
                                                menu->addAction(QStringLiteral("Kerning"));
                                            },
                                            Icons::icon("plus"), false, circleButtonBackground(), 5, &window);
    // Created after the button, so it starts out above it in the stacking order. A press a few
    // pixels inside this label must open the button's menu all the same.
    auto* after = new QLabel(QStringLiteral("B"), &window);
    after->setFixedSize(30, 21);
    row->addWidget(before);
    row->addWidget(button);
    row->addWidget(after);
    row->addStretch(1);
    window.resize(200, 61);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The layout gives the shape 21 × 21 between its neighbours; the hit area reaches 5 beyond.
    EXPECT_EQ(after->x() - (before->x() + before->width()), 21);
    // The widget overlaps its neighbours by 5 on each side. It starts at 20 + 30 - 5 = 45 across
    // and 20 - 5 = 15 down, and is 31 wide and high.
    EXPECT_EQ(button->geometry(), QRect(before->x() + 30 - 5, 20 - 5, 31, 31));
    // The shape is given in the button's own coordinates, so the button's position is added to
    // compare it with places in the window.
    const QRectF shape = button->shapeRect().translated(button->pos());
    EXPECT_EQ(shape, QRectF(50, 20, 21, 21));

    test::Pointer pointer(&window);
    const int middle = int(shape.center().y());
    // The button covers the pixels 45 to 75 across and 15 to 45 down. Presses at x 46 and 74 and
    // at y 16 are therefore inside it, while x 44 and y 46 are just outside.
    const struct {
        QPoint at;
        int opens;
    } presses[] = {
        {QPoint(int(shape.left()) - 4, middle), 1},   // 4 outside the leading edge
        {QPoint(int(shape.right()) + 3, middle), 1},  // 4 outside the trailing edge (right() is inside)
        {QPoint(int(shape.center().x()), int(shape.top()) - 4), 1},
        {QPoint(int(shape.left()) - 6, middle), 0},
        {QPoint(int(shape.center().x()), int(shape.bottom()) + 5), 0},  // 6 below
        {shape.center().toPoint(), 1},
    };
    for (const auto& press : presses) {
        pointer.pause();
        EXPECT_EQ(test::menusOpenedBy([&] { pointer.click(press.at); }), press.opens) << press.at.x() << ", " << press.at.y();
    }
    // Four of the six presses open the menu; the two that miss must not run the builder either.
    EXPECT_EQ(builds, 4);
    // Moves the pointer off first, so that the hover checked next comes from entering the shape
    // and not from the last press.
    pointer.moveTo(QPoint(5, 5));
    pointer.moveTo(shape.center().toPoint());
    EXPECT_TRUE(button->isHovered());
    pointer.moveTo(QPoint(5, 5));
    EXPECT_FALSE(button->isHovered());
}

TEST(MenuOverlay, IndicatorRoomAndLabelPaddingTables) {
    using S = CustomMenuButtonStyle;
    // Here extra large keeps the room of large, 26, and only the unknown size falls back to the 18
    // of regular. The other two styles reserve 13 at every size.
    const std::array<double, 6> standardRoom{11, 14, 18, 26, 26, 18};
    for (size_t i = 0; i < everySize.size(); ++i) {
        EXPECT_EQ(MenuOverlay::indicatorRoom(S::standard, everySize[i]), standardRoom[i]) << i;
        EXPECT_EQ(MenuOverlay::indicatorRoom(S::hidden, everySize[i]), 13) << i;
        EXPECT_EQ(MenuOverlay::indicatorRoom(S::groupBox, everySize[i]), 13) << i;
    }
    struct Case {
        S style;
        ControlSize size;
        Visibility indicator;
        bool padding;
        double leading, trailing;
    };
    // With padding and an indicator, the trailing side is the indicator room plus 4 at mini and
    // small or plus 6 from regular up, as in 18 + 6 = 24. With the indicator hidden it equals the
    // leading side. Without padding only the room is left, and the hidden style still keeps its 13
    // unless the indicator's visibility is hidden too.
    const Case cases[] = {
        {S::standard, ControlSize::mini, Visibility::automatic, true, 5, 11 + 4},
        {S::standard, ControlSize::small, Visibility::visible, true, 6, 14 + 4},
        {S::standard, ControlSize::regular, Visibility::automatic, true, 8, 18 + 6},
        {S::standard, ControlSize::large, Visibility::automatic, true, 8, 26 + 6},
        {S::standard, otherSize, Visibility::automatic, true, 8, 18 + 6},
        {S::standard, ControlSize::regular, Visibility::hidden, true, 8, 8},
        {S::standard, ControlSize::mini, Visibility::hidden, true, 5, 5},
        {S::standard, ControlSize::regular, Visibility::automatic, false, 0, 18},
        {S::hidden, ControlSize::large, Visibility::automatic, false, 0, 13},
        {S::hidden, ControlSize::mini, Visibility::hidden, false, 0, 0},
        {S::groupBox, ControlSize::small, Visibility::automatic, true, 6, 13 + 4},
        {S::groupBox, ControlSize::extraLarge, Visibility::hidden, true, 8, 8},
    };
    for (const Case& c : cases) {
        const QMarginsF padding = MenuOverlay::labelPadding(c.style, c.size, c.indicator, c.padding);
        const auto name = std::string(control_size::caseName(c.size)) + " style " + std::to_string(int(c.style));
        EXPECT_EQ(padding.left(), c.leading) << name;
        EXPECT_EQ(padding.right(), c.trailing) << name;
        EXPECT_EQ(padding.top() + padding.bottom(), 0) << name;
    }
}

TEST(MenuOverlay, TheWholePaddedLabelOpensTheMenuAndFollowsTheLabelsSize) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    // Made without a parent, because the overlay takes the label in and places it within its
    // padding.
    auto* label = new QWidget;
    label->setFixedSize(40, 30);
    int builds = 0;
    auto* overlay = new MenuOverlay(label, CustomMenuButtonStyle::standard, true,
                                    [&](QMenu* menu) {
                                        ++builds;
                                        menu->addAction(QStringLiteral("First"));
                                    },
                                    &window);
    auto* bare = new QWidget;
    bare->setFixedSize(40, 30);
    auto* hidden = new MenuOverlay(bare, CustomMenuButtonStyle::hidden, false, {}, &window);
    // Set on this overlay and not on the window, so the other one keeps its indicator.
    Environment::set(hidden, keys::menuIndicatorVisibility, Visibility::hidden);
    row->addWidget(overlay);
    row->addWidget(hidden);
    row->addStretch(1);
    window.resize(300, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // 8 leading, the label's 40 and 18 + 6 trailing make 72. The height is the label's own, as
    // there is no padding above or below.
    EXPECT_EQ(overlay->size(), QSize(8 + 40 + 24, 30));
    EXPECT_EQ(label->geometry(), QRect(8, 0, 40, 30));
    EXPECT_EQ(hidden->size(), QSize(40, 30));  // unpadded, no indicator room
    // Presses on the label have to pass through it to the overlay, or the middle of the control
    // would not open the menu.
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));

    test::Pointer pointer(&window);
    // One point in the leading padding, one on the label and one in the indicator room.
    for (QPointF at : {QPointF(1, 1), QPointF(20, 15), QPointF(70, 28)}) {
        pointer.pause();
        EXPECT_EQ(test::menusOpenedBy([&] { pointer.click(pointer.in(overlay, at)); }), 1) << at.x();
    }
    EXPECT_EQ(builds, 3);

    // A label that grows (a thumbnail that loads later) grows the menu with it.
    label->setFixedSize(60, 40);
    // Qt posts layout requests instead of handling them at once, and each level of parents may
    // post another, so a few rounds let the new size travel up to the window's layout.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(overlay->size(), QSize(8 + 60 + 24, 40));
    Environment::set(&window, keys::controlSize, ControlSize::mini);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // At mini the padding is 5 before the label and 11 + 4 after it, so the width becomes 80. The
    // height still follows the label.
    EXPECT_EQ(overlay->size(), QSize(5 + 60 + 15, 40));
}

}  // namespace
}  // namespace kn::ui

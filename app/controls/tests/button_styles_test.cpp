// Styled buttons (plain bouncy, glass toolbar, subtle hover), the remove button overlay, double
// clicks and the small shapes: hover from window-level pointer moves, hit areas, tables and paths.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/controls/button_styles.hpp"
#include "app/controls/double_click.hpp"
#include "app/controls/remove_button_overlay.hpp"
#include "app/controls/shapes.hpp"
#include "app/controls/tests/pointer_support.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn::ui {
namespace {

// A shown window holding the widgets in a row with room around them.
struct ButtonStage {
    // Declared before row, whose initializer needs its address. The window takes every widget
    // passed in as its child and deletes it when the stage goes, so those widgets must be made
    // with new.
    QWidget window;
    QHBoxLayout* row = new QHBoxLayout(&window);

    // The 30 of margin leaves free window on every side of the widgets, so a test can move the
    // pointer beyond an item's hover area and still be inside the window.
    explicit ButtonStage(std::initializer_list<QWidget*> widgets, QSize size = {320, 90}) {
        row->setContentsMargins(30, 30, 30, 30);
        row->setSpacing(20);
        for (QWidget* widget : widgets) {
            widget->setParent(&window);
            row->addWidget(widget);
        }
        // The stretch takes up the spare width, so the widgets keep their own widths at the
        // leading end; the exact size checks below depend on that.
        row->addStretch(1);
        window.resize(size);
        window.show();
        // A constructor cannot use the ASSERT macros, which return from the function, so a window
        // that never shows is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Makes a button whose label has a fixed size and draws nothing, so that only the style's scale
// and hit area matter. It has no parent until a ButtonStage takes it over.
StyledButton* squareButton(std::shared_ptr<const ButtonStyle> style, int side) {
    auto* button = new StyledButton(std::move(style));
    button->setLabelPainter(QSizeF(side, side), [](QPainter&, const QRectF&, const StyledButton&) {});
    return button;
}

TEST(PlainBouncyButtonStyle, ScalesUnderThePointerAndWhilePressedAndHitsOnlyTheCircle) {
    EXPECT_EQ(PlainBouncyButtonStyle::scale(false, false), 1.0);
    EXPECT_EQ(PlainBouncyButtonStyle::scale(false, true), 1.14);
    EXPECT_EQ(PlainBouncyButtonStyle::scale(true, true), 0.94);
    // Pressed gives 0.94 with the pointer over the button or not; hover counts only while the
    // button is up.
    EXPECT_EQ(PlainBouncyButtonStyle::scale(true, false), 0.94);

    auto* button = squareButton(std::make_shared<PlainBouncyButtonStyle>(), 40);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    ButtonStage stage{button};
    EXPECT_EQ(button->size(), QSize(40, 40));
    test::Pointer pointer(&stage.window);

    EXPECT_EQ(button->shownValue(), 1.0);
    // The centre of the 40 × 40 button. The value is compared right after each move, with no wait,
    // so shownValue() has to give the new scale at once.
    pointer.moveTo(button, {20, 20});
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->shownValue(), 1.14);
    pointer.press(pointer.in(button, {20, 20}));
    EXPECT_EQ(button->shownValue(), 0.94);  // pressed wins over hovered
    pointer.release(pointer.in(button, {20, 20}));
    EXPECT_EQ(button->shownValue(), 1.14);
    EXPECT_EQ(clicks, 1);
    pointer.moveTo(QPoint(2, 2));
    EXPECT_FALSE(button->isHovered());
    EXPECT_EQ(button->shownValue(), 1.0);

    // The corners of the square lie outside the inscribed circle.
    pointer.pause();
    // The circle has its centre at (20, 20) and a radius of 20. From there (3, 3) is 17 away both
    // ways, about 24 in all, and (37, 36) about 23.3, so both miss, while (3, 20) is only 17 away
    // and hits.
    pointer.click(pointer.in(button, {3, 3}));
    pointer.pause();
    pointer.click(pointer.in(button, {37, 36}));
    EXPECT_EQ(clicks, 1);
    pointer.pause();
    pointer.click(pointer.in(button, {3, 20}));  // on the circle's edge side, inside it
    EXPECT_EQ(clicks, 2);
}

TEST(SubtleHoverButtonStyle, PaddingsAndRadiiByControlSizeAndShape) {
    using M = SubtleHoverButtonStyle::Metrics;
    // Each row has the metrics of the rounded shape, then those of the capsule: horizontal
    // padding, vertical padding, corner radius. The capsule adds 3 to the horizontal padding and
    // keeps the vertical one. Extra large and a value outside the enumeration get the regular
    // metrics.
    const std::array<std::tuple<ControlSize, M, M>, 6> rows{{
        {ControlSize::mini, M{4, 2, 4}, M{7, 2, 10000}},
        {ControlSize::small, M{4, 3, 4}, M{7, 3, 10000}},
        {ControlSize::regular, M{6, 5, 5}, M{9, 5, 10000}},
        {ControlSize::large, M{8, 6, 6}, M{11, 6, 10000}},
        {ControlSize::extraLarge, M{6, 5, 5}, M{9, 5, 10000}},
        {static_cast<ControlSize>(7), M{6, 5, 5}, M{9, 5, 10000}},
    }};
    for (const auto& [size, rounded, capsule] : rows) {
        EXPECT_EQ(SubtleHoverButtonStyle::metrics(size, false), rounded) << int(size);
        EXPECT_EQ(SubtleHoverButtonStyle::metrics(size, true), capsule) << int(size);
    }
    // The arguments are pressed and hovered, as in the bouncy style's scale, and a press again
    // decides alone: 0.08 with or without hover.
    EXPECT_EQ(SubtleHoverButtonStyle::fillOpacity(false, false), 0);
    EXPECT_EQ(SubtleHoverButtonStyle::fillOpacity(false, true), 0.05);
    EXPECT_EQ(SubtleHoverButtonStyle::fillOpacity(true, false), 0.08);
    EXPECT_EQ(SubtleHoverButtonStyle::fillOpacity(true, true), 0.08);
    // The capsule's radius of 10000 is cut to half the shorter side, here 12 / 2 = 6, so one large
    // number gives round ends at any button size.
    EXPECT_EQ(clampedCornerRadius(QRectF(0, 0, 40, 12), 10000), 6);
}

TEST(StyledButton, ReturnAndSpacePressTheFocusedButton) {
    auto* button = new StyledButton(std::make_shared<SubtleHoverButtonStyle>(false));
    button->setText(QStringLiteral("Add"));
    ButtonStage stage{button};
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    button->setFocus(Qt::TabFocusReason);
    // keyClick sends the press and the release, and the click has been counted when it returns.
    // The counts below add up over the three keys.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(button, Qt::Key_Return);
    // The click from Return may come only after the event loop has run, so the test waits up to a
    // second for it instead of reading the count at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 2; }, 1000));
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 3; }, 1000));
}

TEST(SubtleHoverButtonStyle, TakesANewSizeWhenTheControlSizeChanges) {
    auto* button = new StyledButton(std::make_shared<SubtleHoverButtonStyle>(false));
    auto* label = new QLabel;
    label->setFixedSize(30, 12);
    button->setLabelWidget(label);
    ButtonStage stage{button};
    // The regular paddings of 6 and 5 apply on both sides of the 30 × 12 label: 30 + 2 · 6 = 42
    // wide and 12 + 2 · 5 = 22 high.
    EXPECT_EQ(button->size(), QSize(30 + 12, 12 + 10));
    // Set on the surroundings after the button was built: large paddings (8, 6).
    Environment::set(&stage.window, keys::controlSize, ControlSize::large);
    // The button takes the value from its window. The events must run before the checks, since the
    // layout gives the button its new size only when it handles the changed size hint.
    QApplication::processEvents();
    EXPECT_EQ(button->sizeHint(), QSize(30 + 16, 12 + 12));
    EXPECT_EQ(button->size(), QSize(30 + 16, 12 + 12));
}

TEST(SubtleHoverButtonStyle, FillFollowsHoverAndPressAroundAPaddedLabelWidget) {
    auto* button = new StyledButton(std::make_shared<SubtleHoverButtonStyle>());
    auto* label = new QLabel;
    label->setFixedSize(30, 12);
    button->setLabelWidget(label);
    ButtonStage stage{button};
    EXPECT_EQ(button->size(), QSize(30 + 12, 12 + 10));
    // The label keeps its own size and starts at the paddings: 6 from the left, 5 from the top.
    EXPECT_EQ(label->geometry(), QRect(6, 5, 30, 12));
    // Without this attribute the label, lying on top, would be the widget that gets the mouse
    // events, and presses in the middle of the button would go to it first.
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));

    test::Pointer pointer(&stage.window);
    pointer.moveTo(label, {15, 6});  // over the label: the button is hovered
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->shownValue(), 0.05);
    pointer.press(pointer.in(label, {15, 6}));
    EXPECT_EQ(button->shownValue(), 0.08);
    // After this release the pointer still rests on the label, so it has to leave the button
    // before the fill can return to 0.
    pointer.release(pointer.in(label, {15, 6}));
    pointer.moveTo(QPoint(3, 3));
    EXPECT_EQ(button->shownValue(), 0);

    // Smaller controls, smaller paddings.
    Environment::set(&stage.window, keys::controlSize, ControlSize::mini);
    QApplication::processEvents();
    // The mini paddings of 4 and 2 give 38 × 16. Only the hint is checked here; the test above
    // also checks that the size follows it.
    EXPECT_EQ(button->sizeHint(), QSize(30 + 8, 12 + 4));
}

TEST(GlassToolbarButtonStyle, ShowsTheIconAloneAndTellsItsLabelWhilePressed) {
    auto* button = new StyledButton(std::make_shared<GlassToolbarButtonStyle>());
    button->setText(QStringLiteral("Pin Window"));
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    button->setIcon(QIcon(picture));
    // The hint is exactly the picture's 16 × 16 although a text is set, so neither the text nor
    // any padding takes part in it.
    EXPECT_EQ(button->sizeHint(), QSize(16, 16));  // no frame, no text

    auto* labelled = new StyledButton(std::make_shared<GlassToolbarButtonStyle>());
    auto* label = new QWidget;
    label->setFixedSize(16, 16);
    labelled->setLabelWidget(label);
    std::vector<bool> seen;
    // Records each change told to the label. The list at the end holds just true and false, so the
    // initial false is not reported and one press makes exactly two calls.
    Environment::onChange(label, keys::isPressed, label, [&](const bool& pressed) { seen.push_back(pressed); });
    // A widget outside any button reads false for both keys, which is their value when nobody has
    // set them.
    QWidget outside;
    EXPECT_FALSE(Environment::get(&outside, keys::isPressed));
    EXPECT_FALSE(Environment::get(&outside, keys::toggleIsOn));

    ButtonStage stage{button, labelled};
    test::Pointer pointer(&stage.window);
    EXPECT_FALSE(Environment::get(label, keys::isPressed));
    pointer.moveTo(labelled, {8, 8});
    pointer.press(pointer.in(labelled, {8, 8}));
    // The button passes its pressed state down to its label widget through the environment, so a
    // custom label can react without knowing the button.
    EXPECT_TRUE(Environment::get(label, keys::isPressed));
    pointer.release(pointer.in(labelled, {8, 8}));
    EXPECT_FALSE(Environment::get(label, keys::isPressed));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// --- Remove button overlay

struct RemovableItem {
    // Deleted by the ButtonStage's window, not by this struct. The tests declare the stage after
    // the item, so the widgets go first and the action never outlives the counter it changes.
    QFrame* item = new QFrame;
    int removals = 0;

    RemovableItem(const QString& name, bool removable, std::optional<QString> tooltip) {
        item->setObjectName(name);
        item->setFixedSize(160, 24);
        if (removable) {
            // The action holds this, so a RemovableItem must not be copied or moved while its
            // widget lives.
            Environment::set(item, keys::removeAction,
                             std::optional<RemoveAction>(RemoveAction{QStringLiteral("Remove Tracking"), [this] { ++removals; }}));
        }
        // With no tooltip the key stays unset, which is the case of silentRow below: its tool tip
        // must stay empty.
        if (tooltip) Environment::set(item, keys::inheritedTooltip, tooltip);
        RemoveButtonOverlay::install(item);
    }
    RemoveButtonOverlay* overlay() const { return RemoveButtonOverlay::of(item); }
};

TEST(RemoveButtonOverlay, HoverAreaReachesBeyondTheItemAndTheButtonRunsTheActionOncePerClick) {
    RemovableItem row(QStringLiteral("trackingRow"), true, QStringLiteral("Tracking"));
    ButtonStage stage{row.item};
    RemoveButtonOverlay* overlay = row.overlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(RemoveButtonOverlay::install(row.item), overlay);  // once per item
    EXPECT_EQ(row.item->toolTip(), QStringLiteral("Tracking"));
    StyledButton* button = overlay->removeButton();
    ASSERT_TRUE(button);
    // The button exists as soon as there is an action, but it stays hidden until the pointer
    // enters the hover area.
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->objectName(), QStringLiteral("trackingRowRemoveButton"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Remove Tracking"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Remove"));

    test::Pointer pointer(&stage.window);
    // The hover area: 15 before the leading edge, 5 beyond the other edges.
    const struct {
        QPointF at;
        bool hovered;
    } points[] = {
        {{80, 12}, true},  {{-14, 12}, true}, {{-16, 12}, false}, {{164, 12}, true},
        {{166, 12}, false}, {{80, -4}, true},  {{80, -6}, false},  {{80, 28}, true},
    };
    // For the 160 × 24 item the area runs from -15 to 165 across and from -5 to 29 down. The
    // points lie one unit to either side of its edges: -14 is in and -16 out, 164 in and 166 out,
    // -4 in and -6 out. Each move must take effect at once, the progress included.
    for (const auto& point : points) {
        pointer.moveTo(row.item, point.at);
        EXPECT_EQ(overlay->isHovered(), point.hovered) << point.at.x() << ", " << point.at.y();
        EXPECT_EQ(button->isVisible(), point.hovered);
        EXPECT_EQ(overlay->progress(), point.hovered ? 1 : 0);
    }

    // Shown: 23 × 23, centred on the item, reaching 5 past its leading edge.
    pointer.moveTo(row.item, {40, 12});
    ASSERT_TRUE(button->isVisible());
    // The expected place is built from the item's own position, so it is in the coordinates of the
    // item's parent. (24 - 23) / 2 is an integer division and gives 0: the button's top is level
    // with the item's.
    EXPECT_EQ(button->geometry(), QRect(row.item->x() - 5, row.item->y() + (24 - 23) / 2, 23, 23));
    // Onto the button: the button's own hover keeps it.
    pointer.moveTo(button, {11, 11});
    EXPECT_TRUE(overlay->buttonIsHovered());
    EXPECT_TRUE(button->isVisible());
    pointer.click(pointer.in(button, {11, 11}));
    EXPECT_EQ(row.removals, 1);
    EXPECT_TRUE(button->isVisible());  // the overlay leaves hiding to the pointer
    pointer.pause();
    pointer.click(pointer.in(button, {11, 11}));
    EXPECT_EQ(row.removals, 2);
    // Outside the button's circle, nothing.
    pointer.pause();
    // The circle in the 23 × 23 button has a radius of 11.5 around (11.5, 11.5). The point (1, 1)
    // is about 14.8 from there, in the corner outside it.
    pointer.click(pointer.in(button, {1, 1}));
    EXPECT_EQ(row.removals, 2);

    // Taking the action away removes the button and the item's fade.
    Environment::set(row.item, keys::removeAction, std::optional<RemoveAction>());
    QApplication::processEvents();
    // Either outcome is accepted, no button at all or a hidden one; the first operand keeps a null
    // button from being used.
    EXPECT_FALSE(overlay->removeButton() && overlay->removeButton()->isVisible());
    EXPECT_EQ(row.item->graphicsEffect(), nullptr);
}

TEST(RemoveButtonOverlay, WithoutARemoveActionOnlyTheInheritedTooltip) {
    RemovableItem plain(QStringLiteral("plainRow"), false, QStringLiteral("Plain"));
    RemovableItem silent(QStringLiteral("silentRow"), false, std::nullopt);
    ButtonStage stage{plain.item, silent.item};
    EXPECT_EQ(plain.item->toolTip(), QStringLiteral("Plain"));
    EXPECT_TRUE(silent.item->toolTip().isEmpty());
    test::Pointer pointer(&stage.window);
    pointer.moveTo(plain.item, {20, 12});
    EXPECT_FALSE(plain.overlay()->isHovered());
    // Without an action the button is not merely hidden but never made, and the item gets no
    // graphics effect. The search through the whole window confirms it for both rows.
    EXPECT_EQ(plain.overlay()->removeButton(), nullptr);
    EXPECT_EQ(plain.item->graphicsEffect(), nullptr);
    EXPECT_EQ(stage.window.findChildren<StyledButton*>().size(), 0);

    // Set later, by the surroundings: the button comes.
    Environment::set(&stage.window, keys::removeAction,
                     std::optional<RemoveAction>(RemoveAction{QStringLiteral("Remove All"), [] {}}));
    // The pointer goes from 20 to 22, so that there is a real move from which the overlay can see
    // that it is hovered.
    pointer.moveTo(plain.item, {22, 12});
    ASSERT_TRUE(plain.overlay()->removeButton());
    EXPECT_TRUE(plain.overlay()->removeButton()->isVisible());
    EXPECT_EQ(plain.overlay()->removeButton()->toolTip(), QStringLiteral("Remove All"));
}

// The item is deleted from inside the click of its own remove button, so the button and the
// overlay must get through the end of that click without the item.
TEST(RemoveButtonOverlay, AnActionThatDeletesTheItemLeavesNothingBehind) {
    auto* item = new QFrame;
    item->setObjectName(QStringLiteral("doomedRow"));
    item->setFixedSize(120, 24);
    Environment::set(item, keys::removeAction,
                     std::optional<RemoveAction>(RemoveAction{QStringLiteral("Remove"), [item] { delete item; }}));
    RemoveButtonOverlay::install(item);
    ButtonStage stage{item};
    test::Pointer pointer(&stage.window);
    pointer.moveTo(item, {30, 12});
    StyledButton* button = RemoveButtonOverlay::of(item)->removeButton();
    QPointer<StyledButton> watched(button);
    // Worked out before the click, since afterwards there may be no button left to ask for its
    // position.
    const QPoint at = pointer.in(button, {11, 11});
    pointer.click(at);
    // Carries out the deletions put off with deleteLater, which processEvents alone does not do
    // here, so the guarded pointer can be checked right away.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    // One more move over the window, now without the item: nothing that followed the pointer for
    // it may still react.
    pointer.moveTo(QPoint(5, 5));
}

// --- Double clicks

TEST(OnDoubleClick, RunsOnceOnTheSecondPressOfADoubleOrTripleClickAndKeepsTheFirstAction) {
    auto* area = new QLabel(QStringLiteral("Double-click here"));
    area->setFixedSize(120, 30);
    int first = 0, second = 0;
    onDoubleClick(area, [&] { ++first; });
    // A second registration on the same widget does not replace the first and is not added to it:
    // its counter is still 0 at the end.
    onDoubleClick(area, [&] { ++second; });
    ButtonStage stage{area};
    test::Pointer pointer(&stage.window);
    const QPoint at = pointer.in(area, {60, 15});

    pointer.click(at);
    EXPECT_EQ(first, 0);  // a single click runs nothing
    pointer.moveTo(at);
    // There is no pause since the click above, so this press counts as the second of a double
    // click.
    pointer.press(at);
    EXPECT_EQ(first, 1);  // at the second press, not the release
    pointer.release(at);
    EXPECT_EQ(first, 1);

    pointer.pause();
    // The pause before has ended the earlier series, so these clicks start from one. The second
    // press runs the action, the third does not, and the count goes from 1 to 2.
    for (int i = 0; i < 3; ++i) pointer.click(at);  // a triple click
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

// --- Shapes

TEST(Shapes, RightTrianglesAndDiagonalLinesInWidgetCoordinates) {
    using C = RightTriangle::Corner;
    // Lists the path's points in drawing order, one for each element, so the checks also fix the
    // starting point and the direction.
    auto points = [](const QPainterPath& path) {
        std::vector<QPointF> result;
        for (int i = 0; i < path.elementCount(); ++i) result.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
        return result;
    };
    const QRectF rect(0, 0, 10, 20);
    // The corner names the place of the right angle, with y growing downwards: for topLeft it is
    // at (0, 0). The fourth point repeats the first, so the outline is closed by a line of its
    // own.
    const std::array<std::pair<C, std::vector<QPointF>>, 4> triangles{{
        {C::topLeft, {{0, 20}, {0, 0}, {10, 0}, {0, 20}}},
        {C::bottomLeft, {{0, 0}, {0, 20}, {10, 20}, {0, 0}}},
        {C::topRight, {{10, 20}, {0, 0}, {10, 0}, {10, 20}}},
        {C::bottomRight, {{10, 0}, {10, 20}, {0, 20}, {10, 0}}},
    }};
    for (const auto& [corner, expected] : triangles) {
        const QPainterPath path = rightTrianglePath(rect, corner);
        EXPECT_EQ(points(path), expected) << int(corner);
        EXPECT_TRUE(path.elementAt(0).isMoveTo());
        for (int i = 1; i < 4; ++i) EXPECT_TRUE(path.elementAt(i).isLineTo());
    }
    // A rectangle away from the origin shows that its offset is added to every point: the right
    // angle moves to (5, 5).
    EXPECT_EQ(points(rightTrianglePath(QRectF(5, 5, 10, 10), C::topLeft)),
              (std::vector<QPointF>{{5, 15}, {5, 5}, {15, 5}, {5, 15}}));
    // With false the line rises from the bottom left to the top right; with true it starts at the
    // bottom right and ends at the top left.
    EXPECT_EQ(points(diagonalLinePath(QRectF(0, 0, 10, 10), false)), (std::vector<QPointF>{{0, 10}, {10, 0}}));
    EXPECT_EQ(points(diagonalLinePath(QRectF(0, 0, 10, 10), true)), (std::vector<QPointF>{{10, 10}, {0, 0}}));
    EXPECT_EQ((ResizeChange{{400, 300}, {420, 310}}), (ResizeChange{{400, 300}, {420, 310}}));
}

}  // namespace
}  // namespace kn::ui

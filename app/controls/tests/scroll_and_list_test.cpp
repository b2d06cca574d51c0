// The adaptive scroll view's heights, screen and inset deadband, and the single selection list
// that never ends up without a selected row.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

#include "app/controls/adaptive_scroll_view.hpp"
#include "app/controls/single_selection_list.hpp"
#include "app/controls/tests/pointer_support.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/state.hpp"

namespace kn::ui {
namespace {

TEST(AdaptiveScrollView, HeightsFromScreenContentAndInsets) {
    struct Case {
        std::optional<double> screen;
        std::optional<double> content;
        QMarginsF insets;
        std::optional<double> maximum;
        std::optional<double> frame;
        bool fits;
    };
    for (const Case& c : {Case{1000, 300, {}, 900, 300, true}, Case{1000, 1200, {}, 900, 900, false},
                          Case{1001, 300, {0, 10, 0, 0}, 890, 300, true}, Case{1000, 900, {}, 900, 900, false},
                          Case{std::nullopt, 300, {}, std::nullopt, std::nullopt, false},
                          Case{1000, std::nullopt, {}, 900, std::nullopt, false}}) {
        const AdaptiveScrollMetrics metrics{c.screen, c.content, c.insets};
        EXPECT_EQ(metrics.maxHeight(), c.maximum);
        EXPECT_EQ(metrics.frameHeight(), c.frame);
        EXPECT_EQ(metrics.contentFits(), c.fits);
    }
}

TEST(AdaptiveScrollView, InsetDeadband) {
    const QMarginsF none;
    EXPECT_EQ(AdaptiveScrollMetrics::applyDeadband(none, {0, 15, 0, 0}), none);
    EXPECT_EQ(AdaptiveScrollMetrics::applyDeadband(none, {0, 20, 0, 0}), none);
    EXPECT_EQ(AdaptiveScrollMetrics::applyDeadband(none, {30, 0, 30, 0}), none);  // sides alone
    EXPECT_EQ(AdaptiveScrollMetrics::applyDeadband(none, {4, 25, 6, 3}), QMarginsF(4, 25, 6, 3));
    EXPECT_EQ(AdaptiveScrollMetrics::applyDeadband({0, 25, 0, 0}, {0, 25, 0, 21}), QMarginsF(0, 25, 0, 21));

    auto* content = new QLabel(QStringLiteral("x"));
    content->setFixedHeight(300);
    AdaptiveScrollView view(true, true, content);  // owns the content
    view.reportSafeAreaInsets({0, 15, 0, 0});
    EXPECT_EQ(view.metrics().safeAreaInsets, none);
    view.reportSafeAreaInsets({0, 25, 0, 0});
    EXPECT_EQ(view.metrics().safeAreaInsets.top(), 25);
}

TEST(AdaptiveScrollView, FollowsItsContentUpToTheScreensShare) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QLabel(QStringLiteral("Settings"));
    content->setFixedHeight(300);
    auto* view = new AdaptiveScrollView(true, false, content);
    layout->addWidget(view);
    // Before it is in a window and measured it has no fixed height.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const double screen = window.screen()->availableGeometry().height();
    EXPECT_EQ(view->metrics().screenHeight, screen);
    EXPECT_EQ(view->metrics().contentHeight, 300);
    EXPECT_EQ(view->height(), 300);
    EXPECT_TRUE(view->metrics().contentFits());
    EXPECT_FALSE(view->verticalScrollBar()->isEnabled());
    EXPECT_TRUE(view->extendsIntoPopoverArrow());

    const int maximum = int(std::floor(screen * 0.9));
    content->setFixedHeight(maximum);
    QApplication::processEvents();
    EXPECT_EQ(view->height(), maximum);
    EXPECT_FALSE(view->metrics().contentFits());  // exactly as high still scrolls
    content->setFixedHeight(maximum + 500);
    QApplication::processEvents();
    EXPECT_EQ(view->height(), maximum);
    EXPECT_TRUE(view->verticalScrollBar()->isEnabled());
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 500);
}

TEST(AdaptiveScrollView, LeavesRoomForTheRestOfItsWindow) {
    // The room caps the screen's share: a popover with a preview above the view.
    EXPECT_EQ((AdaptiveScrollMetrics{1000, 1200, {}, 640.5}.maxHeight()), 640);
    EXPECT_EQ((AdaptiveScrollMetrics{1000, 1200, {}, 950}.maxHeight()), 900);
    EXPECT_EQ((AdaptiveScrollMetrics{1000, 300, {}, -20}.frameHeight()), 0);

    // A popover whose anchor sits at the screen's top, with a fixed part above the view: as the
    // content grows past the screen, the popover stays on the screen and the view scrolls.
    QWidget window;
    auto* anchor = new QPushButton(QStringLiteral("Anchor"), &window);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* preview = new QLabel(QStringLiteral("Preview"));
    preview->setFixedHeight(200);
    column->addWidget(preview);
    auto* content = new QLabel(QStringLiteral("Rows"));
    content->setFixedHeight(100);
    auto* view = new AdaptiveScrollView(true, false, content);
    column->addWidget(view);
    Popover popover(anchor, body);
    popover.present(Popover::Edge::bottom);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    QApplication::processEvents();
    const QRect area = popover.screen()->availableGeometry();
    EXPECT_EQ(view->height(), 100);
    const int shortHeight = popover.height();

    content->setFixedHeight(area.height() * 2);
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    EXPECT_TRUE(area.contains(popover.geometry())) << popover.geometry().y() << "+" << popover.height();
    EXPECT_GT(popover.height(), shortHeight);
    EXPECT_TRUE(view->verticalScrollBar()->isEnabled());
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);

    // And it shrinks again with its content.
    content->setFixedHeight(100);
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    EXPECT_EQ(popover.height(), shortHeight);
}

TEST(SingleSelectionList, KeepsExactlyOneRowSelected) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    State<QString> family(QStringLiteral("Beta"));
    auto* list = SingleSelectionList::make<QString>(family.binding(), {{QStringLiteral("Alpha"), QStringLiteral("a")},
                                                                       {QStringLiteral("Beta"), QStringLiteral("Beta")},
                                                                       {QStringLiteral("Gamma"), QStringLiteral("g")}});
    layout->addWidget(list);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(list->selectedRow(), 1);

    // A click on another row writes its value.
    const QRect gamma = list->visualRect(list->rows()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, gamma.center());
    EXPECT_EQ(family.get(), QStringLiteral("g"));
    // Ctrl-click and Ctrl+Space on the selected row, and a click below the rows, keep it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, gamma.center());
    EXPECT_EQ(list->selectedRow(), 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list->selectedRow(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, list->viewport()->height() - 3));
    EXPECT_EQ(list->selectedRow(), 2);
    // Emptied by a caller: the bound row comes back and the value stays.
    list->clearSelection();
    EXPECT_EQ(list->selectedRow(), 2);
    EXPECT_EQ(family.get(), QStringLiteral("g"));
    // The keyboard moves the selection; an outside change selects the row.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(family.get(), QStringLiteral("Beta"));
    family.set(QStringLiteral("a"));
    QApplication::processEvents();
    EXPECT_EQ(list->selectedRow(), 0);
}

}  // namespace
}  // namespace kn::ui

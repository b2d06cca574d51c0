// Widgets entering and leaving with a transition and containers easing their height, on Qt's
// animation clock under the test's hand: layout, focus and input take the new state at once, the
// drawing gets there over the time and ends exactly in the final state.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>

#include "app/controls/transitions.hpp"
#include "tests/support/manual_animation_clock.hpp"

namespace kn::ui {
namespace {

using std::chrono::milliseconds;

// Steps enter, leave and height animations by hand and checks the widgets before, during and after
// each one. The first test checks the drawing effect alone; the others go through
// setVisibleAnimated and easeHeight on a small column of widgets. A leaving widget is hidden at
// once and a picture in its host carries the effect, while an entering widget carries the effect
// itself until the end. The clock has to exist before an animation starts: the last test makes
// none and sees each change finished at once.
TEST(TransitionEffect, DrawsBetweenTheTransitionsStateAndTheWidgetsOwn) {
    TransitionEffect effect(Transition{0.2, 0.85, Qt::AlignTop, QPointF(0, 15)}, 0);
    EXPECT_DOUBLE_EQ(effect.opacity(), 0.2);
    EXPECT_DOUBLE_EQ(effect.scale(), 0.85);
    EXPECT_EQ(effect.offset(), QPointF(0, 15));
    // Each value goes linearly from the transition's to the widget's own: opacity 0.2 + 0.8 * 0.5
    // = 0.6, scale 0.85 + 0.15 * 0.5 = 0.925, offset 15 * 0.5 = 7.5.
    effect.setPresence(0.5);
    EXPECT_DOUBLE_EQ(effect.opacity(), 0.6);
    EXPECT_DOUBLE_EQ(effect.scale(), 0.925);
    EXPECT_EQ(effect.offset(), QPointF(0, 7.5));
    // Presence is limited to 1, so an overshooting value cannot draw the widget past its final
    // state.
    effect.setPresence(3);
    EXPECT_EQ(effect.presence(), 1);
    EXPECT_EQ(effect.offset(), QPointF(0, 0));
    // The way down is inside the widget's room, the offset beyond it.
    EXPECT_EQ(effect.boundingRectFor(QRectF(0, 0, 100, 20)), QRectF(0, 0, 100, 35));
}

// Three widgets of 30 without margins or spacing make the numbers in the tests: the host is 90
// high, the field stands at y 30, and hiding one widget leaves 60.
struct Column {
    Column() {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (QWidget* widget : {static_cast<QWidget*>(top), static_cast<QWidget*>(field), static_cast<QWidget*>(bottom)}) {
            widget->setFixedHeight(30);
            layout->addWidget(widget);
        }
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(host);
        // The stretch takes the rest of the window's 300, so the host stays as high as its
        // content.
        outer->addStretch(1);
        window.resize(200, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The member order matters: the host needs the window and the layout needs the host. The three
    // widgets start without a parent and belong to the host once the constructor has added them.
    QWidget window;
    QWidget* host = new QWidget(&window);
    QVBoxLayout* layout = new QVBoxLayout(host);
    QPushButton* top = new QPushButton(QStringLiteral("Top"));
    QLineEdit* field = new QLineEdit;
    QPushButton* bottom = new QPushButton(QStringLiteral("Bottom"));
};

TEST(Transitions, ALeavingWidgetLeavesAPictureThatTakesNoInputAndGoes) {
    // Made before the column, so the clock is still there when the column's widgets are destroyed.
    test::ManualAnimationClock clock;
    Column c;
    c.field->setFocus();
    ASSERT_TRUE(c.field->hasFocus());
    // Read while the field is still visible and laid out; the picture must stand in this same
    // place later.
    const QRect place = c.field->geometry();

    setVisibleAnimated(c.field, false, Transition::fadeScale(0.85, Qt::AlignTop), 300);
    // Gone for layout and keyboard at once; its picture stands where it was.
    EXPECT_FALSE(c.field->isVisible());
    EXPECT_FALSE(c.field->hasFocus());
    QWidget* picture = leavingPicture(c.field);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->geometry(), place);
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    clock.advance(milliseconds(150));
    auto* effect = qobject_cast<TransitionEffect*>(picture->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Half of the 300 ms has passed. Only the open range is checked, so the test does not depend
    // on the easing curve.
    EXPECT_GT(effect->presence(), 0);
    EXPECT_LT(effect->presence(), 1);
    // 150 + 300 = 450 ms, past the end of the 300 ms, so the picture has to be gone.
    clock.advance(milliseconds(300));
    EXPECT_EQ(leavingPicture(c.field), nullptr);
    EXPECT_FALSE(c.field->isVisible());
    // Deferred deletions wait for control to return to an event loop, and the test has none
    // running, so they are sent by hand before the children are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.host->findChildren<QWidget*>(QStringLiteral("leavingPicture")).isEmpty());
}

TEST(Transitions, AnEnteringWidgetIsThereAtOnceAndEndsWithoutAnEffect) {
    test::ManualAnimationClock clock;
    Column c;
    // Hidden without a transition first, so that the next call has a widget to bring in.
    c.field->hide();

    setVisibleAnimated(c.field, true, Transition::fadeMove(QPointF(60, 0)), 300);
    EXPECT_TRUE(c.field->isVisible());
    EXPECT_TRUE(isEntering(c.field));
    c.field->setFocus();
    EXPECT_TRUE(c.field->hasFocus()) << "an entering field takes the keyboard";
    clock.advance(milliseconds(150));
    auto* effect = qobject_cast<TransitionEffect*>(c.field->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_GT(effect->offset().x(), 0);

    // Turned back half-way: it leaves from where its drawing is, and enters again from there.
    setVisibleAnimated(c.field, false, Transition::fadeMove(QPointF(60, 0)), 300);
    // The effect passes from the field to its picture, which goes on from the presence reached so
    // far.
    EXPECT_EQ(c.field->graphicsEffect(), nullptr);
    ASSERT_NE(leavingPicture(c.field), nullptr);
    const double turned = qobject_cast<TransitionEffect*>(leavingPicture(c.field)->graphicsEffect())->presence();
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 1);
    setVisibleAnimated(c.field, true, Transition::fadeMove(QPointF(60, 0)), 300);
    EXPECT_EQ(leavingPicture(c.field), nullptr);
    // Entering again takes over the picture's presence, so the drawing does not jump when the
    // direction turns.
    EXPECT_NEAR(qobject_cast<TransitionEffect*>(c.field->graphicsEffect())->presence(), turned, 1e-9);
    clock.advance(milliseconds(400));
    EXPECT_TRUE(c.field->isVisible());
    EXPECT_FALSE(isEntering(c.field));
    EXPECT_EQ(c.field->graphicsEffect(), nullptr);
    // The move was sideways and only drawn: the layout had the field in its place below the top
    // button all along.
    EXPECT_EQ(c.field->y(), 30);
}

TEST(Transitions, AContainerEasesItsHeightAndGetsItsLimitsBack) {
    test::ManualAnimationClock clock;
    Column c;
    // A limit other than Qt's default, so the check at the end can tell a restored limit from a
    // reset one.
    c.host->setMaximumHeight(500);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.host->height(), 90);

    // The old height is read before the button goes, because easeHeight is given the start and
    // finds the new end, 60, from the layout.
    const int before = c.host->height();
    c.bottom->hide();
    easeHeight(c.host, before, 300);
    EXPECT_EQ(c.host->height(), 90);
    clock.advance(milliseconds(150));
    EXPECT_GT(c.host->height(), 60);
    EXPECT_LT(c.host->height(), 90);
    EXPECT_TRUE(isEasingHeight(c.host));
    clock.advance(milliseconds(300));
    EXPECT_FALSE(isEasingHeight(c.host));
    EXPECT_EQ(c.host->height(), 60);
    EXPECT_EQ(c.host->minimumHeight(), 0);
    EXPECT_EQ(c.host->maximumHeight(), 500);

    // Down to nothing and then hidden.
    easeHeight(c.host, 60, 300, true);
    EXPECT_TRUE(isEasingHeightToHidden(c.host));
    clock.advance(milliseconds(150));
    EXPECT_TRUE(c.host->isVisible());
    clock.advance(milliseconds(300));
    EXPECT_FALSE(c.host->isVisible());
    EXPECT_EQ(c.host->maximumHeight(), 500);
}

TEST(Transitions, AreImmediateWithoutAnimations) {
    Column c;
    setVisibleAnimated(c.field, false, Transition::fade(), 300);
    EXPECT_FALSE(c.field->isVisible());
    EXPECT_EQ(leavingPicture(c.field), nullptr);
    setVisibleAnimated(c.field, true, Transition::fade(), 300);
    EXPECT_TRUE(c.field->isVisible());
    EXPECT_FALSE(isEntering(c.field));
    c.bottom->hide();
    easeHeight(c.host, 90, 300);
    EXPECT_FALSE(isEasingHeight(c.host));
    // No fixed height is left behind when the easing is skipped.
    EXPECT_EQ(c.host->minimumHeight(), 0);
}

}  // namespace
}  // namespace kn::ui

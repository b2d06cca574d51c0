// The compact layout of a proof window on a fake clock over a fake window: the layout switched by
// the menu, a compact window dragged 39, 40, 69 and 70 points taller, a full window dragged close
// to its minimum height, the rows coming back during a drag, an unknown window, and the collapse
// that finds the minimum height not yet below the window's. A proof window collapses to its
// minimum height with its top edge in place; on X11 (run under Xvfb) it does so with the window
// system's resizes, and a compact one dragged 50 points taller grows to 600.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include <functional>

#include "app/runtime/qt_main_queue.hpp"
#include "app/sections/section_list_view.hpp"
#include "app/shell/compact_layout.hpp"
#include "app/shell/document_controller.hpp"
#include "app/shell/document_window.hpp"
#include "app/shell/document_window_state.hpp"
#include "app/shell/tests/shell_test_support.hpp"

namespace kn::shell {
namespace {

// A window whose minimum height is 300 with the rows shown and 200 without; height changes
// happen at once and are noted.
class FakeLayoutWindow final : public CompactLayoutWindow {
public:
    explicit FakeLayoutWindow(const DocumentWindowState& state) : state_(state) {}

    bool isKnown() const override { return known; }
    double height() const override { return currentHeight; }
    double minimumHeight() const override {
        if (stuckMinimum) return *stuckMinimum;
        return state_.sectionListIsVisible.get() ? 300 : 200;
    }
    Duration animateHeight(double target) override {
        animations.push_back(target);
        currentHeight = target;
        return std::chrono::milliseconds(200);
    }

    bool known = true;
    double currentHeight = 600;
    std::optional<double> stuckMinimum;
    std::vector<double> animations;

private:
    const DocumentWindowState& state_;
};

struct Layout {
    DocumentsHome home;
    DocumentWindowState state;
    FakeLayoutWindow window{state};
    CompactLayout layout{state, window};

    void run(Duration time = std::chrono::seconds(2)) { home.queue.advance(time); }
    // What the View menu's command does: both flags at once.
    void switchLayout(bool compact) {
        state.compactUI.set(compact);
        state.sectionListIsVisible.set(!compact);
        run();
    }
    // The user drags the window's bottom edge by `change`.
    void drag(double change) {
        const double start = window.currentHeight;
        layout.liveResizeStarted(QSizeF(320, start));
        window.currentHeight = start + change;
        layout.windowResized(QSizeF(320, window.currentHeight));
        layout.liveResizeEnded();
        run();
    }
};

TEST(CompactLayout, TheMenuCollapsesToTheMinimumAndExpandsTo600) {
    Layout window;
    window.switchLayout(true);
    EXPECT_FALSE(window.state.sectionListIsVisible.get());
    EXPECT_EQ(window.window.animations, (std::vector<double>{200}));
    EXPECT_FALSE(window.state.windowIsResizingProgramatically.get());
    window.switchLayout(false);
    EXPECT_TRUE(window.state.sectionListIsVisible.get());
    EXPECT_EQ(window.window.animations, (std::vector<double>{200, 600}));
}

TEST(CompactLayout, ACompactWindowDraggedTallerSpringsBackGrowsTo600OrKeepsItsHeight) {
    struct Case {
        double change;
        bool compact;
        double height;
    };
    const Case cases[] = {{39, true, 200}, {40, false, 600}, {69, false, 600}, {70, false, 270}, {150, false, 350}};
    for (const auto& each : cases) {
        Layout window;
        window.switchLayout(true);
        window.window.animations.clear();
        window.drag(each.change);
        EXPECT_EQ(window.state.compactUI.get(), each.compact) << each.change;
        EXPECT_EQ(window.state.sectionListIsVisible.get(), !each.compact) << each.change;
        EXPECT_EQ(window.window.currentHeight, each.height) << each.change;
        // From 70 on the full layout returns without an animation.
        if (each.change >= 70) {
            EXPECT_TRUE(window.window.animations.empty()) << each.change;
        }
        EXPECT_FALSE(window.state.resizeChange.get());
        EXPECT_TRUE(window.state.allowChangingWindowHeight.get());
        EXPECT_FALSE(window.state.windowIsResizingProgramatically.get());
    }
}

TEST(CompactLayout, AFullWindowDraggedCloseToItsMinimumTurnsCompact) {
    for (const double aboveMinimum : {69.0, 70.0}) {
        Layout window;
        window.drag(300 + aboveMinimum - 600);
        const bool compact = aboveMinimum < 70;
        EXPECT_EQ(window.state.compactUI.get(), compact) << aboveMinimum;
        EXPECT_EQ(window.state.sectionListIsVisible.get(), !compact) << aboveMinimum;
        EXPECT_EQ(window.window.currentHeight, compact ? 200 : 370) << aboveMinimum;
    }
}

TEST(CompactLayout, TheRowsComeBackDuringADragOnceMoreThan15PointsTaller) {
    Layout window;
    window.switchLayout(true);
    window.layout.liveResizeStarted(QSizeF(320, 200));
    window.layout.windowResized(QSizeF(320, 215));
    EXPECT_FALSE(window.state.sectionListIsVisible.get());
    window.layout.windowResized(QSizeF(320, 216));
    EXPECT_TRUE(window.state.sectionListIsVisible.get());
    // A resize started while the window changes its own height is not followed.
    window.state.windowIsResizingProgramatically.set(true);
    window.layout.liveResizeEnded();
    window.layout.liveResizeStarted(QSizeF(320, 200));
    EXPECT_FALSE(window.state.resizeChange.get());
}

TEST(CompactLayout, AnUnknownWindowIsNotResized) {
    Layout window;
    window.window.known = false;
    window.state.compactUI.set(true);
    window.run();
    EXPECT_TRUE(window.window.animations.empty());
    EXPECT_TRUE(window.state.sectionListIsVisible.get());
    EXPECT_FALSE(window.state.windowIsResizingProgramatically.get());
}

TEST(CompactLayout, TheCollapseChecksTheMinimumThreeTimesAtMost) {
    {
        // The minimum stays more than a point above the window's height: three checks, no animation.
        Layout window;
        window.window.currentHeight = 200;
        window.window.stuckMinimum = 202;
        window.state.compactUI.set(true);
        window.run(std::chrono::milliseconds(0));
        EXPECT_TRUE(window.state.windowIsResizingProgramatically.get());
        window.run(std::chrono::milliseconds(100));
        EXPECT_TRUE(window.state.windowIsResizingProgramatically.get());
        window.run(std::chrono::milliseconds(50));
        EXPECT_FALSE(window.state.windowIsResizingProgramatically.get());
        EXPECT_TRUE(window.window.animations.empty());
    }
    {
        // Within a point of the window's height at the first check: done at once.
        Layout window;
        window.window.currentHeight = 200;
        window.window.stuckMinimum = 200.5;
        window.state.compactUI.set(true);
        window.run(std::chrono::milliseconds(50));
        EXPECT_FALSE(window.state.windowIsResizingProgramatically.get());
        EXPECT_TRUE(window.window.animations.empty());
    }
}

TEST(CompactWindow, AProofWindowCollapsesToItsMinimumHeightWithItsTopEdgeInPlace) {
    DocumentsHome home;
    DocumentController controller;
    DocumentWindow& window = *controller.windowOf(controller.openDocument(home.proofFile("Alpha")));
    settle();
    window.move(40, 70);
    settle();
    const int top = window.geometry().top();
    DocumentWindowState& state = window.state();
    state.compactUI.set(true);
    state.sectionListIsVisible.set(false);
    home.queue.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(window.height(), window.minimumHeight());
    EXPECT_LT(window.height(), 600);
    EXPECT_EQ(window.geometry().top(), top);
    EXPECT_FALSE(window.sectionList()->findChild<QWidget*>(QStringLiteral("sectionList"))->isVisible());
    EXPECT_FALSE(state.windowIsResizingProgramatically.get());
    state.compactUI.set(false);
    home.queue.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(window.height(), 600);
    EXPECT_EQ(window.geometry().top(), top);
    EXPECT_TRUE(state.sectionListIsVisible.get());
}

// --- A real window on X11

// Lets the application run until the condition holds (at most five seconds).
bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

TEST(CompactWindowOnX11, HeightChangesKeepTheTopEdgeAndADragOf50GrowsTo600) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "runs on X11 (under Xvfb)";
    DocumentsHome home;
    // Real time: the window system's resizes and the layout's delays.
    ScopedMainQueue realTime(ui::QtMainQueue::shared());
    DocumentController controller;
    DocumentWindow& window = *controller.windowOf(controller.openDocument(home.proofFile("Alpha")));
    ASSERT_TRUE(waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    window.move(200, 120);
    ASSERT_TRUE(waitFor([&] { return window.geometry().top() == 120; }));
    DocumentWindowState& state = window.state();
    auto settled = [&] { return !state.windowIsResizingProgramatically.get() && !window.compactWindow()->isLiveResizing(); };

    state.compactUI.set(true);
    state.sectionListIsVisible.set(false);
    ASSERT_TRUE(waitFor([&] { return window.height() == window.minimumHeight() && settled(); }));
    EXPECT_EQ(window.geometry().top(), 120);
    EXPECT_LT(window.height(), 300);

    // The user makes the compact window 50 points taller.
    window.resize(window.width(), window.height() + 50);
    ASSERT_TRUE(waitFor([&] { return window.height() == 600 && settled(); }));
    EXPECT_FALSE(state.compactUI.get());
    EXPECT_TRUE(state.sectionListIsVisible.get());
    EXPECT_EQ(window.geometry().top(), 120);

    // And back by the menu, then out again.
    state.compactUI.set(true);
    state.sectionListIsVisible.set(false);
    ASSERT_TRUE(waitFor([&] { return window.height() == window.minimumHeight() && settled(); }));
    state.compactUI.set(false);
    ASSERT_TRUE(waitFor([&] { return window.height() == 600 && settled(); }));
    EXPECT_EQ(window.geometry().top(), 120);
    controller.closeAllWithoutQuestions();
    settle();
}

}  // namespace
}  // namespace kn::shell

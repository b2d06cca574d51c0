#pragma once
// The two layouts of a proof window and the window heights they make. In the full layout the
// section rows show below the core controls; in the compact layout they are hidden and the window
// shrinks to its minimum height. The layout follows the window's `compactUI` flag (the View menu,
// the list's disclosure button) and the user's resizing: a compact window dragged 40 points taller
// or more leaves the compact layout (growing to 600 points below 70, keeping the dragged height
// from 70 on) and springs back otherwise; a full window dragged to less than 70 points above its
// minimum height becomes compact. Height changes keep the window's top edge in place.
//
// CompactLayout is the state machine over the window's state, a CompactLayoutWindow and the main
// queue's clock. CompactWindow puts it on a real window: a user resize is a run of resize events
// that the layout did not cause, ending 300 ms after the last one or at the next mouse release.
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <chrono>
#include <cstdint>

#include "platform/native/tasks/clock.hpp"

class QVariantAnimation;
class QWidget;

namespace kn::shell {

class DocumentWindowState;

// The window as the compact layout sees it. Heights are those of the window's content area.
class CompactLayoutWindow {
public:
    virtual ~CompactLayoutWindow() = default;
    // Whether the window is known (it has been shown); nothing is resized before.
    virtual bool isKnown() const = 0;
    virtual double height() const = 0;
    virtual double minimumHeight() const = 0;
    // Starts changing the height to `height` with the top edge and the width in place; returns the
    // time the change takes.
    virtual Duration animateHeight(double height) = 0;
};

class CompactLayout : public QObject {
    Q_OBJECT

public:
    // The height of a window that leaves the compact layout by the menu or a short drag.
    static constexpr double fullHeight = 600;
    // Growth of a compact window during a drag above which the section rows show again.
    static constexpr double showRowsGrowth = 15;
    // Smallest final growth of a compact window that leaves the compact layout.
    static constexpr double expandThreshold = 40;
    // Final growth from which a compact window keeps its height; also the margin above the minimum
    // height below which a full window turns compact.
    static constexpr double keepThreshold = 70;
    // Tolerance when the height is compared with the minimum height.
    static constexpr double tolerance = 1;
    // Wait before each of the (at most three) checks of a collapse.
    static constexpr Duration collapseCheckDelay = std::chrono::milliseconds(50);
    static constexpr int collapseAttempts = 3;
    // While a window that the user dragged out of the compact layout keeps its height.
    static constexpr Duration keepHeightDelay = std::chrono::milliseconds(100);
    // Wait after a height animation before the user's resizes count again.
    static constexpr Duration settleDelay = std::chrono::milliseconds(350);

    CompactLayout(DocumentWindowState& state, CompactLayoutWindow& window, QObject* parent = nullptr);

    // A live resize by the user: its start, each step and its end, with the window's size.
    void liveResizeStarted(QSizeF size);
    void windowResized(QSizeF size);
    void liveResizeEnded();

private:
    void compactUIChanged(bool compact);
    void collapseWindow(int attempt);
    void finishCollapse(int attempt);
    void animateWindowHeight(double height);
    void settleAfterLiveResize(double heightChange, double expand, double keep, double minimumHeight);
    void returnToCompact();

    DocumentWindowState& state_;
    CompactLayoutWindow& window_;
};

// A real window's compact layout: the animations, the resize events and the mouse releases.
class CompactWindow : public QObject, public CompactLayoutWindow {
    Q_OBJECT

public:
    // Resizes without an event for this long end a user's resize.
    static constexpr Duration liveResizeQuiet = std::chrono::milliseconds(300);

    CompactWindow(QWidget& window, DocumentWindowState& state, QObject* parent = nullptr);
    ~CompactWindow() override;

    bool isKnown() const override { return known_; }
    double height() const override;
    double minimumHeight() const override;
    Duration animateHeight(double height) override;

    CompactLayout& layout() { return layout_; }
    bool isLiveResizing() const { return liveResizing_; }
    // The time an animated change to the height takes (0.2 s for every 150 points).
    static Duration animationTime(double from, double to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userResized(QSizeF old, QSizeF size);
    void endLiveResize();

    QPointer<QWidget> window_;
    CompactLayout layout_;
    QVariantAnimation* animation_ = nullptr;
    bool known_ = false;
    bool liveResizing_ = false;
    uint64_t resizeGeneration_ = 0;
};

}  // namespace kn::shell

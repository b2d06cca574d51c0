/*
 * Switches a proof window between its full and compact heights, both when the layout flag changes
 * and when the user's drag ends. The window half turns Qt's resize, show and mouse events into
 * start, step and end calls, and the state machine half answers by setting state and asking for
 * the minimum height or an animation. Two shared values tie them together:
 * `windowIsResizingProgramatically` makes the drag calls pass over resizes the layout caused, and
 * `resizeChange` holds a drag's first and latest size. Each collapse or animation raises the first
 * flag before it starts and lowers it when it is over.
 */
#include "app/shell/compact_layout.hpp"

#include <QApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

#include "app/runtime/after.hpp"
#include "app/runtime/animations.hpp"
#include "app/shell/document_window_state.hpp"

namespace kn::shell {

// --- The state machine

CompactLayout::CompactLayout(DocumentWindowState& state, CompactLayoutWindow& window, QObject* parent)
    : QObject(parent), state_(state), window_(window) {
    // Reacts once the change is done: a command that switches the layout also sets whether the
    // rows show, and the reaction sees both.
    connect(&state_.compactUI, &ui::Observable::changed, this, [this] {
        const bool compact = state_.compactUI.get();
        ui::later(this, [this, compact] { compactUIChanged(compact); });
    });
}

void CompactLayout::compactUIChanged(bool compact) {
    if (!window_.isKnown() || !state_.allowChangingWindowHeight.get()) return;
    state_.windowIsResizingProgramatically.set(true);
    if (compact) {
        collapseWindow(0);
    } else {
        state_.sectionListIsVisible.set(true);
        animateWindowHeight(fullHeight);
    }
}

// The rows go first; the window's minimum height is read a moment later, when the content has
// been laid out without them.
void CompactLayout::collapseWindow(int attempt) {
    if (attempt == 0) state_.sectionListIsVisible.set(false);
    ui::after(this, collapseCheckDelay, [this, attempt] { finishCollapse(attempt); });
}

// With a height of 600 and a minimum of 300 the window shrinks. Within one point of the minimum
// there is nothing to animate, so the flag is lowered here. A minimum further above the height
// means another wait, until attempt 2 gives up.
void CompactLayout::finishCollapse(int attempt) {
    const double minimum = window_.minimumHeight();
    const double height = window_.height();
    if (minimum <= height - tolerance) {
        animateWindowHeight(minimum);
    } else if (minimum <= height + tolerance || attempt + 1 >= collapseAttempts) {
        state_.windowIsResizingProgramatically.set(false);
    } else {
        collapseWindow(attempt + 1);
    }
}

void CompactLayout::animateWindowHeight(double height) {
    const Duration time = window_.animateHeight(height);
    ui::after(this, time + settleDelay, [this] { state_.windowIsResizingProgramatically.set(false); });
}

void CompactLayout::liveResizeStarted(QSizeF size) {
    if (state_.windowIsResizingProgramatically.get()) return;
    state_.resizeChange.set(ui::ResizeChange{size, size});
}

void CompactLayout::windowResized(QSizeF size) {
    auto change = state_.resizeChange.get();
    if (state_.windowIsResizingProgramatically.get() || !change) return;
    change->current = size;
    state_.resizeChange.set(change);
    // The rows come back while the user is still dragging.
    if (state_.compactUI.get() && !state_.sectionListIsVisible.get() &&
        change->current.height() > change->initial.height() + showRowsGrowth) {
        state_.sectionListIsVisible.set(true);
    }
}

void CompactLayout::liveResizeEnded() {
    // Read before settling changes whether the rows show, which would change the minimum.
    const double minimum = window_.minimumHeight();
    const auto change = state_.resizeChange.get();
    if (!state_.windowIsResizingProgramatically.get() && change) {
        settleAfterLiveResize(change->current.height() - change->initial.height(), expandThreshold, keepThreshold, minimum);
    }
    // Cleared last, because settling a full window still reads it.
    state_.resizeChange.set(std::nullopt);
}

// For a compact window, growth of 30 springs back, 55 goes on to the full height and 80 stays as
// dragged. Shrinking counts as growth below `expand`.
void CompactLayout::settleAfterLiveResize(double heightChange, double expand, double keep, double minimumHeight) {
    if (state_.compactUI.get()) {
        if (heightChange >= expand && heightChange < keep) {
            // Grows to the full height once the layout has changed.
            state_.compactUI.set(false);
            state_.sectionListIsVisible.set(true);
        } else if (heightChange < expand) {
            ui::later(this, [this] { returnToCompact(); });
        } else {
            // Keeps the height the user dragged it to.
            state_.allowChangingWindowHeight.set(false);
            // The reaction to this change is queued and finds height changes disallowed, so the
            // window is not animated to the full height. The order of these two sets matters.
            state_.compactUI.set(false);
            state_.sectionListIsVisible.set(true);
            ui::after(this, keepHeightDelay, [this] { state_.allowChangingWindowHeight.set(true); });
        }
        // Without this return, a window dragged from 300 to 345 would pass the test below (345 <
        // 370) and turn compact again at once.
        return;
    }
    const auto change = state_.resizeChange.get();
    if (change && change->current.height() < minimumHeight + keep) {
        state_.compactUI.set(true);
        state_.sectionListIsVisible.set(false);
    }
}

// The flag is normally still true here, so the collapse is started directly instead of waiting for
// a change of the flag.
void CompactLayout::returnToCompact() {
    state_.compactUI.set(true);
    if (window_.isKnown() && state_.allowChangingWindowHeight.get()) {
        state_.windowIsResizingProgramatically.set(true);
        collapseWindow(0);
    }
    // Hides the rows even when the window may not be resized and no collapse ran.
    state_.sectionListIsVisible.set(false);
}

// --- The window

CompactWindow::CompactWindow(QWidget& window, DocumentWindowState& state, QObject* parent)
    : QObject(parent), window_(&window), layout_(state, *this) {
    known_ = window.isVisible();
    window.installEventFilter(this);
}

CompactWindow::~CompactWindow() {
    if (liveResizing_) qApp->removeEventFilter(this);
}

double CompactWindow::height() const { return window_ ? window_->height() : 0; }

double CompactWindow::minimumHeight() const {
    if (!window_) return 0;
    // Layout changes climb to the window one posted request at a time; they all land first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window_->layout()) layout->activate();
    return window_->minimumHeight();
}

// Going from 600 to 300, or back, takes 0.4 s.
Duration CompactWindow::animationTime(double from, double to) {
    return seconds(0.2 * std::abs(to - from) / 150);
}

Duration CompactWindow::animateHeight(double height) {
    if (!window_) return Duration::zero();
    // Stopped before the geometry is read, so a new change starts from the height reached so far.
    if (animation_) animation_->stop();
    const QRect start = window_->geometry();
    const int target = int(std::lround(height));
    const Duration time = animationTime(start.height(), target);
    const int milliseconds = ui::Animations::duration(int(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()));
    if (milliseconds <= 0) {
        window_->setGeometry(start.x(), start.y(), start.width(), target);
        return Duration::zero();
    }
    if (!animation_) animation_ = new QVariantAnimation(this);
    // The animation object is reused. An earlier connection left in place would keep moving the
    // window to its old position.
    animation_->disconnect(this);
    animation_->setStartValue(start.height());
    animation_->setEndValue(target);
    animation_->setDuration(milliseconds);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    // The top edge stays where it was.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this, start](const QVariant& value) {
        // Takes the current width, so a change of width during the animation is kept.
        if (window_) window_->setGeometry(start.x(), start.y(), window_->width(), value.toInt());
    });
    animation_->start();
    return std::chrono::milliseconds(milliseconds);
}

bool CompactWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show) known_ = true;
    if (watched == window_ && event->type() == QEvent::Resize && known_ && window_->isVisible()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().isValid() && resize->oldSize() != resize->size()) userResized(resize->oldSize(), resize->size());
    }
    // The filter is on the whole application during a drag, so a release delivered to another
    // widget ends it too.
    if (liveResizing_ && event->type() == QEvent::MouseButtonRelease) endLiveResize();
    return QObject::eventFilter(watched, event);
}

// A run of resizes that the layout did not cause (those it causes arrive while the window is
// resized programmatically, and the layout passes them over).
void CompactWindow::userResized(QSizeF old, QSizeF size) {
    if (!liveResizing_) {
        liveResizing_ = true;
        qApp->installEventFilter(this);
        // Starts from the size before the first event, so that event's growth counts.
        layout_.liveResizeStarted(old);
    }
    layout_.windowResized(size);
    // Each event outdates the timers before it: with events at 0 and 200 ms, the timer at 300 ms
    // does nothing and the one at 500 ms ends the resize.
    const uint64_t generation = ++resizeGeneration_;
    ui::after(this, liveResizeQuiet, [this, generation] {
        if (generation == resizeGeneration_) endLiveResize();
    });
}

void CompactWindow::endLiveResize() {
    if (!liveResizing_) return;
    // Lowered before the layout is told, so a second end, by release or timer, returns early. The
    // new generation keeps a pending timer from ending the next drag.
    liveResizing_ = false;
    ++resizeGeneration_;
    qApp->removeEventFilter(this);
    layout_.liveResizeEnded();
}

}  // namespace kn::shell

/*
 * Sizes a scroll area from measurements and keeps them current. Changes of the window or its
 * screen, layout requests and resizes caught by the event filter, and reported insets all end up
 * as values in metrics_. applyHeight() runs only when one of these values differs from the stored
 * one, which is what ends the cycle of resizing and measuring again. It sets the view's height,
 * resizes the content and then emits metricsChanged().
 */
#include "app/controls/adaptive_scroll_view.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "app/runtime/window_observer.hpp"

namespace kn::ui {

// An unknown screen means no limit. With a screen height of 1000 and no insets the share is 900; a
// room of 700.5 lowers the result to 700, and a negative room counts as 0.
std::optional<double> AdaptiveScrollMetrics::maxHeight() const {
    if (!screenHeight) return std::nullopt;
    const double share = std::floor(*screenHeight * maxPercentageOfScreenSpace - safeAreaInsets.top() - safeAreaInsets.bottom());
    if (!roomHeight) return share;
    return std::min(share, std::max(0.0, std::floor(*roomHeight)));
}

std::optional<double> AdaptiveScrollMetrics::frameHeight() const {
    const auto maximum = maxHeight();
    if (!maximum || !contentHeight) return std::nullopt;
    return std::min(*maximum, *contentHeight);
}

// Strictly greater: content exactly as tall as the maximum does not count as fitting, and
// applyHeight() then leaves the scroll bar enabled.
bool AdaptiveScrollMetrics::contentFits() const {
    const auto maximum = maxHeight();
    return maximum && contentHeight && *maximum > *contentHeight;
}

// Compares with the stored insets, not with the last report, so small steps add up: from a stored
// top of 0, a report of 15 is dropped and a following 30 is taken over. A move of exactly 20 is
// dropped.
QMarginsF AdaptiveScrollMetrics::applyDeadband(const QMarginsF& stored, const QMarginsF& reported) {
    if (std::abs(reported.top() - stored.top()) > safeAreaInsetDeadband ||
        std::abs(reported.bottom() - stored.bottom()) > safeAreaInsetDeadband) {
        return reported;
    }
    return stored;
}

AdaptiveScrollView::AdaptiveScrollView(bool extendIntoPopoverArrow, bool supportsNonClippingScrollView, QWidget* content,
                                       QWidget* parent)
    : QScrollArea(parent),
      extendIntoPopoverArrow_(extendIntoPopoverArrow),
      supportsNonClippingScrollView_(supportsNonClippingScrollView) {
    setFrameShape(QFrame::NoFrame);
    // The controls inside take the focus (and scroll into view); the view itself is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view sizes the content itself: as wide as the viewport and never lower than the content
    // asks, so that a taller content scrolls instead of being squeezed to its minimum.
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setWidget(content);
    // The content is dereferenced here, so it must not be null; setWidget() has already made the
    // scroll area its owner.
    content->installEventFilter(this);
    viewport()->installEventFilter(this);
    new WindowObserver(this, [this](QWidget* window) { watchWindow(window); });
    refreshContent();
}

void AdaptiveScrollView::watchWindow(QWidget* window) {
    if (window_ != window) {
        if (window_) window_->removeEventFilter(this);
        // What the rest of the window needs changes with its layout.
        if (window && window != this) window->installEventFilter(this);
    }
    window_ = window;
    QObject::disconnect(screenConnection_);
    // A window without a native handle leaves the connection empty, which showEvent() takes as the
    // sign to try again.
    if (QWindow* handle = window ? window->windowHandle() : nullptr) {
        screenConnection_ = connect(handle, &QWindow::screenChanged, this, [this](QScreen*) { refreshScreen(); });
    }
    refreshScreen();
}

void AdaptiveScrollView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The window's handle exists once it is shown.
    if (window_ && !screenConnection_) watchWindow(window_);
    refreshScreen();
}

void AdaptiveScrollView::refreshScreen() {
    QScreen* screen = window_ ? window_->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    const std::optional<double> height = screen ? std::optional<double>(screen->availableGeometry().height()) : std::nullopt;
    if (height == metrics_.screenHeight) return;
    metrics_.screenHeight = height;
    // room() reads metrics_.screenHeight, so it has to run after the new height is stored.
    metrics_.roomHeight = room();
    applyHeight();
}

void AdaptiveScrollView::refreshContent() {
    QWidget* content = widget();
    std::optional<double> height;
    if (content) {
        int wanted = content->hasHeightForWidth() && viewport()->width() > 0 ? content->heightForWidth(viewport()->width())
                                                                             : content->sizeHint().height();
        // A negative height means that the content states no preference, as a plain QWidget
        // without a layout does.
        if (wanted < 0) wanted = content->minimumSizeHint().height();
        // The minimum wins over a smaller maximum: wanted 80, minimum 100 and maximum 50 give 100.
        height = double(std::min(std::max(wanted, content->minimumHeight()), std::max(content->minimumHeight(), content->maximumHeight())));
    }
    const std::optional<double> roomHeight = room();
    if (height == metrics_.contentHeight && roomHeight == metrics_.roomHeight) return;
    metrics_.contentHeight = height;
    metrics_.roomHeight = roomHeight;
    applyHeight();
}

std::optional<double> AdaptiveScrollView::room() const {
    QWidget* window = window_.data();
    if (!window || window == this || !metrics_.screenHeight || !window->layout()) return std::nullopt;
    // The height the window's layout asks for, less the view's own part of it.
    const int own = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize()).height();
    // Taking out the view's own part keeps its present height from counting against it. A screen
    // of 1000, a window hint of 700, an own height of 500 and a window frame of 30 leave 1000 - 30
    // - 200 = 770.
    const int others = window->sizeHint().height() - own;
    const int frame = window->isWindow() ? window->frameGeometry().height() - window->height() : 0;
    return *metrics_.screenHeight - std::max(0, frame) - std::max(0, others);
}

void AdaptiveScrollView::reportSafeAreaInsets(const QMarginsF& insets) {
    const QMarginsF kept = AdaptiveScrollMetrics::applyDeadband(metrics_.safeAreaInsets, insets);
    if (kept == metrics_.safeAreaInsets) return;
    metrics_.safeAreaInsets = kept;
    applyHeight();
}

void AdaptiveScrollView::applyHeight() {
    if (const auto frame = metrics_.frameHeight()) {
        setFixedHeight(int(*frame));
    } else {
        // Without a known screen or content height, an earlier fixed height is lifted again.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    fitContent();
    // Scrolling is off while the content fits.
    verticalScrollBar()->setEnabled(!metrics_.contentFits());
    emit metricsChanged();
}

void AdaptiveScrollView::fitContent() {
    QWidget* content = widget();
    if (!content) return;
    const int wanted = metrics_.contentHeight ? int(std::ceil(*metrics_.contentHeight)) : content->sizeHint().height();
    // Content shorter than the viewport is stretched to fill it: 300 in a viewport of 400 becomes
    // 400.
    const QSize size(viewport()->width(), std::max(wanted, viewport()->height()));
    if (content->size() != size) content->resize(size);
}

void AdaptiveScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitContent();
}

bool AdaptiveScrollView::eventFilter(QObject* watched, QEvent* event) {
    const bool measured = watched == widget() || watched == viewport() || (window_ && watched == window_.data());
    if (measured && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) measureLater();
    return QScrollArea::eventFilter(watched, event);
}

void AdaptiveScrollView::measureLater() {
    if (measurePending_) return;
    // Measured once the content has taken its new constraints, on the next turn.
    measurePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before measuring, so that a layout request raised by refreshContent() can
            // queue another turn.
            measurePending_ = false;
            refreshContent();
        },
        Qt::QueuedConnection);
}

}  // namespace kn::ui

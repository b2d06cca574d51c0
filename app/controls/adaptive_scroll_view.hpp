#pragma once
// A vertical scroll view exactly as tall as its content until the content would take more than
// 90 % of the visible height of its window's screen; from there on it keeps that height and
// scrolls. The screen is read when the view is shown and when its window or the window's screen
// changes. The view also leaves its window room to fit on the screen's visible height: it takes no
// more than that height less what the rest of the window needs (a popover's header and margins). Linux reports no safe-area insets; insets that a caller reports count against the
// height, taken over only when the top or bottom one moves by more than 20 px.
//
// The content cannot be drawn outside a scroll area here, so extendIntoPopoverArrow is accepted
// and ignored: the content is neither padded nor let out beyond the view's sides.
#include <QMarginsF>
#include <QPointer>
#include <QScrollArea>

#include <optional>

namespace kn::ui {

// The sizes the view works out, without widgets.
struct AdaptiveScrollMetrics {
    static constexpr double maxPercentageOfScreenSpace = 0.9;
    static constexpr double safeAreaInsetDeadband = 20;

    std::optional<double> screenHeight;
    std::optional<double> contentHeight;
    QMarginsF safeAreaInsets;
    // The height the view's window leaves it on the screen's visible height, when known.
    std::optional<double> roomHeight;

    // floor(screen height × 0.9 − top inset − bottom inset), when the screen is known, and no more
    // than the room.
    std::optional<double> maxHeight() const;
    // The smaller of the maximum and the content height, when both are known.
    std::optional<double> frameHeight() const;
    // Whether both are known and the maximum exceeds the content height.
    bool contentFits() const;
    // The insets to keep when new ones are reported: the new ones (all four edges) when the top
    // or the bottom one differs from the stored one by more than the deadband, else the stored.
    static QMarginsF applyDeadband(const QMarginsF& stored, const QMarginsF& reported);
};

class AdaptiveScrollView : public QScrollArea {
    Q_OBJECT
public:
    AdaptiveScrollView(bool extendIntoPopoverArrow, bool supportsNonClippingScrollView, QWidget* content,
                       QWidget* parent = nullptr);

    const AdaptiveScrollMetrics& metrics() const { return metrics_; }
    bool extendsIntoPopoverArrow() const { return extendIntoPopoverArrow_; }
    // Insets reported by the surroundings (none on Linux), filtered by the deadband.
    void reportSafeAreaInsets(const QMarginsF& insets);
    // Reads the screen of the window (the primary screen without one) again.
    void refreshScreen();
    // Measures the content again.
    void refreshContent();

signals:
    void metricsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyHeight();
    void watchWindow(QWidget* window);
    void measureLater();
    // Gives the content the viewport's width and its own height (at least the viewport's).
    void fitContent();
    // The visible height of the window's screen less what the window needs besides the view.
    std::optional<double> room() const;

    bool extendIntoPopoverArrow_;
    bool supportsNonClippingScrollView_;
    AdaptiveScrollMetrics metrics_;
    QPointer<QWidget> window_;
    QMetaObject::Connection screenConnection_;
    bool measurePending_ = false;
};

}  // namespace kn::ui

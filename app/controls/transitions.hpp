#pragma once
// Widgets that come and go with a transition, and containers whose height follows their content.
//
// A Transition names the state a widget enters from and leaves to: faded (opacity), scaled about
// an anchor, moved by an offset. setVisibleAnimated() shows or hides a widget at once as far as
// layout, focus and accessibility go; only the drawing eases: an entering widget is drawn through a
// TransitionEffect from the transition's state to itself, a leaving one leaves a picture of itself
// behind (no input, no focus) that is drawn from itself to the transition's state and then goes.
// easeHeight() lets a container's height follow from what it was to what its layout now asks
// for, clipping its content meanwhile. Both run through EasedValue, so they are immediate when
// animations are off (tests, the offscreen platform) and driven by Qt's animation clock otherwise.
#include <QGraphicsEffect>
#include <QPointF>

#include "app/runtime/animations.hpp"

namespace kn::ui {

struct Transition {
    // The state away from the widget's own: its opacity, its scale about the anchor and its offset.
    double opacity = 0;
    double scale = 1;
    Qt::Alignment anchor = Qt::AlignCenter;
    QPointF offset;

    // A plain fade.
    static Transition fade() { return {}; }
    // A fade while scaling from (and to) the scale, about the anchor.
    static Transition fadeScale(double scale, Qt::Alignment anchor = Qt::AlignCenter) { return {0, scale, anchor, {}}; }
    // A fade while moving from (and to) the offset.
    static Transition fadeMove(QPointF offset) { return {0, 1, Qt::AlignCenter, offset}; }
};

// Draws its widget on the way between the transition's state (presence 0) and its own (1).
class TransitionEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit TransitionEffect(Transition transition, double presence, QObject* parent = nullptr);

    const Transition& transition() const { return transition_; }
    double presence() const { return presence_; }
    void setPresence(double presence);
    // What is drawn at the presence: opacity, scale and offset.
    double opacity() const;
    double scale() const;
    QPointF offset() const;

    // Room for the widget's whole way.
    QRectF boundingRectFor(const QRectF& rect) const override;

signals:
    void presenceChanged(double presence);

protected:
    void draw(QPainter* painter) override;

private:
    Transition transition_;
    double presence_;
};

// Shows or hides the widget. When that changes while animations are on and the widget's window is
// shown, the widget enters or leaves with the transition over the time (see above); otherwise, and
// when it does not change, it is just shown or hidden. A change before the last has ended takes
// over from where the drawing is.
void setVisibleAnimated(QWidget* widget, bool visible, const Transition& transition, int milliseconds);

// Whether the widget is still being drawn on its way in; and the picture that stands for it while
// it leaves (none once it has gone).
bool isEntering(const QWidget* widget);
QWidget* leavingPicture(const QWidget* widget);

// Eases the widget's height from `from` to the height its layout now asks for (to 0 and then
// hidden when `hideAtEnd`), over the time, holding it at each step; at the end the widget's own
// limits come back. Immediate (nothing held) while animations are off or the window is not shown.
void easeHeight(QWidget* widget, int from, int milliseconds, bool hideAtEnd = false);
// Whether the widget's height is being eased now; and toward hiding it.
bool isEasingHeight(const QWidget* widget);
bool isEasingHeightToHidden(const QWidget* widget);

}  // namespace kn::ui

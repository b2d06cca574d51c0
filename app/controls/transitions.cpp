/*
 * Switches a widget's visibility at once and then eases what is drawn, or eases a container's real
 * height. For visibility, a TransitionState child of the widget runs an EasedValue whose steps set
 * the presence of a TransitionEffect, either on the entering widget or on the picture that
 * replaces a leaving one. A reversal reads the current presence before it ends the running side,
 * so the new way starts there. For heights, a HeightState child keeps the widget's limits, fixes
 * the height at each step and removes itself on arrival.
 */
#include "app/controls/transitions.hpp"

#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "app/runtime/animations.hpp"

namespace kn::ui {

// --- TransitionEffect

TransitionEffect::TransitionEffect(Transition transition, double presence, QObject* parent)
    : QGraphicsEffect(parent), transition_(transition), presence_(std::clamp(presence, 0.0, 1.0)) {}

void TransitionEffect::setPresence(double presence) {
    presence = std::clamp(presence, 0.0, 1.0);
    // Compared after clamping, so a value past either end causes no repaint and no signal once the
    // end is reached.
    if (presence == presence_) return;
    presence_ = presence;
    update();
    emit presenceChanged(presence_);
}

double TransitionEffect::opacity() const { return transition_.opacity + (1 - transition_.opacity) * presence_; }

// A linear mix, as for the opacity: a scale of 0.8 at presence 0.5 gives 0.8 + 0.2 × 0.5 = 0.9.
double TransitionEffect::scale() const { return transition_.scale + (1 - transition_.scale) * presence_; }

QPointF TransitionEffect::offset() const { return transition_.offset * (1 - presence_); }

// Independent of the presence, so setPresence() gets by with update() and need not announce new
// bounds.
QRectF TransitionEffect::boundingRectFor(const QRectF& rect) const {
    // Room for the whole way; a scale below 1 stays inside.
    QRectF bounds = rect.united(rect.translated(transition_.offset));
    if (transition_.scale > 1) {
        // The full growth is added on every side because the anchor may be an edge: at scale 1.2
        // about the left edge, a width of 100 gains all its 20 on the right.
        const double grow = transition_.scale - 1;
        bounds.adjust(-rect.width() * grow, -rect.height() * grow, rect.width() * grow, rect.height() * grow);
    }
    return bounds;
}

namespace {

// An axis without an edge flag keeps its centre, so AlignCenter gives the middle and AlignTop
// alone the middle of the top edge.
QPointF transitionAnchorPoint(const QRectF& rect, Qt::Alignment anchor) {
    double x = rect.center().x();
    double y = rect.center().y();
    if (anchor & Qt::AlignLeft) x = rect.left();
    if (anchor & Qt::AlignRight) x = rect.right();
    if (anchor & Qt::AlignTop) y = rect.top();
    if (anchor & Qt::AlignBottom) y = rect.bottom();
    return {x, y};
}

}  // namespace

void TransitionEffect::draw(QPainter* painter) {
    // A widget that has fully arrived is painted directly, without the detour through a pixmap.
    if (presence_ >= 1) {
        drawSource(painter);
        return;
    }
    if (opacity() <= 0) return;
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) return;
    const QPointF anchor = transitionAnchorPoint(sourceBoundingRect(Qt::LogicalCoordinates), transition_.anchor);
    const double s = scale();
    painter->save();
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * opacity());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter applies these to the pixmap in reverse: the anchor moves to the origin, the
    // scale acts there, the anchor moves back, and the offset comes last and so is not scaled
    // itself.
    painter->translate(offset());
    painter->translate(anchor);
    painter->scale(s, s);
    painter->translate(-anchor);
    painter->drawPixmap(origin, pixmap);
    painter->restore();
}

// --- Entering and leaving

namespace {

// An eased value has easedValueArrived within this of its target (the last step computes it in floating point).
constexpr double easedValueArrived = 1e-9;

bool transitionsAnimate(const QWidget* widget) { return Animations::enabled() && widget->window()->isVisible(); }

// The picture a leaving widget leaves behind: it takes no input and no focus.
class LeavingPicture : public QWidget {
public:
    LeavingPicture(QPixmap pixmap, QWidget* parent) : QWidget(parent), pixmap_(std::move(pixmap)) {
        setObjectName(QStringLiteral("leavingPicture"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
};

// What a widget's transitions keep between two changes; a child of the widget.
class TransitionState : public QObject {
public:
    explicit TransitionState(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(QStringLiteral("transitionState"));
    }

    // The class has no Q_OBJECT macro, so the object name is what tells the state from the
    // widget's other children; no other direct child may use it. With `make` false a missing state
    // gives null and nothing is created.
    static TransitionState* of(const QWidget* widget, bool make) {
        auto* state = widget->findChild<TransitionState*>(QStringLiteral("transitionState"), Qt::FindDirectChildrenOnly);
        if (!state && make) state = new TransitionState(const_cast<QWidget*>(widget));
        return state;
    }

    // The widget owns the effect once it is installed, and the widget's parent owns the picture.
    // Both are guarded pointers, so they turn null if the owner deletes the object first.
    QPointer<TransitionEffect> entering;
    QPointer<QWidget> picture;

    // Where the drawing is now: 1 for the widget as it is, less while it enters or leaves.
    double presence() const {
        // At most one of the two is set, since setVisibleAnimated() ends one side before it starts
        // the other. With neither, the presence is simply 1 for shown and 0 for hidden.
        if (picture) {
            if (auto* effect = qobject_cast<TransitionEffect*>(picture->graphicsEffect())) return effect->presence();
        }
        if (entering) return entering->presence();
        return widget_->isVisibleTo(widget_->parentWidget()) ? 1 : 0;
    }

    void endEntering() {
        // Setting a null effect deletes the installed one, so this is done only while that is
        // still ours; an effect put there by other code stays.
        if (entering && widget_->graphicsEffect() == entering) widget_->setGraphicsEffect(nullptr);
        entering = nullptr;
    }

    void endLeaving() {
        if (!picture) return;
        picture->hide();
        picture->deleteLater();
        picture = nullptr;
    }

    // A new way from the presence to the target, replacing the one still running.
    void ease(double from, double to, int milliseconds) {
        delete presence_;
        presence_ = new EasedValue(from, milliseconds, [this](double value) { step(value); }, this);
        // Stored before animateTo(), because step() compares with the target and may run during
        // that call.
        target_ = to;
        presence_->animateTo(to);
    }

private:
    void step(double value) {
        if (picture) {
            if (auto* effect = qobject_cast<TransitionEffect*>(picture->graphicsEffect())) effect->setPresence(value);
        }
        if (entering) entering->setPresence(value);
        if (std::abs(value - target_) > easedValueArrived) return;
        // Arrived: the widget is drawn as itself, or its picture goes.
        if (target_ >= 1) {
            endEntering();
        } else {
            endLeaving();
        }
    }

    QWidget* widget_;
    EasedValue* presence_ = nullptr;
    double target_ = 1;
};

QPixmap leavingPictureOf(QWidget* widget) {
    const double ratio = widget->devicePixelRatioF();
    // Rounded up so that a fractional ratio cuts nothing off: a width of 101 at 1.5 needs 151.5
    // and gets 152 pixels.
    QPixmap pixmap(QSize(int(std::ceil(widget->width() * ratio)), int(std::ceil(widget->height() * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and what the widget leaves unpainted must stay
    // see-through.
    pixmap.fill(Qt::transparent);
    // The widget and its children without the window's background behind them.
    widget->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    return pixmap;
}

}  // namespace

bool isEntering(const QWidget* widget) {
    const TransitionState* state = TransitionState::of(widget, false);
    return state && state->entering;
}

QWidget* leavingPicture(const QWidget* widget) {
    const TransitionState* state = TransitionState::of(widget, false);
    return state ? state->picture.data() : nullptr;
}

void setVisibleAnimated(QWidget* widget, bool visible, const Transition& transition, int milliseconds) {
    if (!widget) return;
    TransitionState* state = TransitionState::of(widget, false);
    const bool shown = widget->isVisibleTo(widget->parentWidget());
    const bool moving = state && (state->entering || state->picture);
    // A graphics effect of the widget's own is not replaced.
    const bool ownEffect = widget->graphicsEffect() && (!state || widget->graphicsEffect() != state->entering);
    // A running motion prevents this exit: the widget may have been shown or hidden directly while
    // its picture is still on the way.
    if (shown == visible && !moving) return;
    // Already on its way there.
    if (state && (visible ? bool(state->entering) : bool(state->picture))) return;
    if (!transitionsAnimate(widget) || ownEffect || !widget->parentWidget() || milliseconds <= 0) {
        // Ends both sides first, so that no half-faded effect and no picture outlives the plain
        // change.
        if (state) {
            state->endEntering();
            state->endLeaving();
        }
        widget->setVisible(visible);
        return;
    }
    if (!state) state = TransitionState::of(widget, true);
    // Must be read before endLeaving() or endEntering(), which clear what it is read from. A
    // widget shown again while its picture is at 0.3 enters from 0.3, not from 0.
    const double presence = state->presence();
    if (visible) {
        state->endLeaving();
        if (!state->entering) {
            state->entering = new TransitionEffect(transition, presence);
            // Installed before the widget is shown, so that its first painting already has the
            // starting presence.
            widget->setGraphicsEffect(state->entering);
        }
        widget->setVisible(true);
        state->ease(presence, 1, milliseconds);
        return;
    }
    // The effect goes before the picture is taken. Otherwise the half-entered look would be part
    // of the pixmap and the picture's own effect would apply it a second time.
    state->endEntering();
    // An empty or already hidden widget has nothing to take a picture of.
    if (widget->size().isEmpty() || !shown) {
        widget->setVisible(false);
        return;
    }
    auto* picture = new LeavingPicture(leavingPictureOf(widget), widget->parentWidget());
    picture->setGeometry(widget->geometry());
    picture->setGraphicsEffect(new TransitionEffect(transition, presence, picture));
    picture->show();
    picture->raise();
    // Stored before ease(), whose steps reach the picture through the state.
    state->picture = picture;
    // Layout, focus and accessibility go on without the widget at once.
    widget->setVisible(false);
    state->ease(presence, 0, milliseconds);
}

// --- Heights

namespace {

// The height the widget's layout asks for at its width, within the limits.
int naturalHeight(QWidget* widget, int minimum, int maximum) {
    int height = widget->sizeHint().height();
    if (QLayout* layout = widget->layout()) {
        // Drops cached sizes, so content changed just before counts.
        layout->invalidate();
        // Wrapped text makes the height depend on the width, which a plain size hint does not
        // reflect.
        height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(widget->width()) : layout->totalSizeHint().height();
    }
    return std::clamp(height, minimum, maximum);
}

// Exists for as long as a height is being eased, which is what isEasingHeight() tests.
class HeightState : public QObject {
public:
    HeightState(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(QStringLiteral("heightState"));
        // Taken before the first setFixedHeight(), which overwrites both limits.
        minimum_ = widget->minimumHeight();
        maximum_ = widget->maximumHeight();
    }

    static HeightState* of(const QWidget* widget) {
        return widget->findChild<HeightState*>(QStringLiteral("heightState"), Qt::FindDirectChildrenOnly);
    }

    int minimum() const { return minimum_; }
    bool hidesAtEnd() const { return hideAtEnd_; }
    int maximum() const { return maximum_; }

    void ease(int from, int to, int milliseconds, bool hideAtEnd) {
        delete height_;
        hideAtEnd_ = hideAtEnd;
        target_ = to;
        widget_->setFixedHeight(from);
        height_ = new EasedValue(from, milliseconds, [this](double value) { step(value); }, this);
        height_->animateTo(to);
    }

private:
    void step(double value) {
        if (std::abs(value - target_) > easedValueArrived) {
            widget_->setFixedHeight(int(std::lround(value)));
            return;
        }
        // Arrived: the widget's own limits come back and the state goes.
        widget_->setMinimumHeight(minimum_);
        widget_->setMaximumHeight(maximum_);
        if (hideAtEnd_) widget_->hide();
        // Deletion waits because this runs in a callback of the EasedValue that the state owns.
        // The name is cleared so that of() no longer finds the finished state: a new easing
        // started before the deletion gets a fresh one with the restored limits.
        deleteLater();
        setObjectName(QString());
    }

    QWidget* widget_;
    int minimum_;
    int maximum_;
    EasedValue* height_ = nullptr;
    double target_ = 0;
    bool hideAtEnd_ = false;
};

}  // namespace

bool isEasingHeight(const QWidget* widget) { return HeightState::of(widget) != nullptr; }

bool isEasingHeightToHidden(const QWidget* widget) {
    const HeightState* state = HeightState::of(widget);
    return state && state->hidesAtEnd();
}

void easeHeight(QWidget* widget, int from, int milliseconds, bool hideAtEnd) {
    if (!widget) return;
    HeightState* state = HeightState::of(widget);
    if (!transitionsAnimate(widget) || milliseconds <= 0) {
        if (state) state->ease(widget->height(), widget->height(), 0, false);  // gives the limits back
        if (hideAtEnd) widget->hide();
        return;
    }
    // During an easing the widget's own minimum and maximum both equal the current step, so the
    // limits come from the state. With limits of 0 to 500 and a step at 120, the widget's own
    // would clamp any new target to 120.
    const int to = hideAtEnd ? 0
                             : naturalHeight(widget, state ? state->minimum() : widget->minimumHeight(),
                                             state ? state->maximum() : widget->maximumHeight());
    // With nothing to ease, the limits are left alone or given back; a request to hide goes on
    // even from 0 to 0, since the widget must still be hidden.
    if (from == to && !hideAtEnd) {
        if (state) state->ease(from, to, 0, false);
        return;
    }
    if (!state) state = new HeightState(widget);
    widget->show();
    state->ease(from, to, milliseconds, hideAtEnd);
}

}  // namespace kn::ui

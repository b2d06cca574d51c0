/*
 * Turns pointer movement near an item into two animated values: progress_, which shifts and fades
 * the item through a graphics effect, and buttonShown_, which fades and slides the button. An
 * event filter on the native window supplies pointer positions, because the hover area and the
 * button reach outside the item, where the item itself gets no mouse events. pointerAt() tests the
 * position and setHovered() starts the animations when the combined hover state flips. refresh()
 * applies environment changes, and a lost remove action puts everything back to rest. A second
 * filter, on the item, keeps the button's place and parent up to date.
 */
#include "app/controls/remove_button_overlay.hpp"

#include <QEnterEvent>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "app/controls/button_styles.hpp"
#include "app/controls/springs.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"

namespace kn::ui {

namespace {

// Draws the item moved towards its trailing side and its leading part faded, by the progress.
class RemoveFadeEffect : public QGraphicsEffect {
public:
    RemoveFadeEffect(Qt::LayoutDirection direction, QObject* parent) : QGraphicsEffect(parent), direction_(direction) {}

    void setProgress(double progress) {
        if (progress_ == progress) return;
        progress_ = progress;
        update();
    }

    // The full shift is reserved whatever the progress is, so the bounds stay the same through the
    // animation: an item 100 wide has bounds 104 wide.
    QRectF boundingRectFor(const QRectF& rect) const override {
        const double shift = RemoveButtonOverlay::contentShift;
        return direction_ == Qt::LeftToRight ? rect.adjusted(0, 0, shift, 0) : rect.adjusted(-shift, 0, 0, 0);
    }

protected:
    // The item is copied into an image, its alpha is multiplied by a mask there, and the result is
    // drawn shifted. Working in a separate image keeps the mask from touching what is already
    // painted behind the item.
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) return;
        const bool leftToRight = direction_ == Qt::LeftToRight;
        const double shift = RemoveButtonOverlay::contentShift * progress_ * (leftToRight ? 1 : -1);
        const QRectF item = sourceBoundingRect(Qt::LogicalCoordinates);

        QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(source.devicePixelRatio());
        // A new QImage has undefined contents, so it must be cleared before the item is drawn over
        // it.
        image.fill(Qt::transparent);
        QPainter masked(&image);
        masked.drawPixmap(0, 0, source);
        // The mask lies in the item's unmoved frame: in the image it is moved back by the shift.
        masked.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The image is later drawn at offset + shift, and this translation takes off the same
        // amount. The mask's coordinates are therefore the item's own, and the fade stays in place
        // while the content moves beneath it.
        masked.translate(-offset.x() - shift, -offset.y());
        const double slide = 23 * (1 - progress_);  // the mask slides away as the button goes
        // Left to right, with the item's left at 0: at progress 1 the edge is 0, the faint part
        // ends at 14 and the fade at 24. At progress 0 the edge is -23, so the fade ends at 1 and
        // nearly the whole item is opaque. Right to left mirrors this from the right side.
        const double edge = leftToRight ? item.left() - slide : item.right() + slide;
        const double direction = leftToRight ? 1 : -1;
        const double faintEnd = edge + direction * 14;
        const double fadeEnd = faintEnd + direction * 10;
        const QColor faint(0, 0, 0, 26);
        masked.setPen(Qt::NoPen);
        // The ends may come in either order, since right to left the mask runs towards smaller x;
        // a rectangle of negative width is avoided this way.
        auto span = [&](double from, double to) {
            return QRectF(std::min(from, to), item.top() - 1, std::fabs(to - from), item.height() + 2);
        };
        const double farEdge = leftToRight ? std::min(edge, item.left() - 30.0) : std::max(edge, item.right() + 30.0);
        masked.fillRect(span(farEdge, faintEnd), faint);
        QLinearGradient gradient(faintEnd, 0, fadeEnd, 0);
        gradient.setColorAt(0, faint);
        gradient.setColorAt(1, Qt::black);
        masked.fillRect(span(faintEnd, fadeEnd), gradient);
        const double beyond = leftToRight ? item.right() + 30 : item.left() - 30;
        masked.fillRect(span(fadeEnd, beyond), Qt::black);
        masked.end();
        painter->drawImage(QPointF(offset) + QPointF(shift, 0), image);
    }

private:
    Qt::LayoutDirection direction_;
    double progress_ = 0;
};

// The item carries its overlay under this property: the constructor writes it and of() reads it,
// which is how install() recognises an item that already has one.
const char* const overlayProperty = "knRemoveButtonOverlay";

// The button's label: an xmark on a light disc with a soft shadow, 17 points across in a 23-point frame.
void paintRemoveLabel(QPainter& painter, const QRectF& frame, const StyledButton& button) {
    const QRectF disc = frame.adjusted(3, 3, -3, -3);
    const QPointF centre = disc.center();
    const double radius = disc.width() / 2;
    // Shadow: black at 0.25, blurred by 8, 2 to the right and 3 down.
    QRadialGradient shadow(centre + QPointF(2, 3), radius + 4);
    shadow.setColorAt(0, QColor(0, 0, 0, 64));
    // With the disc's radius of 8.5 the shadow reaches 12.5, and this stop lies at 4.5 ÷ 12.5 =
    // 0.36. From there the shadow runs out to nothing at its rim.
    shadow.setColorAt((radius - 4) / (radius + 4), QColor(0, 0, 0, 48));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(centre + QPointF(2, 3), radius + 4, radius + 4);
    // The window colour goes on first to cover the shadow under the disc; the translucent white on
    // top then lightens it.
    painter.setBrush(button.palette().color(QPalette::Window));
    painter.drawEllipse(disc);
    painter.setBrush(QColor(255, 255, 255, 77));
    painter.drawEllipse(disc);
    // The xmark, bold at 8 points.
    const double arm = 2.9;
    painter.setPen(QPen(button.palette().color(button.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText),
                        1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}

}  // namespace

// Repeated calls return the same overlay, so the filters and environment watchers are not
// installed twice. The item owns the new overlay as its QObject parent.
RemoveButtonOverlay* RemoveButtonOverlay::install(QWidget* item) {
    if (!item) return nullptr;
    if (RemoveButtonOverlay* existing = of(item)) return existing;
    return new RemoveButtonOverlay(item);
}

RemoveButtonOverlay* RemoveButtonOverlay::of(const QWidget* item) {
    if (!item) return nullptr;
    // Without the property the variant yields a null pointer, and the cast passes null on.
    return qobject_cast<RemoveButtonOverlay*>(item->property(overlayProperty).value<QObject*>());
}

// Left to right, an item at 0, 0 of 100 × 20 gives x from -15 to 105 and y from -5 to 25. Right to
// left, x runs from -5 to 115.
QRectF RemoveButtonOverlay::hoverArea(const QRectF& item, Qt::LayoutDirection direction) {
    const double leading = leadingHoverOutset;
    return direction == Qt::LeftToRight ? item.adjusted(-leading, -hoverOutset, hoverOutset, hoverOutset)
                                        : item.adjusted(-hoverOutset, -hoverOutset, leading, hoverOutset);
}

// Both animations must exist before refresh() runs, because it stops them when there is no remove
// action.
RemoveButtonOverlay::RemoveButtonOverlay(QWidget* item) : QObject(item), item_(item) {
    item->setProperty(overlayProperty, QVariant::fromValue<QObject*>(this));
    progressAnimation_ = new QVariantAnimation(this);
    connect(progressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        setProgress(value.toDouble());
    });
    buttonAnimation_ = new QVariantAnimation(this);
    buttonAnimation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(buttonAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        buttonShown_ = value.toDouble();
        placeButton();
    });
    connect(buttonAnimation_, &QVariantAnimation::finished, this, [this] {
        // finished also comes at the end of fading in, so the button is hidden only when it has
        // really reached 0. Stopping an animation early does not emit the signal.
        if (button_ && buttonShown_ <= 0) button_->hide();
    });
    item->installEventFilter(this);
    Environment::onChange(item, keys::removeAction, this, [this](const std::optional<RemoveAction>&) { refresh(); });
    Environment::onChange(item, keys::inheritedTooltip, this, [this](const std::optional<QString>&) { refresh(); });
    refresh();
    // The native window may not exist yet; the item's Show event tries again.
    watchWindow();
}

RemoveButtonOverlay::~RemoveButtonOverlay() {
    // The action may be removing the item from inside the button's click.
    if (button_) {
        button_->hide();
        button_->deleteLater();
    }
}

void RemoveButtonOverlay::refresh() {
    item_->setToolTip(Environment::get(item_, keys::inheritedTooltip).value_or(QString()));
    action_ = Environment::get(item_, keys::removeAction);
    if (!action_) {
        if (button_) {
            button_->hide();
            // Deletion is deferred because the action can change the environment, and so lead
            // here, while the button is still handling its click.
            button_->deleteLater();
        }
        // The flags are cleared directly because setHovered() does nothing beyond setting them
        // once action_ is empty. The animations must stop before the values are reset, or a later
        // tick would bring the old ones back. setProgress(0) also takes the effect off the item.
        contentHovered_ = buttonHovered_ = false;
        progressAnimation_->stop();
        buttonAnimation_->stop();
        buttonShown_ = 0;
        setProgress(0);
        return;
    }
    // The button lives beside the item, so that it can reach past the item's leading edge. It is
    // made on the first hover: most items never show it.
    if (!button_) return;
    QWidget* host = item_->parentWidget() ? item_->parentWidget() : item_;
    if (button_->parentWidget() != host) {
        button_->setParent(host);
        // setParent() hides a widget, so a button moved to a new host during a hover has to be
        // shown again.
        button_->setVisible(isHovered());
    }
    button_->setObjectName(item_->objectName() + QStringLiteral("RemoveButton"));
    button_->setToolTip(action_->tooltip);
    placeButton();
}

StyledButton* RemoveButtonOverlay::removeButton() const {
    // Creating the button on demand is the one change made from this const getter, hence the cast.
    if (!button_ && action_) const_cast<RemoveButtonOverlay*>(this)->makeButton();
    return button_.data();
}

// Callers check action_ first. The call of refresh() at the end supplies name, tool tip and
// position; it does not come back here, because button_ is already set.
void RemoveButtonOverlay::makeButton() {
    QWidget* host = item_->parentWidget() ? item_->parentWidget() : item_;
    button_ = new StyledButton(std::make_shared<PlainBouncyButtonStyle>(), host);
    button_->setText(tr("Remove"));
    button_->setAccessibleName(tr("Remove"));
    button_->setLabelPainter(QSizeF(buttonSide, buttonSide), paintRemoveLabel);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setGraphicsEffect(new QGraphicsOpacityEffect(button_));
    // An explicit hide makes the button stay hidden when its host is shown later; a child that was
    // not hidden by a call would appear along with it.
    button_->hide();
    connect(button_.data(), &QAbstractButton::clicked, this, &RemoveButtonOverlay::runAction);
    refresh();
}

void RemoveButtonOverlay::runAction() {
    if (!action_ || !action_->action) return;
    // A copy: the action may change the environment (or remove the item).
    const std::function<void()> action = action_->action;
    // This must stay the last statement: the action may have deleted the item and this overlay
    // with it, so no member may be used after it returns.
    action();
}

// Moves the filter when the item ends up in another native window. Before the top-level widget has
// a native window the handle is null and nothing is watched. window_ becomes null by itself if the
// window is destroyed.
void RemoveButtonOverlay::watchWindow() {
    QWindow* window = item_->window() ? item_->window()->windowHandle() : nullptr;
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window) window->installEventFilter(this);
}

// Returns false for both watched objects, so the overlay only observes and the events go on to
// their receivers.
bool RemoveButtonOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == item_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
            watchWindow();
            // A new parent means a new host for the button, which refresh() moves over.
            if (event->type() == QEvent::ParentChange) refresh();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The button is not inside the item, so it does not move along with it and must be
            // placed again.
            placeButton();
            break;
        case QEvent::Hide:
            setHovered(false, false);
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::MouseMove:
        // Presses and releases carry a position as well and are tested like moves, which brings
        // the hover state up to date on a click.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            pointerAt(static_cast<QMouseEvent*>(event)->position());
            break;
        case QEvent::Enter:
            pointerAt(static_cast<QEnterEvent*>(event)->position());
            break;
        case QEvent::Leave:
            pointerAt(std::nullopt);
            break;
        default:
            break;
        }
    }
    return false;
}

void RemoveButtonOverlay::pointerAt(std::optional<QPointF> windowPosition) {
    if (!action_ || !windowPosition || !item_->isVisible()) {
        setHovered(false, false);
        return;
    }
    QWidget* top = item_->window();
    const QPointF inItem = item_->mapFrom(top, *windowPosition);
    const bool content = hoverArea(QRectF(item_->rect()), item_->layoutDirection()).contains(inItem);
    bool button = false;
    // The button needs its own test because it can stick out of the hover area: for an item 10
    // high it spans y from -7 to 16, the area only -5 to 15. A button that is not visible is left
    // out, so it cannot start a hover.
    if (button_ && button_->isVisible()) {
        button = QRectF(button_->rect()).contains(button_->mapFrom(top, *windowPosition));
    }
    setHovered(content, button);
}

void RemoveButtonOverlay::setHovered(bool content, bool button) {
    const bool was = isHovered();
    contentHovered_ = content;
    buttonHovered_ = button;
    const bool hovered = isHovered();
    // Only a change of the combined state goes on. Passing from the item onto the button swaps the
    // two flags but leaves isHovered() true, so the animations are not restarted.
    if (hovered == was || !action_) return;
    const double target = hovered ? 1 : 0;
    progressAnimation_->stop();
    if (Animations::enabled()) {
        const ButtonAnimation spring = springAnimation(0.5, 1.2, 1.0);
        // Starting from the current progress_ avoids a jump when the pointer leaves midway: at 0.4
        // the item goes back from 0.4, not from 1.
        progressAnimation_->setStartValue(progress_);
        progressAnimation_->setEndValue(target);
        progressAnimation_->setDuration(spring.milliseconds);
        progressAnimation_->setEasingCurve(spring.curve);
        progressAnimation_->start();
    } else {
        setProgress(target);
    }
    showButton(hovered);
}

// The effect exists only while the progress is above 0, so an item at rest is painted directly.
// Its direction is fixed when it is made; a changed layout direction shows with the next effect.
void RemoveButtonOverlay::setProgress(double progress) {
    progress_ = progress;
    if (progress_ > 0) {
        // The static cast holds because effect_ is assigned only a few lines below, with a
        // RemoveFadeEffect. The QPointer turns null when the item deletes the effect, and a new
        // one is then made.
        auto* fade = static_cast<RemoveFadeEffect*>(effect_.data());
        if (!fade) {
            fade = new RemoveFadeEffect(item_->layoutDirection(), item_);
            effect_ = fade;
            item_->setGraphicsEffect(fade);
        }
        fade->setProgress(progress_);
    } else if (effect_) {
        item_->setGraphicsEffect(nullptr);  // deletes the effect
    }
}

void RemoveButtonOverlay::showButton(bool shown) {
    if (!button_) {
        // Hiding must not create a button just to hide it.
        if (!shown || !action_) return;
        makeButton();
    }
    buttonAnimation_->stop();
    const double target = shown ? 1 : 0;
    if (shown) {
        button_->show();
        // The button overlaps the item, its sibling, and has to lie above it to be seen and
        // clicked.
        button_->raise();
    }
    if (Animations::enabled()) {
        // The platform's default animation (0.35 s) at 1.5 times its speed.
        buttonAnimation_->setStartValue(buttonShown_);
        buttonAnimation_->setEndValue(target);
        buttonAnimation_->setDuration(233);
        buttonAnimation_->start();
    } else {
        buttonShown_ = target;
        // Without animations no finished signal will come, so the button is hidden here.
        if (!shown) button_->hide();
    }
    placeButton();
}

// For an item at 20, 40 of 200 × 30, left to right and fully shown, x is 20 - 5 = 15 and y is 40 +
// floor(3.5) = 43; at buttonShown_ 0 x is 17. Right to left, x is 20 + 200 + 5 - 23 = 202, or 200
// at the start.
void RemoveButtonOverlay::placeButton() {
    if (!button_) return;
    const QRect item = item_->geometry();
    // An item without a parent hosts the button itself, and positions then count from the item's
    // own corner instead of its place in the parent.
    const QPoint origin = button_->parentWidget() == item_ ? QPoint(0, 0) : item.topLeft();
    const double moveIn = 2 * (1 - buttonShown_);  // the button comes from 2 points to the trailing side
    const bool leftToRight = item_->layoutDirection() == Qt::LeftToRight;
    const double x = leftToRight ? origin.x() - buttonOverhang + moveIn : origin.x() + item.width() + buttonOverhang - buttonSide - moveIn;
    const double y = origin.y() + std::floor((item.height() - buttonSide) / 2);
    button_->setGeometry(int(std::lround(x)), int(y), int(buttonSide), int(buttonSide));
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(button_->graphicsEffect())) fade->setOpacity(buttonShown_);
}

}  // namespace kn::ui

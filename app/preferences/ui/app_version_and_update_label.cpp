/*
 * Shows the application's version and, while the updater has an update, a springing button that
 * starts it. Label and notice each listen to the updater: the label decides whether a notice
 * exists, and the notice keeps its own text, colours and enabled state current. The notice is a
 * child of the label's parent where there is one, so the label must place, show, hide and delete
 * it by hand. An empty slot in the label's layout can grow to make room for it. Each time the
 * label is shown it also asks the updater for fresh information.
 */
#include "app/preferences/ui/app_version_and_update_label.hpp"

#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/controls/colors.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/notice.hpp"
#include "app/controls/pop_effect.hpp"
#include "app/controls/springs.hpp"
#include "app/foundation/alert.hpp"
#include "app/preferences/analytics.hpp"
#include "app/preferences/app_updater.hpp"
#include "app/preferences/ui/network.hpp"
#include "app/preferences/ui/update_interface.hpp"
#include "app/runtime/animations.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/font_style.hpp"

namespace kn::ui {

namespace {

namespace noticeMeasures = update_notice_metrics;

QString updateNoticeText(bool critical) {
    return critical ? QStringLiteral("Critical Update Available!") : QStringLiteral("Update Available!");
}

// Both sizeHint() and paintEvent() take their padding from here, which keeps the drawn row inside
// the size that was asked for.
NoticeMetrics updateNoticeBoxMetrics() {
    return NoticeMetrics::make(ControlSize::large, QSizeF(noticeMeasures::horizontalPadding, noticeMeasures::verticalPadding),
                               std::nullopt, false);
}

const PopSpring& noticeSpring() {
    static const PopSpring spring{noticeMeasures::springResponse, noticeMeasures::springDampingFraction};
    return spring;
}

// The notice's coming and going: drawn scaled about its centre and faded by the spring's progress.
class NoticeTransitionEffect : public QGraphicsEffect {
public:
    explicit NoticeTransitionEffect(QObject* parent) : QGraphicsEffect(parent) {}

    // Progress may leave the range 0 to 1 when the spring overshoots; draw() deals with both
    // sides.
    void setProgress(double progress) {
        progress_ = progress;
        update();
    }

protected:
    // A tenth on each side allows a scale of up to 1.2: a notice of 200 by 40 gets 20 more at the
    // left and right and 4 at the top and bottom.
    QRectF boundingRectFor(const QRectF& rect) const override {
        // Room for the spring's overshoot.
        return rect.adjusted(-rect.width() * 0.1, -rect.height() * 0.1, rect.width() * 0.1, rect.height() * 0.1);
    }
    void draw(QPainter* painter) override {
        // At rest the source is drawn directly, which spares the detour through a pixmap and its
        // smoothing.
        if (progress_ == 1) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        const QPointF center = sourceBoundingRect(Qt::LogicalCoordinates).center();
        // On the way out an overshoot to 1.05 gives a progress of -0.05, and a negative scale
        // would draw the notice mirrored. Scale may exceed 1, which makes the bounce visible, but
        // opacity has to stay within 0 to 1.
        const double scale = std::max(0.0, progress_);
        painter->save();
        painter->setOpacity(std::clamp(progress_, 0.0, 1.0));
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving the centre to the origin, scaling and moving back leaves the centre where it was;
        // scaling alone would pull the notice towards the painter's origin.
        painter->translate(center);
        painter->scale(scale, scale);
        painter->translate(-center);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double progress_ = 1;
};

// Plays the spring on the notice: in (0 to 1) or out (1 to 0, then the notice goes). Without
// animations it ends at once.
void playNoticeTransition(UpdateAvailableNotice* notice, bool in) {
    // On the way out the notice is deleted, here at once or later when the animation ends, so a
    // caller must not use its pointer after this call.
    if (!Animations::enabled()) {
        if (!in) delete notice;
        return;
    }
    auto* effect = new NoticeTransitionEffect(notice);
    // Set before the effect is installed, so that an arriving notice does not flash at full size
    // in its first frame.
    effect->setProgress(in ? 0 : 1);
    notice->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(notice);
    const double seconds = noticeSpring().settlingSeconds();
    // The animated value is the time in seconds, not the progress: it runs evenly from 0 to the
    // settling time, and the spring turns it into progress. A settling time of 0.5 s plays for 500
    // ms.
    animation->setStartValue(0.0);
    animation->setEndValue(seconds);
    animation->setDuration(int(seconds * 1000));
    QObject::connect(animation, &QVariantAnimation::valueChanged, notice, [effect, in](const QVariant& value) {
        const double progress = noticeSpring().progress(value.toDouble());
        effect->setProgress(in ? progress : 1 - progress);
    });
    QObject::connect(animation, &QVariantAnimation::finished, notice, [notice, in] {
        if (in) {
            notice->setGraphicsEffect(nullptr);
        } else {
            // Deletion waits for the event loop because the signal comes from an animation that
            // the notice itself owns.
            notice->deleteLater();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// --- The notice.

UpdateAvailableNotice::UpdateAvailableNotice(AppUpdater& updater, QWidget* parent)
    : QAbstractButton(parent), updater_(updater), changes_(new AppUpdaterChanges(updater, this)),
      network_(new Network(this)),
      hover_(new EasedValue(noticeMeasures::restingOpacity, noticeMeasures::hoverMilliseconds,
                            [this](double opacity) { setFillOpacity(opacity); }, this)) {
    setObjectName(QStringLiteral("updateNotice"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(changes_, &Observable::changed, this, &UpdateAvailableNotice::refresh);
    connect(this, &QAbstractButton::clicked, this, &UpdateAvailableNotice::clickedNotice);
    // The first refresh cannot wait for a change signal: the label asks for the size hint right
    // after construction, and that depends on the text.
    refresh();
}

// Without an update the notice counts as not critical, so it stays drawable while it leaves after
// the update has gone.
bool UpdateAvailableNotice::isCritical() const {
    const auto& update = updater_.availableUpdate();
    return update && update->isCriticalUpdate;
}

const char* UpdateAvailableNotice::symbol() const { return isCritical() ? "arrow.down.circle" : "gift"; }

// Runs for updater changes and for each step of the hover fade. Layout is asked for again only
// when the text differs, since the fade does not alter the size.
void UpdateAvailableNotice::refresh() {
    const QString text = updateNoticeText(isCritical());
    if (text != this->text()) {
        setText(text);
        setAccessibleName(text);
        updateGeometry();
    }
    setEnabled(updater_.canCheckForUpdates());
    // The property repeats the drawn state as plain values, readable through QObject without
    // knowing this class.
    setProperty("knValue", QVariantMap{{QStringLiteral("critical"), isCritical()},
                                       {QStringLiteral("symbol"), QString::fromLatin1(symbol())},
                                       {QStringLiteral("opacity"), fillOpacity_},
                                       {QStringLiteral("hovered"), isHovered_}});
    update();
}

// The symbol is a square as high as the font. With padding of 10 by 6, a font height of 16,
// spacing of 6 and text 120 wide, the size is 20 + 16 + 6 + 120 = 162 by 16 + 12 = 28.
// paintEvent() steps through the same terms, so a change here needs one there.
QSize UpdateAvailableNotice::sizeHint() const {
    const NoticeMetrics box = updateNoticeBoxMetrics();
    const QFontMetrics font(this->font());
    const int side = font.height();
    const int width = 2 * int(std::lround(box.contentPadding.width())) + side + noticeMeasures::rowSpacing + font.horizontalAdvance(text());
    return {width, side + 2 * int(std::lround(box.contentPadding.height()))};
}

void UpdateAvailableNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool critical = isCritical();
    const DynamicColor tint = critical ? DynamicColor(StandardColor::orange) : DynamicColor(StandardColor::mint);
    const DynamicColor ink = critical ? DynamicColor(NamedColor::orangeText) : DynamicColor(StandardColor::mint);
    // A disabled notice is drawn at half strength. For the background this multiplies with the
    // hover opacity: a fill of 0.2 becomes 0.1.
    const double base = isEnabled() ? 1.0 : 0.5;
    const NoticeMetrics box = updateNoticeBoxMetrics();

    const QRectF frame(rect());
    // A radius above half the shorter side is cut down to it, which gives a capsule.
    const double radius = std::min(box.cornerRadius, std::min(frame.width(), frame.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    painter.setOpacity(base * fillOpacity_);
    painter.fillPath(shape, tint.resolved(this));
    painter.setOpacity(base);

    // The row darkens what lies below it in the light scheme, as ink does.
    if (Appearance::colorScheme(this) == ColorScheme::light) painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    const QColor color = ink.resolved(this);
    const QFontMetrics font(this->font());
    const int side = font.height();
    int x = int(std::lround(box.contentPadding.width()));
    const int top = (height() - side) / 2;
    painter.drawPixmap(QRect(x, top, side, side), Icons::pixmap(symbol(), color, side, devicePixelRatioF()));
    x += side + noticeMeasures::rowSpacing;
    painter.setPen(color);
    // Drawing text at a point places its baseline there, so the ascent is added to the row's top.
    painter.drawText(QPointF(x, top + font.ascent()), text());
    // Back to normal painting before the focus ring, which would otherwise be multiplied into the
    // background in the light scheme.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (hasFocus()) {
        QColor ring = Appearance::accentColor(this);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The frame shrinks by 1 because a pen 2 wide reaches 1 to either side of its line; the
        // ring would otherwise be clipped at the widget's edge.
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius, radius);
    }
}

void UpdateAvailableNotice::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void UpdateAvailableNotice::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

bool UpdateAvailableNotice::event(QEvent* event) {
    const bool handled = QAbstractButton::event(event);
    // Colours are resolved while painting, so a new palette needs no more than a repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) update();
    return handled;
}

void UpdateAvailableNotice::setHovered(bool hovered) {
    // A repeated enter or leave must not start the fade again.
    if (isHovered_ == hovered) return;
    isHovered_ = hovered;
    hover_->animateTo(hovered ? noticeMeasures::hoveredOpacity : noticeMeasures::restingOpacity);
}

void UpdateAvailableNotice::setFillOpacity(double opacity) {
    fillOpacity_ = opacity;
    refresh();
}

void UpdateAvailableNotice::clickedNotice() {
    // When offline the click ends with the alert: no check starts and no analytics event is sent.
    if (!network_->isOnline()) {
        showAlert("Currently Offline",
                  "To update to the new version of " + appName() +
                      ", check your internet connection then click the Update button again.",
                  AlertStyle::warning);
        return;
    }
    updater_.updaterController().checkForUpdates();
    const auto& update = updater_.availableUpdate();
    Analytics::Parameters parameters{{"currentVersion", buildVersion().value_or("?")},
                                     {"updateVersion", update ? update->buildVersionString : "?"}};
    // Sending waits for the next turn of the event loop. The task owns its parameters and is tied
    // to no object, so it still runs if the notice has been deleted by then.
    QTimer::singleShot(0, [parameters = std::move(parameters)] {
        Analytics::send(Analytics::EventType::clickedAppUpdateNotice, parameters);
    });
}

// --- The label.

AppVersionAndUpdateLabel::AppVersionAndUpdateLabel(bool reserveSpaceForUpdateNotice, AppUpdater& updater, QWidget* parent)
    : QWidget(parent), reserve_(reserveSpaceForUpdateNotice), updater_(updater),
      changes_(new AppUpdaterChanges(updater, this)), text_(new QLabel(this)), slot_(new QWidget(this)) {
    setObjectName(QStringLiteral("versionLabel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    text_->setObjectName(QStringLiteral("versionText"));
    text_->setTextFormat(Qt::RichText);
    text_->setAlignment(Qt::AlignHCenter);
    text_->setFont(font_style::font(FontStyle::highlyLegible, TextStyle::body));
    column->addWidget(text_, 0, Qt::AlignHCenter);
    // The slot starts closed and opens only when space is to be reserved; otherwise the notice
    // lies over whatever is below the text.
    slot_->setFixedHeight(0);
    column->addWidget(slot_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(changes_, &Observable::changed, this, &AppVersionAndUpdateLabel::refreshNotice);
    refreshText();
    // The updater may already have an update when the label is made, and no change signal would
    // announce that one.
    refreshNotice();
}

// The notice usually belongs to the label's parent and would outlive the label. Deleting a null
// pointer does nothing.
AppVersionAndUpdateLabel::~AppVersionAndUpdateLabel() { delete notice_.data(); }

// Gives nothing unless both version and build are known. The strings are escaped, so characters
// such as "<" appear as text and are not read as markup.
std::optional<QString> AppVersionAndUpdateLabel::versionText(const ApplicationInformation& running, const QColor& secondary) {
    if (!running.appVersion || !running.buildVersion) return std::nullopt;
    const auto colored = [&](double opacity, const std::string& text) {
        QColor color = secondary;
        // The factor multiplies the colour's own alpha: a secondary colour at 0.5 gives 0.4 for
        // the version and 0.25 for the build.
        color.setAlphaF(float(color.alphaF() * opacity));
        return QStringLiteral("<span style=\"color: rgba(%1, %2, %3, %4)\">%5</span>")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alphaF(), 0, 'f', 3)
            .arg(QString::fromStdString(text).toHtmlEscaped());
    };
    return colored(0.8, "Version " + *running.appVersion) + colored(0.5, " (" + *running.buildVersion + ")");
}

void AppVersionAndUpdateLabel::refreshText() {
    ApplicationInformation running;
    running.appVersion = appVersion();
    running.buildVersion = buildVersion();
    const auto text = versionText(running, Appearance::foreground(this, ForegroundLevel::secondary));
    text_->setVisible(text.has_value());
    text_->setText(text.value_or(QString()));
    // The label's text contains markup, so the accessible name is set separately in plain words.
    if (text) text_->setAccessibleName(QString::fromStdString("Version " + *running.appVersion + " (" + *running.buildVersion + ")"));
}

// A child widget is clipped to its parent, so the notice lives one level up, where it can reach
// beyond the label. A label without a parent hosts it itself until it gets one.
QWidget* AppVersionAndUpdateLabel::noticeHost() { return parentWidget() ? parentWidget() : this; }

// Safe to call on any updater change, since it compares what is wanted with what is there: a
// missing notice comes in, an unwanted one goes out, and one that stays is brought up to date.
void AppVersionAndUpdateLabel::refreshNotice() {
    const bool wanted = updater_.updateIsAvailable();
    const bool leaving = notice_ && notice_->property("leaving").toBool();
    // A notice on its way out is not turned around; it is deleted and a new one springs in from
    // zero.
    if (wanted && (!notice_ || leaving)) {
        delete notice_.data();
        notice_ = new UpdateAvailableNotice(updater_, noticeHost());
        if (reserve_) setSlotHeight(notice_->sizeHint().height());
        placeNotice();
        // A widget added to a parent already on screen stays hidden until shown. It follows the
        // label's visibility here, as the host may be visible while the label is not.
        notice_->setVisible(isVisible());
        notice_->raise();
        playNoticeTransition(notice_, true);
    } else if (!wanted && notice_ && !leaving) {
        // The mark keeps a further updater change from starting a second exit while this one
        // plays.
        notice_->setProperty("leaving", true);
        notice_->setEnabled(false);
        if (reserve_) setSlotHeight(0);
        playNoticeTransition(notice_, false);
    } else if (wanted && notice_) {
        // Another update (critical or not) may change the notice's size.
        notice_->refresh();
        if (reserve_) setSlotHeight(notice_->sizeHint().height());
        placeNotice();
    }
}

void AppVersionAndUpdateLabel::setSlotHeight(int height) {
    // Nothing to do if the running animation already ends at this height or, with none running,
    // the slot already has it. Repeated refreshes therefore do not restart the movement.
    if (slotAnimation_ && slotAnimation_->endValue().toInt() == height) return;
    if (!slotAnimation_ && slot_->maximumHeight() == height) return;
    if (slotAnimation_) slotAnimation_->stop();
    const ButtonAnimation spring = springAnimation(noticeMeasures::springResponse, 1, noticeMeasures::springDampingFraction);
    const int duration = Animations::duration(spring.milliseconds);
    if (duration <= 0) {
        slot_->setFixedHeight(height);
        return;
    }
    slotAnimation_ = new QVariantAnimation(this);
    // setFixedHeight() sets the minimum and maximum alike, so the maximum tells the height last
    // set, even before the layout has run. A reversal halfway starts from there without a jump.
    slotAnimation_->setStartValue(slot_->maximumHeight());
    slotAnimation_->setEndValue(height);
    slotAnimation_->setDuration(duration);
    slotAnimation_->setEasingCurve(spring.curve);
    connect(slotAnimation_, &QVariantAnimation::valueChanged, slot_, [this](const QVariant& value) {
        // The spring's curve can overshoot, which would take a closing slot below zero.
        slot_->setFixedHeight(std::max(0, value.toInt()));
    });
    slotAnimation_->start(QAbstractAnimation::DeleteWhenStopped);
}

// Must run after anything that moves the slot, the label or the notice's size, as no layout
// manages the notice. Unless it is the label itself, the host must be an ancestor of the label, or
// mapTo() has no meaning.
void AppVersionAndUpdateLabel::placeNotice() {
    if (!notice_) return;
    QWidget* host = notice_->parentWidget();
    const QPoint slotTop = host == this ? QPoint(0, slot_->y()) : mapTo(host, QPoint(0, slot_->y()));
    const QSize size = notice_->sizeHint();
    // Centred on the label: a width of 300 and a notice of 162 give a left margin of 69. A notice
    // wider than the label gets a negative margin and sticks out evenly on both sides.
    notice_->setGeometry(slotTop.x() + (width() - size.width()) / 2, slotTop.y() + noticeMeasures::offset, size.width(), size.height());
}

void AppVersionAndUpdateLabel::probe() {
    // The check starts from the event loop and not inside the show event; with the label as
    // context it is dropped if the label is deleted first.
    QTimer::singleShot(0, this, [this] { updater_.updaterController().updater().checkForUpdateInformation(); });
}

bool AppVersionAndUpdateLabel::event(QEvent* event) {
    // The base class goes first, so the label has handled the event itself before the notice is
    // placed by it.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // Showing or hiding the label does not reach a notice that belongs to its parent, so both
        // are passed on by hand.
        if (notice_) notice_->show();
        placeNotice();
        probe();
        break;
    case QEvent::Hide:
        if (notice_) notice_->hide();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest: placeNotice(); break;
    case QEvent::ParentChange:
        if (notice_ && notice_->parentWidget() != noticeHost()) {
            // setParent() hides a widget, so the notice has to be shown, raised and placed again
            // under its new host.
            notice_->setParent(noticeHost());
            notice_->setVisible(isVisible());
            notice_->raise();
            placeNotice();
        }
        break;
    // The colours are written into the rich text, so a new palette means building the text again;
    // a repaint would keep the old ones.
    case QEvent::PaletteChange: refreshText(); break;
    default: break;
    }
    return handled;
}

}  // namespace kn::ui

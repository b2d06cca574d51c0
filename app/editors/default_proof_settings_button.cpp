/*
 * Places a split button and a tinted notice in one grid cell and swaps between them by a single
 * optional bool. An attempt to store fills that optional with its outcome, and a delayed callback
 * empties it again. Both go through setSuccessfullySet(), which ends in refreshNotice(). That
 * method derives title, notice, icon and colours from the optional alone, so it can run again
 * after a palette or style change without further state.
 */
#include "app/editors/default_proof_settings_button.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <chrono>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/editors/models/proof_settings_rules.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/font_style.hpp"

namespace kn {

namespace rules = proof_settings_rules;

namespace {

// The rounded, faintly tinted box behind the notice.
class DefaultSettingsNoticeBox : public QWidget {
public:
    using QWidget::QWidget;
    // Invalid by default, which makes paintEvent() draw nothing. refreshNotice() stores the full
    // colour, which the icon uses too; only the fill is thinned when painted.
    QColor tint;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!tint.isValid()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = tint;
        fill.setAlphaF(0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
};

}  // namespace

DefaultProofSettingsButton::DefaultProofSettingsButton(ui::Binding<ProofSettings> settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)) {
    // Button and notice both go into cell 0, 0, so the notice lies centred over the title instead
    // of beside it.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    button_ = new QToolButton(this);
    button_->setObjectName("defaultSettingsButton");
    button_->setPopupMode(QToolButton::MenuButtonPopup);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* primary = new QAction(tr(rules::defaultSettingsTitle), button_);
    primary->setObjectName("storeDefaultSettings");
    connect(primary, &QAction::triggered, this, [this] { storeDefault(); });
    // The button takes its text from its default action and triggers it on a click or key press;
    // only the arrow part opens the menu.
    button_->setDefaultAction(primary);
    auto* menu = new QMenu(button_);
    menu->setObjectName("defaultSettingsMenuButton");
    auto* reset = menu->addAction(tr(rules::resetDefaultSettingsTitle));
    reset->setObjectName("resetDefaultSettings");
    connect(reset, &QAction::triggered, this, [this] { resetDefault(); });
    button_->setMenu(menu);
    ui::openMenuByKeyboard(button_);
    button_->setAccessibleName(tr(rules::defaultSettingsTitle));
    layout->addWidget(button_, 0, 0, Qt::AlignCenter);

    auto* box = new DefaultSettingsNoticeBox(this);
    box->setObjectName("defaultSettingsNoticeBox");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(5);
    noticeIcon_ = new QLabel(box);
    noticeText_ = new QLabel(box);
    noticeText_->setObjectName("defaultSettingsNotice");
    noticeText_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    row->addWidget(noticeIcon_, 0, Qt::AlignBaseline);
    row->addWidget(noticeText_, 0, Qt::AlignBaseline);
    // Assigned after button_ and both labels are made: refreshNotice() takes a non-null notice_ as
    // the sign that all of them exist.
    notice_ = box;
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(notice_, 0, 0, Qt::AlignCenter);
    refreshNotice();
}

void DefaultProofSettingsButton::storeDefault() {
    // Asks whether an outcome is present, not which one: after a failure too, a new attempt has to
    // wait until the notice goes. This stops the keyboard, which still reaches the button, and
    // keeps a second delayed callback from cutting a later notice short.
    if (successfullySet_) return;
    setSuccessfullySet(rules::storeDefaultSettings(settings_.get()));
    ui::after(this, std::chrono::seconds(rules::defaultSettingsNoticeSeconds),
              [this] { setSuccessfullySet(std::nullopt); });
}

// Shows no notice and leaves successfullySet_ as it is.
void DefaultProofSettingsButton::resetDefault() { rules::resetDefaultSettings(); }

void DefaultProofSettingsButton::setSuccessfullySet(std::optional<bool> value) {
    successfullySet_ = value;
    refreshNotice();
}

void DefaultProofSettingsButton::refreshNotice() {
    if (!notice_) return;
    const bool showing = successfullySet_.has_value();
    // The title keeps its size while the notice shows, but is invisible and takes no clicks.
    auto* titleOpacity = qobject_cast<QGraphicsOpacityEffect*>(button_->graphicsEffect());
    // Made on the first call and reused afterwards; the button owns it.
    if (!titleOpacity) {
        titleOpacity = new QGraphicsOpacityEffect(button_);
        button_->setGraphicsEffect(titleOpacity);
    }
    titleOpacity->setOpacity(showing ? 0 : 1);
    // The button takes no clicks while the notice shows (storeDefault() does nothing then), but
    // keeps the keyboard focus: a disabled button would hand it on.
    button_->setAttribute(Qt::WA_TransparentForMouseEvents, showing);
    // The reset entry is found by its place as the menu's first action, so an entry added before
    // it would be disabled instead.
    if (QAction* reset = button_->menu() ? button_->menu()->actions().value(0) : nullptr) reset->setEnabled(!showing);
    notice_->setVisible(showing);
    auto* box = static_cast<DefaultSettingsNoticeBox*>(notice_);
    if (!showing) {
        box->tint = QColor();
        noticeText_->clear();
        noticeIcon_->clear();
        notice_->setAccessibleName({});
        return;
    }
    const bool stored = *successfullySet_;
    const bool dark = ui::Appearance::colorScheme(this) == ui::ColorScheme::dark;
    box->tint = stored ? QColor(dark ? 0x30d158 : 0x28a745) : QColor(dark ? 0xffd60a : 0xd4a000);
    const QString text = stored ? tr(rules::defaultSettingsStoredNotice) : tr(rules::defaultSettingsFailedNotice);
    noticeText_->setText(text);
    notice_->setAccessibleName(text);
    ui::accessibility::announce(this, text);
    // The icon's side is the height of a text line, so it keeps pace with the caption font.
    const int side = noticeText_->fontMetrics().height();
    noticeIcon_->setPixmap(ui::Icons::pixmap(stored ? "checkmark.circle.fill" : "exclamationmark.triangle.fill",
                                             box->tint, side, devicePixelRatioF()));
    box->update();
}

void DefaultProofSettingsButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The notice's colours depend on the light or dark scheme, so a notice on show has to be
    // coloured again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) refreshNotice();
}

}  // namespace kn

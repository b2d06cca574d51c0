/*
 * Shows a summary of the proof's fonts on a button and ties that button to a popover through one
 * shared flag. A click sets fontPickerIsVisible_ to true; followVisibility then opens or dismisses
 * the popover, so other holders of the binding can do the same. Opening waits in
 * openWhenWindowIsReady until the window is active, with showEvent and eventFilter as retries.
 * When the popover is dismissed, popover_ is cleared and the flag returns to false. Apart from
 * this, refresh recomputes the face and fills the child labels with it, and paintEvent adds the
 * focus ring.
 */
#include "app/fontlists/font_picker_button.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/controls/icons.hpp"
#include "app/controls/menu_button.hpp"
#include "app/controls/named_colors.hpp"
#include "app/controls/return_key_press.hpp"
#include "app/fontlists/models/font_picker_rules.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/control_size.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The labels let the mouse through, so a click on a text or symbol still reaches the button. Plain
// text format keeps a font name that contains markup characters from being read as rich text.
QLabel* faceLabel(QWidget* parent, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Elides a face text in the middle to the width.
QString elidedFaceText(const QLabel* label, const std::string& text, int width) {
    return label->fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideMiddle, std::max(width, 0));
}

}  // namespace

FontPickerButton::FontPickerButton(ui::Binding<ProofFontCollection> fonts, ui::Binding<bool> multiplePDFs,
                                   ui::Binding<bool> fontPickerIsVisible,
                                   std::function<ProofFont::SmartDescription()> fontsInUseDescription,
                                   double labelFontSize, FontListServices services, QWidget* parent)
    : QAbstractButton(parent),
      fonts_(std::move(fonts)),
      multiplePDFs_(std::move(multiplePDFs)),
      fontPickerIsVisible_(std::move(fontPickerIsVisible)),
      fontsInUseDescription_(std::move(fontsInUseDescription)),
      labelFontSize_(labelFontSize),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("fontPickerButton"));
    setAccessibleName(QString::fromUtf8(font_picker_button::labelText));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    setMinimumWidth(0);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 0, 5, 0);
    warning_ = faceLabel(this, font());
    warning_->setObjectName(QStringLiteral("fontPickerWarning"));
    warning_->setAccessibleName(QStringLiteral("Cannot find fonts"));
    warning_->setFixedSize(16, 16);
    row->addWidget(warning_);
    row->addStretch(1);
    invitationMark_ = faceLabel(this, font());
    invitationMark_->setFixedSize(16, 16);
    row->addWidget(invitationMark_);
    invitation_ = faceLabel(this, ui::font_style::font(ui::FontStyle::system, labelFontSize_, QFont::DemiBold));
    invitation_->setText(QString::fromUtf8(font_picker_button::invitationText));
    row->addWidget(invitation_);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    const QFont lineFont = ui::font_style::font(ui::FontStyle::highlyLegible, labelFontSize_);
    firstLine_ = faceLabel(this, lineFont);
    secondLine_ = faceLabel(this, lineFont);
    lines->addWidget(firstLine_);
    lines->addWidget(secondLine_);
    // With a stretch of 100 against 1 on either side, the lines take nearly all the spare width.
    // When both are hidden their layout counts as empty, and the outer stretches centre the
    // invitation.
    row->addLayout(lines, 100);
    row->addStretch(1);
    row->addSpacing(3);
    disclosure_ = faceLabel(this, font());
    disclosure_->setFixedSize(8, 9);
    disclosure_->setContentsMargins(0, 1, 0, 0);
    row->addWidget(disclosure_);

    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!fontPickerIsVisible_.get()) fontPickerIsVisible_.set(true);
    });
    ui::pressOnReturn(this);
    ui::refreshOn(this, fonts_, [this] { refresh(); });
    // Names arrive with the font data.
    if (services_.fontDataChanges) ui::refreshOn(this, services_.fontDataChanges.data(), [this] { refresh(); });
    ui::refreshOn(this, fontPickerIsVisible_, [this] { followVisibility(); });
}

std::optional<double> FontPickerButton::screenVisibleHeight() const {
    const QWidget* top = window();
    // A window has no handle until its native window is created, so an early call ends here
    // without a height.
    if (!top || !top->windowHandle() || !top->windowHandle()->screen()) return std::nullopt;
    return top->windowHandle()->screen()->availableGeometry().height();
}

double FontPickerButton::initialPopoverHeight() const {
    return font_picker::popoverHeight(fonts_.get().styles().size(), screenVisibleHeight());
}

QSize FontPickerButton::sizeHint() const { return {200, height}; }

// Rebuilds the whole face at each call, so it can run in any state. Without a description function
// the fonts in use count as an empty description. The result stays in face_ for face().
void FontPickerButton::refresh() {
    const auto fonts = fonts_.get();
    const auto description = fontsInUseDescription_ ? fontsInUseDescription_() : ProofFont::SmartDescription({});
    const int64_t missing = fonts.distinctFontSourceCount();
    face_ = font_picker_button::face(description, missing);
    // The face's texts as the button's text; "&" is no mnemonic here.
    setText(QString::fromStdString(face_.text()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setToolTip(QString::fromStdString(font_picker_button::helpText(description, missing)));

    warning_->setVisible(face_.showsWarning);
    invitationMark_->setVisible(face_.showsInvitation);
    invitation_->setVisible(face_.showsInvitation);
    firstLine_->setVisible(!face_.showsInvitation);
    secondLine_->setVisible(!face_.showsInvitation && face_.lines.size() > 1);
    // The lines get the button's width less 60 pixels, but at least 40: a width of 200 leaves 140,
    // while a width of 90 would leave 30 and gets 40.
    const int width = std::max(this->width() - 60, 40);
    if (!face_.showsInvitation) {
        if (face_.singleText) {
            // At most two lines, the text broken at blanks and each line elided in the middle.
            firstLine_->setWordWrap(true);
            firstLine_->setMaximumHeight(firstLine_->fontMetrics().lineSpacing() * 2);
            firstLine_->setText(QString::fromStdString(face_.lines.front()));
        } else {
            firstLine_->setWordWrap(false);
            // Lifts the two-line limit that an earlier single-text face may have put on the same
            // label.
            firstLine_->setMaximumHeight(QWIDGETSIZE_MAX);
            // A face without the invitation must have at least one line. With exactly one, front
            // and back are the same text, but the second label is hidden.
            firstLine_->setText(elidedFaceText(firstLine_, face_.lines.front(), width));
            secondLine_->setText(elidedFaceText(secondLine_, face_.lines.back(), width));
        }
    }
    const qreal ratio = devicePixelRatioF();
    warning_->setPixmap(ui::Icons::pixmap("questionmark.diamond.fill", ui::NamedColors::color(ui::NamedColor::redText, this), 14, ratio));
    invitationMark_->setPixmap(ui::Icons::pixmap("arrow.forward.circle.fill", QColor(0xFF, 0x95, 0x00), 16, ratio));
    disclosure_->setPixmap(ui::Icons::pixmap("chevron.down", ui::Appearance::foreground(this, ui::ForegroundLevel::secondary), 8, ratio));
}

// Both conditions look at popover_ as well as the flag, so setting the flag again opens no second
// popover, and a popover that has already gone is not dismissed again.
void FontPickerButton::followVisibility() {
    const bool visible = fontPickerIsVisible_.get();
    // Clicks do not reach the button while its popover is shown.
    setAttribute(Qt::WA_TransparentForMouseEvents, visible);
    if (visible && !popover_) openWhenWindowIsReady();
    if (!visible && popover_) popover_->dismiss();
}

void FontPickerButton::openWhenWindowIsReady() {
    QWidget* top = window();
    // A button that is its own window opens nothing. Otherwise the filter is removed before the
    // popover opens, so later activations of the window start no new attempt.
    if (top != this && isVisible() && top->isActiveWindow()) {
        if (awaitedWindow_) awaitedWindow_->removeEventFilter(this);
        awaitedWindow_.clear();
        openPopover();
        return;
    }
    // Tried again when the button is shown and when its window becomes active.
    if (top != this && awaitedWindow_ != top) {
        if (awaitedWindow_) awaitedWindow_->removeEventFilter(this);
        awaitedWindow_ = top;
        top->installEventFilter(this);
    }
}

void FontPickerButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // The flag may already be true before the button is first shown; this is where that request is
    // taken up.
    if (fontPickerIsVisible_.get() && !popover_) openWhenWindowIsReady();
}

bool FontPickerButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == awaitedWindow_.data() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)) {
        // After the window has finished showing or activating.
        QPointer<FontPickerButton> self(this);
        // A show and an activation can each queue a turn, and the flag can change meanwhile, so
        // the conditions are tested again: the second turn finds popover_ set and does nothing.
        QTimer::singleShot(0, this, [self] {
            if (self && self->fontPickerIsVisible_.get() && !self->popover_) self->openWhenWindowIsReady();
        });
    }
    return QAbstractButton::eventFilter(watched, event);
}

void FontPickerButton::openPopover() {
    QPointer<FontPickerButton> self(this);
    // The callbacks hold their own copy of the binding, so they can write the flag without going
    // through the button.
    auto visible = fontPickerIsVisible_;
    auto* list = new FontPicker(
        fonts_, multiplePDFs_, services_, initialPopoverHeight(),
        [self]() -> std::optional<double> { return self ? self->screenVisibleHeight() : std::nullopt; },
        [visible] { visible.set(true); });
    ui::Environment::set(list, ui::keys::controlSize, ui::ControlSize::regular);
    auto* popover = new ui::Popover(this, list);
    popover->setObjectName(QStringLiteral("fontList"));
    popover->setWindowTitle(QStringLiteral("Fonts to Proof"));
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover_ = popover;
    connect(popover, &ui::Popover::dismissed, this, [self, visible] {
        // Cleared before the flag is written: otherwise followVisibility would still find the
        // popover and dismiss it a second time.
        if (self) self->popover_.clear();
        visible.set(false);
    });
    popover->present(ui::Popover::Edge::trailing);
}

void FontPickerButton::paintEvent(QPaintEvent*) {
    // The face is drawn by the children; the box behind the button draws its background. The
    // focus ring goes round the face.
    if (!ui::showsKeyboardFocus(this)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 2 pixels wide and centred on its path, so the inset of 1 keeps the whole ring
    // inside the button.
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void FontPickerButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The symbols are pixmaps already painted in palette colours, so they must be made again when
    // the palette changes.
    if (event->type() == QEvent::PaletteChange) refresh();
}

}  // namespace kn

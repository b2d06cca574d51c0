/*
 * Shows the state of an export on one wide button and, depending on that state and the pointer,
 * covers it with a Cancel button of the same size. The face is built in a callback of the contrast
 * detector, which supplies the colours. State, notice, hover, enabled status and palette all lead
 * to refresh(), which sets texts, focus, colours and visibility from the stored members. Its order
 * counts: the enabled status comes before the colours, because the fill depends on it.
 */
#include "app/export/ui/export_button.hpp"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVariantMap>

#include "app/controls/colors.hpp"
#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/indeterminate_spinner.hpp"
#include "app/controls/system_ui.hpp"
#include "app/export/ui/pointer_over.hpp"
#include "app/runtime/environment.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn {

namespace {

using ButtonStateKind = ExportState::Kind;

constexpr int exportButtonSymbolSide = 16;

// The bordered prominent look: the accent colour in a rounded rectangle, fainter while disabled,
// darker while pressed; the label is drawn by child labels, in a colour that stays readable on the
// fill of every state.
class ProminentButtonFace : public QPushButton {
public:
    explicit ProminentButtonFace(QWidget* parent) : QPushButton(parent) {}

    void setPreferredTextColor(const QColor& color) {
        preferred_ = color;
        update();
    }
    // The opaque fill of the current state: the accent darkened as far as the preferred text
    // needs; while disabled, the accent at 0.42 over the window.
    QColor fillColor() const {
        QColor fill = palette().color(QPalette::Active, QPalette::Highlight);
        // Disabled leaves before the press and hover shades and before the contrast step;
        // textColor() then adapts the text to this fill instead.
        if (!isEnabled()) return ui::composited(fill, 0.42, palette().color(QPalette::Active, QPalette::Window));
        // Pressed is tested first, since the pointer is usually over a pressed button too. From an
        // HSV value of 200, darker(118) gives about 169 and lighter(106) gives 212.
        if (isDown()) {
            fill = fill.darker(118);
        } else if (underMouse()) {
            fill = fill.lighter(106);
        }
        return ui::fillWithTextContrast(fill, ui::composited(preferred_, 1, fill));
    }
    // Opaque: a translucent preferred colour as it shows on the fill.
    QColor textColor() const {
        const QColor fill = fillColor();
        return ui::readableTextColor(ui::composited(preferred_, 1, fill), fill);
    }

protected:
    // The base class is not called, so the text set on the button itself is not drawn; the visible
    // words come from the child label.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        const double radius = ui::SystemUI::CornerRadius::control();
        path.addRoundedRect(frame, radius, radius);
        painter.fillPath(path, fillColor());
        if (hasFocus()) {
            // A pen 2 wide on a rectangle 1 further in has its outer edge on the frame, so the
            // ring stays inside the fill. The radius shrinks by the same 1 to keep the corners
            // parallel.
            QPen ring(palette().color(QPalette::Highlight).lighter(140), 2);
            painter.setPen(ring);
            painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        }
    }

private:
    QColor preferred_ = Qt::white;
};

// The face's text: drawn in its own colour in every state (the platform fades the text of a
// disabled label, which the face's colour already takes care of).
class FaceLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawText(contentsRect(), int(alignment()), text());
    }
};

// A state without a symbol gives an empty string, on which refresh() shows the spinner in the
// icon's place.
QString stateSymbol(ButtonStateKind kind) {
    switch (kind) {
        case ButtonStateKind::idle: return QStringLiteral("arrow.down.document");
        case ButtonStateKind::exportJustCompletedSuccessfully: return QStringLiteral("checkmark.circle");
        case ButtonStateKind::exportJustFailed: return QStringLiteral("exclamationmark.triangle.fill");
        default: return {};
    }
}

}  // namespace

ExportButton::ExportButton(std::function<void()> runExport, std::function<void()> cancelExport, QWidget* parent)
    : QWidget(parent), runExport_(std::move(runExport)), cancelExport_(std::move(cancelExport)) {
    setObjectName(QStringLiteral("exportButtonRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback builds the face when it is given no widget and only recolours it otherwise.
    // refresh() returns at once until cancel_ exists as well, so a call during construction just
    // stores the context or builds the face.
    contrast_ = new ui::AccentContrastDetector(
        [this](const ui::ColorContrastContext& context, QWidget* current) -> QWidget* {
            context_ = context;
            if (current) {
                refresh();
                return current;
            }
            button_ = new ProminentButtonFace(nullptr);
            button_->setObjectName(QStringLiteral("exportButton"));
            button_->setFixedHeight(int(ui::SystemUI::Height::control(ui::ControlSize::large)));
            button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            auto* label = new QHBoxLayout(button_);
            label->setContentsMargins(10, 0, 10, 1);
            label->setSpacing(6);
            label->addStretch(1);
            icon_ = new QLabel(button_);
            icon_->setFixedSize(exportButtonSymbolSide, exportButtonSymbolSide);
            spinner_ = new ui::IndeterminateSpinner(context.useBlackTextOnAControl ? ui::IndeterminateSpinner::ColorSetting::dark
                                                                                   : ui::IndeterminateSpinner::ColorSetting::light,
                                                    button_);
            ui::Environment::set<ui::ControlSize>(spinner_, ui::keys::controlSize, ui::ControlSize::small);
            text_ = new FaceLabel(button_);
            QFont font = text_->font();
            font.setPixelSize(int(ui::control_size::systemFontSize(ui::ControlSize::large)) - 2);
            font.setWeight(QFont::DemiBold);
            text_->setFont(font);
            for (QWidget* part : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(spinner_), static_cast<QWidget*>(text_)}) {
                // Clicks and hover have to reach the button, which these parts cover.
                part->setAttribute(Qt::WA_TransparentForMouseEvents);
                label->addWidget(part, 0, Qt::AlignVCenter);
            }
            label->addStretch(1);
            connect(button_, &QPushButton::clicked, this, [this] {
                // Asked again at the click, from the state as it is then; an empty callback is
                // skipped.
                if (canStart() && runExport_) runExport_();
            });
            return button_;
        },
        false, this);
    layout->addWidget(contrast_);

    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cancelExportButton"));
    cancel_->setText(tr("Cancel"));
    cancel_->setAccessibleName(tr("Cancel"));
    cancel_->setFlat(true);
    cancel_->setCursor(Qt::ArrowCursor);
    // Without a focus of its own, it can be hidden when the pointer leaves without moving the
    // keyboard focus.
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; font-weight: 600; }"));
    cancel_->hide();
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (cancelExport_) cancelExport_();
    });
    new PointerOver(this, [this](bool over) { setHovered(over); });
    refresh();
}

// The row's own enabled status counts too, which is why event() refreshes when it changes.
bool ExportButton::canStart() const { return export_button::canStart(state_, reason_, isEnabled()); }

bool ExportButton::showsCancel() const { return export_button::showsCancel(state_, hovered_); }

QString ExportButton::symbolName() const { return stateSymbol(state_.kind); }

void ExportButton::setState(const ExportState& state, const std::optional<CannotGenerateReason>& reason) {
    if (state == state_ && reason == reason_) return;
    state_ = state;
    reason_ = reason;
    refresh();
}

// The notice does not appear on the face: it becomes the button's accessible description and a
// part of knValue.
void ExportButton::setNotice(const QString& notice) {
    if (notice == notice_) return;
    notice_ = notice;
    refresh();
}

void ExportButton::refresh() {
    if (!button_ || !cancel_) return;
    contrast_->setExplicitEnabledStatus(canStart());
    const QString label = QString::fromStdString(export_button::label(state_));
    const QString help = QString::fromStdString(export_button::help(state_, reason_));
    button_->setText(label);
    ui::accessibility::setName(button_, label);
    ui::accessibility::setDescription(button_, notice_);
    button_->setToolTip(help);
    button_->setProperty("knValue", QVariantMap{{QStringLiteral("state"), QString::fromStdString(export_button::stateName(state_))},
                                                {QStringLiteral("text"), label},
                                                {QStringLiteral("notice"), notice_.isEmpty() ? QVariant() : QVariant(notice_)}});
    const bool enabled = canStart();
    // Qt moves the focus on when a focused widget is disabled. Disabling the button here lets the
    // widget that received the focus be read at once and kept in focusWentTo_.
    if (!enabled && button_->isEnabled() && button_->hasFocus()) {
        button_->setEnabled(false);
        focusReturns_ = true;
        focusWentTo_ = QApplication::focusWidget();
    }
    button_->setEnabled(enabled);
    // The focus comes back if nothing has it or if it still rests where Qt put it; a user who has
    // moved to another field of this window keeps that field. This follows setEnabled(), as a
    // disabled widget takes no focus.
    if (enabled && focusReturns_) {
        focusReturns_ = false;
        QWidget* now = QApplication::focusWidget();
        // In another window (an alert of the export), the button is the focus this window gets back.
        if (!now || now == focusWentTo_ || now->window() != button_->window()) button_->setFocus(Qt::OtherFocusReason);
        focusWentTo_ = nullptr;
    }
    // The cast holds because the constructor's callback makes button_ a ProminentButtonFace. Its
    // colours are read after setEnabled(), since fillColor() asks isEnabled().
    auto* face = static_cast<ProminentButtonFace*>(button_);
    face->setPreferredTextColor(context_.controlTextColor.isValid() ? context_.controlTextColor : QColor(Qt::white));
    const QColor textColor = face->textColor();
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, textColor);
    text_->setPalette(palette);
    text_->setText(label);
    const QString symbol = symbolName();
    icon_->setVisible(!symbol.isEmpty());
    spinner_->setVisible(symbol.isEmpty());
    if (!symbol.isEmpty()) {
        icon_->setPixmap(ui::Icons::pixmap(symbol.toStdString(), textColor, exportButtonSymbolSide, devicePixelRatioF()));
    }
    // The opacity works as a switch: at 0 or less all three parts are hidden, above 0 the text is
    // shown at full strength. This has to follow the icon and spinner lines, which would show one
    // of them again. The text needs its own setVisible(true), because nothing else here undoes its
    // hiding.
    const double labelOpacity = export_button::labelOpacity(state_, hovered_);
    for (QWidget* part : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(spinner_), static_cast<QWidget*>(text_)}) {
        if (labelOpacity <= 0) part->setVisible(false);
    }
    if (labelOpacity > 0) text_->setVisible(true);

    const bool cancelShown = showsCancel();
    cancel_->setVisible(cancelShown);
    if (cancelShown) {
        QPalette cancelPalette = cancel_->palette();
        // Cancel has a transparent background, so its colour is adjusted to the fill of the face
        // that shows through.
        const QColor cancelColor = ui::readableTextColor(context_.useBlackTextOnAControl ? QColor(Qt::black) : QColor(Qt::white),
                                                         face->fillColor());
        cancelPalette.setColor(QPalette::ButtonText, cancelColor);
        cancel_->setPalette(cancelPalette);
        cancel_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; font-weight: 600; color: %1; }")
                                   .arg(cancelColor.name()));
        cancel_->setIcon(ui::Icons::icon("xmark.circle.fill", cancelColor));
        placeCancel();
        cancel_->raise();
    }
}

// cancel_ is not in the layout, so its geometry is set by hand. mapTo() turns the face's origin
// into the row's coordinates, in which cancel_ is placed.
void ExportButton::placeCancel() {
    if (!button_) return;
    const QRect face(button_->mapTo(this, QPoint(0, 0)), button_->size());
    cancel_->setGeometry(face);
}

void ExportButton::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    refresh();
}

bool ExportButton::event(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) refresh();
    // The label's colour follows the fill, which follows the palette: once the face has its new one.
    if (event->type() == QEvent::PaletteChange) QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

void ExportButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCancel();
}

// The height equals the fixed height of the face; 220 is just the preferred width, as the face
// expands.
QSize ExportButton::sizeHint() const {
    return {220, int(ui::SystemUI::Height::control(ui::ControlSize::large))};
}

}  // namespace kn

/*
 * Three form rows let the user edit values that live elsewhere, each through a binding: a control
 * writes to the binding, and callbacks registered with ui::refreshOn bring the dependent widgets
 * back in step. The column row builds one of two sets of controls from the layout it finds at
 * construction, and event filters give the column and spacing rows the moments to act on, such as
 * a field coming on screen or the pointer entering the slider. The spacing row also drives a small
 * floating capsule, a child of the window, whose place is computed anew from the slider whenever
 * hover, value or geometry changes.
 */
#include "app/editors/quantity_editors.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <array>

#include "app/controls/notice.hpp"
#include "app/controls/preset_slider.hpp"
#include "app/controls/stepper_text_field.hpp"
#include "app/runtime/after.hpp"
#include "app/runtime/appearance.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

// The label under the row spacing slider's knob: the preset's name in a capsule over the window's
// colour, with a soft shadow. It floats over the rows below and takes no clicks.
class RowSpacingHoverCapsule : public QWidget {
public:
    static constexpr double verticalPadding = 3;
    static constexpr double horizontalPadding = 7;

    explicit RowSpacingHoverCapsule(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("rowSpacingHoverLabel"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setProperty("knRole", QStringLiteral("label"));
        setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
        // The effect belongs to the widget once it is set, so shadow_ is a plain pointer that
        // setText() uses to recolour it.
        shadow_ = new QGraphicsDropShadowEffect(this);
        shadow_->setBlurRadius(10);
        shadow_->setOffset(0, 3);
        setGraphicsEffect(shadow_);
    }

    void setText(const QString& text) {
        text_ = text;
        setAccessibleName(text);
        setProperty("knValue", text);
        // Room for the shadow around the capsule.
        const QFontMetricsF metrics(font());
        // Text and height are rounded up before the padding goes on: a text 40.2 wide and 13.5
        // high makes a capsule of 41 + 14 = 55 by 14 + 6 = 20. placeHoverLabel() reads this size,
        // so it has to set the text before it computes the place.
        capsule_ = QSizeF(std::ceil(metrics.horizontalAdvance(text)) + 2 * horizontalPadding,
                          std::ceil(metrics.height()) + 2 * verticalPadding);
        resize(capsule_.toSize());
        // The colour scheme is read at each new text: the shadow's alpha is 102 of 255 (40 %) in
        // dark and 38 (about 15 %) in light.
        const bool dark = ui::Appearance::colorScheme(this) == ui::ColorScheme::dark;
        shadow_->setColor(QColor(0, 0, 0, dark ? 102 : 38));
        update();
    }
    QString text() const { return text_; }
    QSizeF capsuleSize() const { return capsule_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(QPointF(0, 0), capsule_);
        const double radius = frame.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(frame, radius, radius);
        // A second fill of white at about 10 % lifts the capsule a little off the window colour it
        // is painted in.
        painter.setBrush(QColor(255, 255, 255, 26));
        painter.drawRoundedRect(frame, radius, radius);
        QColor text = palette().color(QPalette::WindowText);
        text.setAlphaF(0.75f);
        painter.setPen(text);
        painter.drawText(frame, Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QSizeF capsule_;
    QGraphicsDropShadowEffect* shadow_;
};

const QString columnsTooltipStyleComparison = QStringLiteral(
    "A maximum number of columns per page. If there are more font styles than columns, those styles overflow to "
    "additional pages.");
const QString columnsTooltipColumns = QStringLiteral(
    "A maximum number of columns per page. \u201CAuto\u201D creates enough columns to show every value from "
    "Font\u00A0Sizes, Column\u00A0Widths, Gutters, and Tracking.");

}  // namespace

// --- Column quantity.

ColumnQuantityEditor::ColumnQuantityEditor(ui::Binding<int64_t> value, ui::Binding<LayoutType> layout,
                                           int64_t finalSlotCount, const QString& name, const QString& placeholder,
                                           QWidget* parent)
    : DesignFieldRow(name, tooltipFor(layout.get()), parent), value_(value), finalSlotCount_(finalSlotCount) {
    // The bounds 1 and 20 appear again in correctOutOfRangeCount(), so both places have to change
    // together.
    DesignNumberFieldSpec<int64_t> spec{name, placeholder, tr("/ page"), fieldWidth,
                                        design_field::clamping<int64_t>(1, 20), design_field::rangeOf(1, 20)};
    // The layout is read here once; a later change of it does not swap the controls. In this
    // branch element_ and notice_ stay null, which refreshNotice() relies on, and only here is the
    // event filter installed, because in the other layouts a stored 0 means Auto and must not be
    // corrected.
    if (layout.get() == LayoutType::styleComparison) {
        field_ = makeDesignNumberField<int64_t>(value_, spec, this);
        field_->setObjectName(QStringLiteral("columnQuantityField"));
        field_->installEventFilter(this);
        setControl(field_, Qt::AlignBaseline);
        return;
    }
    element_ = makeAutoQuantityElement(value_, revealValue, ui::PluvoToggleElement::titledToggle(tr("Auto")), spec, this);
    // The cast is unchecked: it holds as long as makeAutoQuantityElement() puts a StepperTextField
    // into the element.
    field_ = static_cast<ui::StepperTextField*>(element_->editor());
    field_->setObjectName(QStringLiteral("columnQuantityField"));
    element_->toggle()->setObjectName(QStringLiteral("columnQuantityAuto"));
    element_->toggle()->setProperty("knRole", QStringLiteral("checkbox"));
    setControl(element_, Qt::AlignBaseline);

    // The secondary colour for text and tint: the system grey, which reads in either scheme.
    ui::NoticeOptions options;
    options.color = ui::StandardColor::gray;
    options.background = ui::StandardColor::gray;
    options.customControlSize = ui::ControlSize::mini;
    notice_ = new ui::Notice(slotCountText(finalSlotCount_), options, this);
    notice_->setObjectName(QStringLiteral("columnQuantityNotice"));
    notice_->setProperty("knRole", QStringLiteral("label"));
    // The gap goes right behind the element and the notice behind the gap: with the element at
    // index 1 they land at 2 and 3. The element must already be in the row, since indexOf() gives
    // -1 for a widget the layout does not hold.
    rowLayout()->insertSpacing(rowLayout()->indexOf(element_) + 1, 16);
    rowLayout()->insertWidget(rowLayout()->indexOf(element_) + 2, notice_, 0, Qt::AlignVCenter);
    notice_->setToolTip(tooltip());
    ui::refreshOn(this, value_, [this] { refreshNotice(); });
}

QString ColumnQuantityEditor::tooltipFor(LayoutType layout) {
    switch (layout) {
    case LayoutType::styleComparison:
        return columnsTooltipStyleComparison;
    case LayoutType::columns:
        return columnsTooltipColumns;
    // Any other layout gets a null string, so it has no help text for columns.
    default:
        return {};
    }
}

QString ColumnQuantityEditor::slotCountText(int64_t count) {
    return count == 1 ? tr("1 Column") : tr("%1 Columns").arg(count);
}

// This changes only the number shown beside Auto, not the stored value; without a notice the
// number is just kept.
void ColumnQuantityEditor::setFinalSlotCount(int64_t count) {
    finalSlotCount_ = count;
    refreshNotice();
}

// The text is renewed even while the notice is hidden, so it is already right when the stored
// value becomes 0 and the notice appears.
void ColumnQuantityEditor::refreshNotice() {
    if (!notice_) return;
    const QString text = slotCountText(finalSlotCount_);
    notice_->label()->setText(text);
    notice_->setProperty("knValue", text);
    notice_->setAccessibleName(text);
    notice_->setVisible(value_.get() == 0);
}

// The event is passed on after the correction, so the field still handles its own Show.
bool ColumnQuantityEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::Show) correctOutOfRangeCount();
    return DesignFieldRow::eventFilter(watched, event);
}

void ColumnQuantityEditor::correctOutOfRangeCount() {
    const int64_t stored = value_.get();
    // A value in range is left alone, so showing the field again writes nothing more.
    if (stored >= 1 && stored <= 20) return;
    // A correction of what the file holds, not an edit of the user's.
    ui::EditHistory::Scope scope(ui::EditHistory::fixUp());
    // The scope above must still be open here, so that the write counts as a fix-up. The value is
    // replaced, not clamped: a stored 0 and a stored 25 both become 2.
    value_.set(revealValue);
}

// --- Row quantity.

RowQuantityEditor::RowQuantityEditor(ui::Binding<int64_t> value, const QString& name, const QString& placeholder,
                                     const QString& tooltip, QWidget* parent)
    : DesignFieldRow(name, tooltip, parent) {
    DesignNumberFieldSpec<int64_t> spec{name, placeholder, tr("/ page (max)"), fieldWidth,
                                        design_field::clamping<int64_t>(1, 100), design_field::rangeOf(1, 100)};
    // The binding is handed on to the element; this row keeps none and needs no refresh of its
    // own.
    element_ = makeAutoQuantityElement(std::move(value), revealValue, ui::PluvoToggleElement::titledToggle(tr("Auto")),
                                       spec, this);
    element_->editor()->setObjectName(QStringLiteral("rowQuantityField"));
    element_->toggle()->setObjectName(QStringLiteral("rowQuantityAuto"));
    element_->toggle()->setProperty("knRole", QStringLiteral("checkbox"));
    setControl(element_, Qt::AlignBaseline);
}

ui::StepperTextField* RowQuantityEditor::field() const {
    return static_cast<ui::StepperTextField*>(element_->editor());
}

// --- Row spacing.

namespace {

// Gives the slider positions in the order of the enum. The loop counts up from 0, so the presets
// must be numbered without gaps and legacy must stay the last, or presets after it would not be
// offered.
std::vector<int> offeredPositions(bool withLegacy) {
    std::vector<int> positions;
    for (int preset = 0; preset <= int(RowSpacingPreset::legacy); ++preset) {
        if (RowSpacingPreset(preset) == RowSpacingPreset::legacy && !withLegacy) continue;
        positions.push_back(int(row_spacing_preset::sliderValue(RowSpacingPreset(preset))));
    }
    return positions;
}

}  // namespace

// value_ is declared before showLegacyOption_ in the class and so is initialised first; the flag
// must read value_, as the parameter has been moved from by then.
RowSpacingEditor::RowSpacingEditor(ui::Binding<RowSpacingPreset> value, QWidget* parent)
    : DesignFieldRow(tr("Spacing"), tr("Choose how much space to put between rows."), parent),
      value_(std::move(value)),
      showLegacyOption_(value_.get() == RowSpacingPreset::legacy) {
    // The slider works in whole positions and the binding in presets. Writing ignores the current
    // preset, since the position alone decides the new one.
    auto position = value_.map<int>(
        [](const RowSpacingPreset& preset) { return int(row_spacing_preset::sliderValue(preset)); },
        [](const RowSpacingPreset&, const int& written) { return row_spacing_preset::fromSliderValue(written); });
    slider_ = new ui::PresetSlider(position, offeredPositions(showLegacyOption_), this);
    slider_->setObjectName(QStringLiteral("rowSpacingSlider"));
    slider_->setAccessibleName(tr("Row Spacing"));
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->setAttribute(Qt::WA_Hover);
    slider_->installEventFilter(this);
    slider_->setMinimumWidth(120);
    setControl(slider_, Qt::AlignVCenter, true);
    auto refreshValue = [this] {
        slider_->setProperty("knValue", QString::fromUtf8(rawValue(value_.get()).data()));
        placeHoverLabel();
    };
    // The slider's signal carries the label along with the knob, while refreshOn also catches
    // changes of the preset that come from elsewhere.
    connect(slider_, &QSlider::valueChanged, this, refreshValue);
    ui::refreshOn(this, value_, refreshValue);
}

QString RowSpacingEditor::presetName(RowSpacingPreset preset) {
    // The array is indexed by the preset's number, unchecked, so a new preset needs its name at
    // the matching place: number 3 gives "Medium". QT_TR_NOOP only marks the words; tr()
    // translates them at each call.
    static const std::array<const char*, 7> names{QT_TR_NOOP("None"),  QT_TR_NOOP("Extra Small"), QT_TR_NOOP("Small"),
                                                  QT_TR_NOOP("Medium"), QT_TR_NOOP("Large"),       QT_TR_NOOP("Extra Large"),
                                                  QT_TR_NOOP("Match Older Versions")};
    return tr(names[size_t(preset)]);
}

void RowSpacingEditor::setHovered(bool hovered) {
    // Leave and Hide may both arrive for one exit, and a repeated call must neither restart the
    // wait nor raise the generation.
    if (hovered == hovered_) return;
    hovered_ = hovered;
    const uint64_t generation = ++hoverGeneration_;
    placeHoverLabel();
    if (!hovered) return;
    QPointer<RowSpacingEditor> self(this);
    // Entering, leaving and entering again within the delay gives generations 1, 2 and 3. The
    // first callback then finds hovered_ true but 1 != 3, so it does nothing and the focus waits
    // for the full delay of the latest entry. The QPointer is tested before any member is read.
    ui::after(this, std::chrono::milliseconds(hoverFocusDelayMs), [self, generation] {
        if (!self || self->hoverGeneration_ != generation || !self->hovered_) return;
        self->slider_->setFocus(Qt::OtherFocusReason);
    });
}

bool RowSpacingEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_) {
        switch (event->type()) {
        case QEvent::Enter:
            setHovered(true);
            break;
        case QEvent::Leave:
        // The label is a child of the window, so hiding the slider does not hide it; Hide has to
        // end the hover as well.
        case QEvent::Hide:
            setHovered(false);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            placeHoverLabel();
            break;
        default:
            break;
        }
    }
    return DesignFieldRow::eventFilter(watched, event);
}

void RowSpacingEditor::placeHoverLabel() {
    if (!hovered_) {
        if (hoverLabel_) hoverLabel_->hide();
        return;
    }
    // The label floats over the rows below the slider: a child of the window, raised.
    QWidget* host = window();
    // The window owns the capsule and may destroy it, in which case the QPointer reads null and a
    // new one is made. If the editor has moved to another window, the old capsule is deleted and
    // replaced. The cast holds because only this method fills hoverLabel_.
    auto* capsule = static_cast<RowSpacingHoverCapsule*>(hoverLabel_.data());
    if (!capsule || capsule->parentWidget() != host) {
        delete capsule;
        capsule = new RowSpacingHoverCapsule(host);
        hoverLabel_ = capsule;
    }
    const auto& presets = slider_->presets();
    const int count = int(presets.size());
    const int index = slider_->presetIndex();
    capsule->setText(presetName(row_spacing_preset::fromSliderValue(count > 0 ? presets[size_t(index)] : 0)));
    // The guide: the knob's centre, the track's outer end at the first and the last tick.
    double guide = slider_->thumbCentre(index);
    // With six presets and a handle 20 wide, the guide moves 10 left at index 0, 10 right at index
    // 5 and not at all between. A lone preset would be both first and last, so it keeps the knob's
    // centre.
    if (count >= 2 && index <= 0) guide -= slider_->handleWidth() / 2.0;
    if (count >= 2 && index >= count - 1) guide += slider_->handleWidth() / 2.0;
    // The label's frame is 6 points narrower than its capsule on each side, so the capsule
    // reaches a little past the track's ends.
    const double frameWidth = capsule->capsuleSize().width() - 12;
    // labelGuide() gives the point of the narrower frame that belongs on the guide, and the 6
    // steps back from the frame's edge to the capsule's. For a capsule 55 wide the frame is 43; a
    // guide point at its middle, 21.5, puts the left edge 27.5 before the knob, which centres the
    // capsule on it.
    const double left = guide - ui::PresetGuide::labelGuide(frameWidth, index, count) - 6;
    const QPoint origin = slider_->mapTo(host, QPoint(int(std::round(left)), slider_->height() + 4));
    capsule->move(origin);
    capsule->show();
    // Raised last, since widgets added to the window after the capsule would otherwise cover it.
    capsule->raise();
}

}  // namespace kn

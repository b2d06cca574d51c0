/*
 * Builds the form rows for a grid's column count, row count and line alignment, which edit through
 * the bindings they are given. Both count rows take their number field and Auto check box from one
 * factory; the row count adds a button that opens a popover on the alignment offset of the same
 * value. The row count and line alignment rows register a refresh on their bindings, which works
 * out visibility, tooltips, icons and opacity anew from the current values. A click therefore
 * travels from control to binding to refresh, and a change made elsewhere takes just the last
 * step.
 */
#include "app/editors/grid_quantity_editors.hpp"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controls/accessibility.hpp"
#include "app/controls/icons.hpp"
#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/editors/design_number_field.hpp"
#include "app/editors/models/glyph_grid_editor_rules.hpp"
#include "app/editors/row_alignment_editor.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/font_style.hpp"
#include "app/runtime/popover.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

namespace {

namespace grid_rules = glyph_grid_editor;

QString gridText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ui::ToggleElementRow* makeGridQuantityElement(ui::Binding<int64_t> value, int64_t revealValue, const QString& name,
                                              const QString& tooltip, QWidget* parent) {
    // Typed numbers go through clampedQuantity before they are accepted, so columns and rows share
    // one range rule and neither row checks the number again.
    DesignNumberFieldSpec<int64_t> spec{name, QString::fromUtf8(grid_rules::quantityPlaceholder),
                                        QObject::tr(grid_rules::quantityTrailingText), grid_rules::quantityFieldWidth,
                                        [](const int64_t& typed) -> std::optional<int64_t> {
                                            return grid_rules::clampedQuantity(typed);
                                        }};
    auto* element = makeAutoQuantityElement(std::move(value), revealValue,
                                            ui::PluvoToggleElement::titledToggle(QObject::tr("Auto")), spec, parent);
    // The role goes on the inner toggle and not on the element, because the element also holds the
    // number field.
    element->toggle()->setProperty("knRole", QStringLiteral("checkbox"));
    element->setToolTip(tooltip);
    return element;
}

// --- Columns.

GridColumnQuantityEditor::GridColumnQuantityEditor(ui::Binding<int64_t> value, const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Columns"), tooltip, parent) {
    element_ = makeGridQuantityElement(std::move(value), grid_rules::columnRevealValue, tr("Columns"), tooltip, this);
    addControl(element_, Qt::AlignBaseline);
}

// --- Rows.

GridRowQuantityEditor::GridRowQuantityEditor(ui::Binding<GridRowQuantity> value, ui::Binding<bool> usesGlyphInfoLabels,
                                             const QString& tooltip, QWidget* parent)
    : DesignEditorRow(tr("Rows"), tooltip, parent), value_(std::move(value)), usesGlyphInfoLabels_(std::move(usesGlyphInfoLabels)) {
    // The element edits the quantity member alone; the alignment offset in the same struct is
    // edited through the popover. The member binding is taken from value_, since the constructor's
    // parameter has already been moved from.
    element_ = makeGridQuantityElement(value_.member(&GridRowQuantity::quantity), grid_rules::rowRevealValue, tr("Rows"),
                                       tooltip, this);
    addControl(element_, Qt::AlignBaseline);
    // The index is counted from the end of the layout as it stands now, so this has to run between
    // the two addControl calls. Later, the gap of 5 would land in front of a different item.
    rowLayout()->insertSpacing(rowLayout()->count() - 1, 5);
    align_ = new QToolButton(this);
    align_->setText(tr("Align"));
    align_->setIcon(ui::Icons::icon("arrow.up.and.line.horizontal.and.arrow.down"));
    align_->setIconSize(QSize(12, 12));
    align_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    align_->setAccessibleName(tr("Align"));
    connect(align_, &QToolButton::clicked, this, [this] { toggleAlignmentEditor(); });
    addControl(align_, Qt::AlignVCenter, true);
    // Registered last because refresh uses align_, which has to exist by then.
    ui::refreshOn(this, value_, [this] { refresh(); });
}

ui::Popover* GridRowQuantityEditor::popover() const { return popover_.data(); }

// popover_ is a QPointer and turns null when the popover is destroyed by someone else, so this
// cannot go on reporting a popover that is gone.
bool GridRowQuantityEditor::alignmentEditorIsVisible() const { return popover_ != nullptr; }

// While a popover is up this only asks it to dismiss. Restoring the button and clearing popover_
// are left to the dismissed handler, so closing from here and closing from refresh() clean up in
// the same way.
void GridRowQuantityEditor::toggleAlignmentEditor() {
    if (popover_) {
        popover_->dismiss();
        return;
    }
    auto* popover = new ui::Popover(align_);
    popover->setObjectName(QStringLiteral("rowAlignment"));
    // The offset is handed over as a binding and stays live. The label flag is read once, so a
    // change to it reaches the next popover and not the open one.
    popover->setContent(new RowAlignmentEditor(value_.member(&GridRowQuantity::verticalAlignmentOffset),
                                               usesGlyphInfoLabels_.get(), 10));
    popover_ = popover;
    // The button takes no clicks while its popover is shown.
    align_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The popover is the sender of this signal, so it is deleted later and not inside its own
    // emission. Clearing popover_ at once lets the next click open a new one without waiting for
    // that deletion.
    connect(popover, &ui::Popover::dismissed, this, [this, popover] {
        align_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        popover_ = nullptr;
        popover->deleteLater();
    });
    // Above the button, its arrow on the popover's bottom edge.
    popover->present(ui::Popover::Edge::top);
}

void GridRowQuantityEditor::refresh() {
    const int64_t quantity = value_.get().quantity;
    align_->setVisible(grid_rules::showsAlignButton(quantity));
    align_->setToolTip(gridText(grid_rules::alignButtonHelp(quantity)));
    // A popover must not outlive its anchor: without this it would stay open over a hidden button
    // and still edit the offset.
    if (!grid_rules::showsAlignButton(quantity) && popover_) popover_->dismiss();
}

// --- Line alignment.

GridLineAlignEditor::GridLineAlignEditor(ui::Binding<GridLineAlignmentPair> value,
                                         ui::Binding<WritingDirection> writingDirection, ui::Binding<int64_t> itemsPerLine,
                                         QWidget* parent)
    : DesignEditorRow(tr("Align Lines"), gridText(grid_rules::lineAlignHelp(writingDirection.get())), parent),
      value_(std::move(value)),
      writingDirection_(std::move(writingDirection)),
      itemsPerLine_(std::move(itemsPerLine)) {
    auto* stack = new QWidget(this);
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    picker_ = new QWidget(stack);
    picker_->setAccessibleName(tr("Alignments"));
    // The segments run left to right in every interface language.
    picker_->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(picker_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_ = new QButtonGroup(picker_);
    group_->setExclusive(true);
    // Indexed by the integer value of the alignment, so the order must match the enum, and a new
    // enum case needs its title added here.
    static const char* const titles[] = {QT_TR_NOOP("Left"), QT_TR_NOOP("Center"), QT_TR_NOOP("Right"),
                                         QT_TR_NOOP("Justified")};
    for (const GridLineAlignment alignment : allCases<GridLineAlignment>()) {
        // The enum value is also the button's id in the group, which lets the click handler and
        // refresh() cast an id straight back to an alignment.
        const int index = int(alignment);
        auto* segment = new QToolButton(picker_);
        // Named after the raw value and not the translated title, so the object name is the same
        // in every interface language.
        segment->setObjectName(QStringLiteral("alignLines:") + gridText(std::string(rawValue(alignment))));
        segment->setText(tr(titles[index]));
        segment->setAccessibleName(tr(titles[index]));
        // Just the icon is drawn, but the text set above is still needed: refresh() collects it
        // for the picker's value.
        segment->setToolButtonStyle(Qt::ToolButtonIconOnly);
        segment->setCheckable(true);
        ui::accessibility::setRole(segment, QAccessible::RadioButton);
        segment->setIconSize(QSize(14, 14));
        segment->setFixedSize(28, 20);
        group_->addButton(segment, index);
        row->addWidget(segment);
    }
    // idClicked comes from clicks and not from setChecked, so the checking done in refresh() does
    // not write back. Only the horizontal part of the pair is replaced, and a click on the segment
    // already chosen sets nothing.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        GridLineAlignmentPair pair = value_.get();
        if (pair.horizontal == GridLineAlignment(index)) return;
        pair.horizontal = GridLineAlignment(index);
        value_.set(pair);
    });
    ui::accessibility::setGroupLabel(picker_, label());
    column->addWidget(picker_, 0, Qt::AlignLeft);
    hint_ = new QLabel(tr(grid_rules::lineAlignHint), stack);
    hint_->setWordWrap(true);
    hint_->setFont(ui::font_style::font(ui::FontStyle::system, ui::TextStyle::caption));
    column->addWidget(hint_);
    addControl(stack, Qt::AlignTop, true);
    // The label stands beside the picker.
    rowLayout()->setAlignment(label(), Qt::AlignTop);
    // The segments are 20 high with no margins around them, so the label becomes 20 high too and
    // spans the picker without the hint below it.
    label()->setFixedHeight(picker_->sizeHint().height());
    refreshHintColor();
    refreshOnEach(this, {value_.source(), writingDirection_.source(), itemsPerLine_.source()}, [this] { refresh(); });
}

// Starts from the row's own palette and not the hint's, so repeated calls do not fade the colour
// further. An alpha of 0.5 becomes 0.4 each time.
void GridLineAlignEditor::refreshHintColor() {
    // The secondary colour at 0.8, following the colour scheme.
    QPalette faint = palette();
    QColor secondary = faint.color(QPalette::PlaceholderText);
    secondary.setAlphaF(float(secondary.alphaF() * 0.8));
    faint.setColor(QPalette::WindowText, secondary);
    hint_->setPalette(faint);
}

void GridLineAlignEditor::changeEvent(QEvent* event) {
    DesignEditorRow::changeEvent(event);
    // hint_ is null until the constructor has built it, and a palette change can arrive before
    // that. The new palette is set on the hint and not on this row, so the call does not trigger
    // itself.
    if (event->type() == QEvent::PaletteChange && hint_) refreshHintColor();
}

void GridLineAlignEditor::refresh() {
    const WritingDirection direction = writingDirection_.get();
    const bool vertical = grid_rules::isVertical(direction);
    const QString help = gridText(grid_rules::lineAlignHelp(direction));
    ui::Environment::set(label(), ui::keys::inheritedTooltip, std::optional<QString>(help));
    QStringList titles;
    const int current = int(value_.get().horizontal);
    for (QAbstractButton* button : group_->buttons()) {
        const auto alignment = GridLineAlignment(group_->id(button));
        button->setIcon(ui::Icons::icon(grid_rules::lineAlignSymbol(alignment, vertical)));
        button->setToolTip(help);
        titles << button->text();
    }
    if (auto* button = group_->button(current); button && !button->isChecked()) button->setChecked(true);
    // The titles were gathered in the order the buttons were added, which has to agree with the
    // enum values for `current` to point at the right one.
    picker_->setProperty("knValue", pickerValue(titles, current));
    hint_->setToolTip(help);
    // Without an effect the label and picker are drawn at half opacity and the hint appears, but
    // nothing is disabled, so an alignment can still be chosen in advance.
    const bool hasEffect = grid_rules::lineAlignHasEffect(itemsPerLine_.get());
    hint_->setVisible(!hasEffect);
    setDrawnOpacity(label(), hasEffect ? 1 : 0.5);
    setDrawnOpacity(picker_, hasEffect ? 1 : 0.5);
}

}  // namespace kn

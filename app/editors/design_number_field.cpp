/*
 * Supplies the compiled parts behind the templates in the header: unit texts, the text after a
 * number, the row that holds one control, and the Auto element. Units reach the screen as plain
 * strings, so when a unit changes the field's trailing text and the row's help have to be set
 * again; both setters return early if nothing differs. The Auto element wraps a number field in a
 * toggle row that treats 0 as Auto.
 */
#include "app/editors/design_number_field.hpp"

#include <QHBoxLayout>

#include "app/controls/pluvo_form_label.hpp"
#include "app/runtime/environment_keys.hpp"

namespace kn {

namespace design_field {

QString unitSymbol(GraphicLengthUnit unit, GraphicLengthUnit::Usage usage) {
    return QString::fromStdString(unit.symbol(GraphicLengthUnit::Width::abbreviated, usage));
}

QString unitName(GraphicLengthUnit unit, GraphicLengthUnit::Usage usage) {
    return QString::fromStdString(unit.symbol(GraphicLengthUnit::Width::wide, usage));
}

}  // namespace design_field

void setDesignFieldTrailingText(ui::StepperTextField* field, const QString& text) {
    const QVariant shown = field->property("knTrailingText");
    // An invalid property means no text was ever recorded, so even an empty text is then applied.
    // makeDesignNumberField records its text before calling here, which makes that first call
    // return at once.
    if (shown.isValid() && shown.toString() == text) return;
    field->setProperty("knTrailingText", text);
    field->setAccessibleDescription(text);
    // setAccessories takes both sides together, so the leading one is read back from the look and
    // passed on; otherwise changing a unit would drop it.
    field->setAccessories(field->look().leadingAccessory,
                          text.isEmpty() ? std::nullopt : std::optional(ui::textAccessory(text)));
}

void DesignFieldRow::setControl(QWidget* control, Qt::Alignment alignment, bool stretches, bool ownHelp) {
    control_ = control;
    addControl(control, alignment, ownHelp);
    if (stretches) {
        // The index is looked up after addControl has placed the control. If the last item kept
        // its stretch, the free width would be shared between it and the control.
        const int index = rowLayout()->indexOf(control);
        rowLayout()->setStretch(index, 1);
        // The spacer after it gives its width up.
        rowLayout()->setStretch(rowLayout()->count() - 1, 0);
    }
}

void DesignFieldRow::setHelp(const QString& help) {
    // Until a help was set, help() falls back to the row's tooltip, so setting that same text does
    // nothing.
    if (help == this->help()) return;
    help_ = help;
    ui::Environment::set(label(), ui::keys::inheritedTooltip, std::optional<QString>(help));
    if (control_) control_->setToolTip(help);
}

ui::ToggleElementRow* makeAutoQuantityElement(ui::Binding<int64_t> value, int64_t revealValue, ui::ToggleFactory toggle,
                                              DesignNumberFieldSpec<int64_t> field, QWidget* parent) {
    ui::ToggleElementOptions options;
    options.showWhenToggleIs = false;
    options.maintainEditorHeight = true;
    options.editorGivesHeight = true;  // a number field follows the row's control size wholly
    options.style = ui::ToggleElementStyle::trailingCheckbox;
    options.alignment = Qt::AlignBaseline;
    options.spaceBetween = design_field::emSpace;
    const QString title = field.title;
    // The 0 is the value stored for Auto, and showWhenToggleIs false shows the field while the
    // toggle is off. With a reveal value of 3 and nothing remembered, unticking writes 3.
    auto* element = ui::PluvoToggleElement::make<int64_t>(
        std::move(value), 0, revealValue, std::move(options), std::move(toggle),
        [field](ui::Binding<int64_t> remembered, QWidget* editorParent) -> QWidget* {
            return makeDesignNumberField<int64_t>(std::move(remembered), field, editorParent);
        },
        parent);
    // Read with the quantity it makes automatic ("Columns Auto"), as the row shows it.
    element->toggle()->setAccessibleName(QObject::tr("%1 Auto").arg(title));
    return element;
}

}  // namespace kn

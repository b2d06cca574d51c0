/*
 * Builds a row in which an "Auto" toggle and a number field edit one bound position that is either
 * automatic or a measurement. The binding is first mapped to an optional, where none stands for
 * automatic, so the toggle and the field both work on that single value. A fallback position,
 * looked up by the current unit, feeds the field while no number is stored and also serves as its
 * placeholder. When the unit changes, the constructor's subscription leads to unitChanged, which
 * replaces the fallback and then announces it to the binding that reads it.
 */
#include "app/editors/typed_attribute_editors.hpp"

#include <QPointer>

#include "app/controls/pluvo_form_label.hpp"
#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/editors/design_number_field.hpp"
#include "app/editors/models/typed_field_rules.hpp"
#include "app/runtime/environment_keys.hpp"
#include "app/runtime/widget_bindings.hpp"

// The row of the content's top position.
namespace kn {

namespace {

QString positionText(const std::string& text) { return QString::fromStdString(text); }

QString positionUnitSymbol(const GraphicLengthUnit& unit) {
    return positionText(unit.symbol(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::general));
}

}  // namespace

// The help text reads the unit parameter while it is still whole, because the base is constructed
// before the parameter is moved away. The fallback and the shown unit read the member instead, so
// unit_ must be declared before both of them in the class.
YPositionEditor::YPositionEditor(ui::Binding<AutoValue<Measurement>> value, ui::Binding<GraphicLengthUnit> unit,
                                 QWidget* parent)
    : DesignEditorRow(tr(y_position_editor::name), positionText(y_position_editor::help(unit.get())), parent),
      value_(std::move(value)),
      unit_(std::move(unit)),
      fallback_(y_position_editor::fallback()[unit_.get()]),
      shownUnit_(unit_.get()) {
    const bool small = ui::Environment::get(this, ui::keys::controlSize) <= ui::ControlSize::small;
    ui::Binding<std::optional<Measurement>> finalValue = value_.map<std::optional<Measurement>>(
        [](const AutoValue<Measurement>& position) { return position.optionalValue(); },
        [](const AutoValue<Measurement>&, const std::optional<Measurement>& written) {
            return written ? AutoValue<Measurement>::value(*written) : AutoValue<Measurement>::automatic();
        });
    QPointer<YPositionEditor> self(this);
    // Read-only binding, since it has no setter. It looks the fallback up at each read, and the
    // guarded pointer yields a default measurement if the row has already been destroyed.
    ui::Binding<Measurement> whenRevealing([self] { return self ? self->fallback_ : Measurement(); }, nullptr,
                                           &fallbackChanges_);
    ui::ToggleElementOptions options;
    options.showWhenToggleIs = false;
    options.maintainEditorHeight = true;
    options.editorGivesHeight = true;  // a number field follows the row's control size wholly
    options.alignment = Qt::AlignBaseline;
    options.spaceBetween = design_field::emSpace;
    element_ = ui::PluvoToggleElementOptional::make<Measurement>(
        finalValue, std::nullopt, whenRevealing, options, tr("Auto"),
        [self, small](ui::Binding<Measurement> edited, QWidget* parent) -> QWidget* {
            const QString placeholder = self ? positionText(self->fallback_.formattedValue()) : QString();
            // Typing replaces only the number and keeps the unit of the current position: 12 typed
            // over 5 mm stores 12 mm, even if the row's unit is another one.
            auto* field = makeDesignNumberField<double>(
                edited.map<double>([](const Measurement& length) { return length.value; },
                                   [](const Measurement& current, const double& typed) {
                                       return Measurement(typed, current.unit);
                                   }),
                {tr(y_position_editor::name), placeholder, positionUnitSymbol(edited.get().unit),
                 int(y_position_editor::fieldWidth), {}},
                parent);
            field->setFixedHeight(int(y_position_editor::fieldHeight(small)));
            // The unit after the number is the edited position's own.
            ui::refreshOn(field, edited, [field, edited] {
                setDesignFieldTrailingText(field, positionUnitSymbol(edited.get().unit));
            });
            // The first field made is the row's.
            if (self && !self->field_) self->field_ = field;
            return field;
        },
        this);
    element_->toggle()->setAccessibleName(tr("Auto"));
    element_->toggle()->setProperty("knRole", QStringLiteral("checkbox"));
    addControl(element_, Qt::AlignBaseline);
    unit_.onChange(this, [this] { unitChanged(); });
}

void YPositionEditor::unitChanged() {
    const GraphicLengthUnit unit = unit_.get();
    // A notification that brings the same unit ends here, so the fallback's listeners are not
    // woken for nothing.
    if (unit == shownUnit_) return;
    shownUnit_ = unit;
    fallback_ = y_position_editor::fallback()[unit];
    // Must come after the assignment above, because listeners that read the binding again get
    // whatever fallback_ holds at that moment.
    fallbackChanges_.notifyChanged();
    const QString help = positionText(y_position_editor::help(unit));
    ui::Environment::set(label(), ui::keys::inheritedTooltip, std::optional<QString>(help));
    element_->setToolTip(help);
    // The stored position follows the unit as the section converts its lengths; the hidden
    // field's position follows the fallback a turn later.
    if (field_) field_->setPlaceholderText(positionText(fallback_.formattedValue()));
}

}  // namespace kn

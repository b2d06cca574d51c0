/*
 * Two number fields edit the width and height of one shared size. Each field maps the binding down
 * to the number of its side, so a write puts that number into a copy of the current size and
 * leaves the unit and the other side as they are. The optional validator judges the whole size,
 * and the unit text is watched separately.
 */
#include "app/editors/size_measurement_editor.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "app/controls/pluvo_text_field.hpp"
#include "app/runtime/widget_bindings.hpp"

namespace kn {

SizeMeasurementEditor::SizeMeasurementEditor(ui::Binding<SizeMeasurement> size, Validator validator, QWidget* parent)
    : QWidget(parent), size_(std::move(size)), validator_(std::move(validator)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    width_ = makeField(&SizeMeasurement::width, tr("Width"), "arrow.left.and.right", -0.5);
    row->addWidget(width_, 1);
    // An em space serves as the gap, so it grows with the font.
    row->addWidget(new QLabel(QString(QChar(0x2003)), this));
    height_ = makeField(&SizeMeasurement::height, tr("Height"), "arrow.up.and.down", 0);
    row->addWidget(height_, 1);
}

ui::StepperTextField* SizeMeasurementEditor::makeField(Measurement SizeMeasurement::*side, const QString& title,
                                                       const char* symbol, double symbolOffset) {
    // The lambdas below outlive this call, so they capture this copy of the binding.
    auto size = size_;
    ui::PluvoTextField::Options<double> options;
    options.title = title;
    options.placeholder = title;
    options.arrowKeys = ui::ArrowKeyIncrements::standard();
    options.leadingAccessory = ui::symbolAccessory(symbol, symbolOffset);
    // The unit text of the side's unit now, so that the accessories are made once.
    auto unitText = [size, side] {
        return QString::fromStdString((size.get().*side).unit.symbol(GraphicLengthUnit::Width::abbreviated));
    };
    const QString shownUnit = unitText();
    options.trailingAccessory = ui::textAccessory(shownUnit);
    if (validator_) {
        // The typed number is tried in a full size, so a rule may weigh both sides. The accepted
        // side may come back in another unit and is converted to the field's own: 1 cm becomes 10
        // in a field showing millimetres. An empty result means the size was refused.
        options.liveValidator = [size, side, validator = validator_](const double& typed) -> std::optional<double> {
            SizeMeasurement candidate = size.get();
            (candidate.*side).value = typed;
            const auto accepted = validator(candidate);
            if (!accepted) return std::nullopt;
            return ((*accepted).*side).converted((candidate.*side).unit).value;
        };
    }
    auto number = size.map<double>([side](const SizeMeasurement& value) { return (value.*side).value; },
                                   [side](const SizeMeasurement& current, const double& typed) {
                                       SizeMeasurement changed = current;
                                       (changed.*side).value = typed;
                                       return changed;
                                   });
    auto* field = ui::PluvoTextField::numeric<double>(number, std::move(options), this);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setProperty("knUnitText", shownUnit);
    // Its unit is its description, as a screen reader reads a number field's unit.
    field->setAccessibleDescription(shownUnit);
    // The unit text follows the side's unit.
    ui::refreshOn(field, size, [field, unitText, symbol, symbolOffset] {
        const QString text = unitText();
        // Most changes touch only the number; returning here avoids rebuilding the accessories for
        // them.
        if (field->property("knUnitText").toString() == text) return;
        field->setProperty("knUnitText", text);
        field->setAccessibleDescription(text);
        field->setAccessories(ui::symbolAccessory(symbol, symbolOffset), ui::textAccessory(text));
    });
    return field;
}

}  // namespace kn

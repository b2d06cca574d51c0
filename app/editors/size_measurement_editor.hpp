#pragma once
// Two numeric fields side by side for a size: the width and the height, each in its own unit
// (shown after the number). Typing changes only the number of the edited side, never its unit; a
// validator, when given, sees the whole size with the typed number and refuses it or says which
// number to keep.
#include <QWidget>

#include <functional>
#include <optional>

#include "app/runtime/binding.hpp"
#include "app/units/size_measurement.hpp"

namespace kn {

namespace ui {
class StepperTextField;
}

class SizeMeasurementEditor : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<SizeMeasurement>(const SizeMeasurement&)>;
    explicit SizeMeasurementEditor(ui::Binding<SizeMeasurement> size, Validator validator = {},
                                   QWidget* parent = nullptr);

    ui::StepperTextField* widthField() const { return width_; }
    ui::StepperTextField* heightField() const { return height_; }

private:
    ui::StepperTextField* makeField(Measurement SizeMeasurement::*side, const QString& title, const char* symbol,
                                    double symbolOffset);

    ui::Binding<SizeMeasurement> size_;
    Validator validator_;
    ui::StepperTextField* width_ = nullptr;
    ui::StepperTextField* height_ = nullptr;
};

}  // namespace kn

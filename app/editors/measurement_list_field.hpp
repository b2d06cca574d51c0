#pragma once
// The field of a list of lengths typed on one line in a unit ("48 36"), shown in the list format
// (plain decimals with at most two fraction digits, no grouping, one FIGURE SPACE between them).
//
// The typed text is kept apart from the bound list: while the field has the keyboard focus each
// edit reads the numbers, passes them through the validator and writes the list when it differs
// (a refused list writes nothing), the text staying as typed; when the focus leaves, the text is
// rewritten from the list (a refused text gives way to the last accepted list). A change of the
// list made elsewhere rewrites the text only while the field has no focus. A change of the unit
// converts the list into the new unit and writes it. Text that is no number only separates numbers;
// a number written with its exponent ("1e3") is one number.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"
#include "app/units/measurement.hpp"

namespace kn {

namespace ui {
class StepperTextField;
}

class ValidatedMeasurementListEditor : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<std::vector<Measurement>>(const std::vector<Measurement>&)>;

    ValidatedMeasurementListEditor(ui::Binding<std::vector<Measurement>> measurements, ui::Binding<GraphicLengthUnit> unit,
                                   const QString& title, std::optional<QString> placeholder,
                                   GraphicLengthUnit::Usage usage, Validator validator, QWidget* parent = nullptr);

    ui::StepperTextField* field() const { return field_; }
    // The field's text as the editor keeps it.
    QString text() const;

    // The list as the field shows it: each number in the list format, joined by U+2007.
    static QString formatted(const std::vector<Measurement>& list);
    // The numbers of a text as lengths in the unit.
    static std::vector<Measurement> parsed(const QString& text, GraphicLengthUnit unit);
    // Same count and pairwise equal lengths (whatever their units).
    static bool sameLengths(const std::vector<Measurement>& a, const std::vector<Measurement>& b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const std::string& text);
    void focusLeft();
    void listChanged();
    void unitChanged();
    void showText(const QString& text);
    void write(const std::vector<Measurement>& list);

    ui::Binding<std::vector<Measurement>> measurements_;
    ui::Binding<GraphicLengthUnit> unit_;
    GraphicLengthUnit::Usage usage_;
    Validator validator_;
    GraphicLengthUnit shownUnit_;
    std::string text_;
    ui::Observable textChanges_;
    ui::StepperTextField* field_ = nullptr;
    bool leaving_ = false;
};

}  // namespace kn

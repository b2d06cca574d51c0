#pragma once
// The number fields of the design panel's rows and the pieces they are made of: a stepper field
// for a whole or decimal number with tight padding, the standard arrow-key steps, a text after the
// number (a unit or a word), the number at the trailing edge, a fixed width and a live validator
// that clamps or refuses what is typed; the row of one such field; and the "Auto" element of the
// quantities, whose check box stores 0 and hides the field while the field remembers its number.
//
// Every write of a field goes through its binding at once; the writes made while one field keeps
// the keyboard focus join into one undo step of the document.
//
//     auto* field = makeDesignNumberField<int64_t>(value, {.title = "Rows", .placeholder = "2",
//         .trailingText = "/ page (max)", .width = 113, .validator = design_field::clamping<int64_t>(1, 100),
//         .range = design_field::rangeOf(1, 100)});
#include <QApplication>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/controls/pluvo_text_field.hpp"
#include "app/controls/pluvo_toggle_element.hpp"
#include "app/editors/design_attribute_editors.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/edit_history.hpp"
#include "app/units/graphic_length_unit.hpp"

namespace kn {

namespace design_field {

// A live validator that brings a number into [lowest, highest]; it never refuses.
template <class T>
std::function<std::optional<T>(const T&)> clamping(T lowest, T highest) {
    return [lowest, highest](const T& typed) -> std::optional<T> { return std::clamp(typed, lowest, highest); };
}

// The unit's texts as the rows show them: the abbreviated symbol after a number ("pt", "in", "mm",
// "Q" for font sizes and "H" otherwise) and the wide name in help texts ("points", "inches",
// "millimeters", "Q" for font sizes and "Ha" otherwise).
QString unitSymbol(GraphicLengthUnit unit, GraphicLengthUnit::Usage usage = GraphicLengthUnit::Usage::general);
QString unitName(GraphicLengthUnit unit, GraphicLengthUnit::Usage usage = GraphicLengthUnit::Usage::general);

// The range of a field whose validator keeps its number in [lowest, highest].
inline std::function<ui::NumberRange()> rangeOf(double lowest, double highest) {
    return [lowest, highest] { return ui::NumberRange{lowest, highest}; };
}

// One EM SPACE, the gap between an Auto check box and its field.
inline const QString emSpace = QString(QChar(0x2003));

// A binding whose writes join the undo step of the widget's current focus session (the widget is
// looked up when a write happens, so it may be set after the binding is made).
template <class T>
ui::Binding<T> mergedPerFocus(ui::Binding<T> value, std::shared_ptr<QPointer<QWidget>> widget) {
    return ui::Binding<T>([value] { return value.get(); },
                          value.isReadOnly() ? typename ui::Binding<T>::Setter{}
                                             : typename ui::Binding<T>::Setter{[value, widget](const T& written) {
                                                   const QPointer<QWidget>& target = *widget;
                                                   if (!target) {
                                                       value.set(written);
                                                       return;
                                                   }
                                                   ui::EditHistory::Scope scope(ui::EditHistory::merging(
                                                       ui::FocusSessionKey::of(target.data())));
                                                   value.set(written);
                                               }},
                          value.source());
}

// A binding whose writes join the undo step of the focus session of the container's field that
// has the keyboard focus (writes made while none of its fields has it are steps of their own).
template <class T>
ui::Binding<T> mergedPerFocusedField(ui::Binding<T> value, QPointer<QWidget> container) {
    return ui::Binding<T>([value] { return value.get(); },
                          value.isReadOnly() ? typename ui::Binding<T>::Setter{}
                                             : typename ui::Binding<T>::Setter{[value, container](const T& written) {
                                                   QWidget* focused = QApplication::focusWidget();
                                                   if (!container || !focused || !container->isAncestorOf(focused)) {
                                                       value.set(written);
                                                       return;
                                                   }
                                                   ui::EditHistory::Scope scope(
                                                       ui::EditHistory::merging(ui::FocusSessionKey::of(focused)));
                                                   value.set(written);
                                               }},
                          value.source());
}

}  // namespace design_field

template <class T>
struct DesignNumberFieldSpec {
    QString title;
    QString placeholder;
    // The text after the number; empty: none.
    QString trailingText;
    int width = 56;
    // Applied to every typed or stepped number before it is written: the number to write, or none
    // to refuse it.
    std::function<std::optional<T>(const T&)> validator;
    // The numbers the validator takes, as a screen reader is told them; none: open.
    std::function<ui::NumberRange()> range;
};

// Replaces the text after a field's number (a unit that changed); nothing when it is the same.
void setDesignFieldTrailingText(ui::StepperTextField* field, const QString& text);

// A number field of a row (T is int64_t or double).
template <class T>
ui::StepperTextField* makeDesignNumberField(ui::Binding<T> value, DesignNumberFieldSpec<T> spec, QWidget* parent) {
    auto widget = std::make_shared<QPointer<QWidget>>();
    ui::PluvoTextField::Options<T> options;
    options.title = spec.title;
    options.placeholder = spec.placeholder;
    options.arrowKeys = ui::ArrowKeyIncrements::standard();
    options.liveValidator = std::move(spec.validator);
    // The text after the number is made with the field (rather than made again once it is set).
    if (!spec.trailingText.isEmpty()) options.trailingAccessory = ui::textAccessory(spec.trailingText);
    auto* field = ui::PluvoTextField::numeric<T>(design_field::mergedPerFocus(std::move(value), widget),
                                                 std::move(options), parent);
    field->setProperty("knTrailingText", spec.trailingText);
    *widget = field;
    ui::FocusSessionKey::of(field);
    field->setAccessibleName(spec.title);
    // The unit after the number is read as the field's description (its help stays the tooltip).
    if (!spec.trailingText.isEmpty()) field->setAccessibleDescription(spec.trailingText);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(spec.width);
    if (spec.range) field->setValidRange(std::move(spec.range));
    setDesignFieldTrailingText(field, spec.trailingText);
    return field;
}

// A row of one control after the label: a number field, or a field with more around it.
class DesignFieldRow : public DesignEditorRow {
    Q_OBJECT
public:
    DesignFieldRow(const QString& label, const QString& tooltip, QWidget* parent = nullptr)
        : DesignEditorRow(label, tooltip, parent) {}

    // Adds the row's control (with the row's help unless ownHelp); a stretching control takes the
    // row's free width.
    void setControl(QWidget* control, Qt::Alignment alignment = Qt::AlignVCenter, bool stretches = false,
                    bool ownHelp = false);
    QWidget* control() const { return control_; }
    // Changes the row's help (a unit that changed): the label's and the control's.
    void setHelp(const QString& help);
    QString help() const { return help_.value_or(tooltip()); }

private:
    QWidget* control_ = nullptr;
    std::optional<QString> help_;
};

// The Auto element of a quantity: the number field (the element's remembered number, never 0)
// and after it the toggle that the factory makes; the toggle is on while the value is 0 (Auto),
// turning it on stores 0 and hides the field, turning it off stores the remembered number (the
// reveal value when there was none) and focuses the field. The row keeps the field's height.
ui::ToggleElementRow* makeAutoQuantityElement(ui::Binding<int64_t> value, int64_t revealValue,
                                              ui::ToggleFactory toggle, DesignNumberFieldSpec<int64_t> field,
                                              QWidget* parent);

}  // namespace kn

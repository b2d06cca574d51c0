#pragma once
// Two fields that other editors place in their rows: a list of whole numbers typed on one line
// (with an optional validator) and a list of OpenType feature tags typed as four-letter words. Both
// keep the typed text apart from the bound list: typing writes the list at once while the text
// stays as typed; leaving the field rewrites the text in its canonical form; a change of the list
// made elsewhere shows only while the field has no focus. Neither draws a label or help of its own.
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/stepper_text_field.hpp"
#include "app/editors/models/typed_field_rules.hpp"
#include "app/runtime/binding.hpp"
#include "app/runtime/observable.hpp"

namespace kn {

// A stepper field that tells its owner when it gained or lost the keyboard focus, after its own
// handling of the event (a menu or another window in front is no loss of focus).
class ListTextField : public ui::StepperTextField {
    Q_OBJECT
public:
    using ui::StepperTextField::StepperTextField;

    // Set while the field ends its editing on the way out: its last write is no typing.
    bool isEndingEditing() const { return ending_; }

signals:
    void focusGained();
    void focusLost();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool ending_ = false;
};

// The text, focus and reactions that both list fields share; the subclasses read and write lists.
class TypedListEditor : public QWidget {
    Q_OBJECT
public:
    ListTextField* field() const { return field_; }
    // The field's text as the editor keeps it.
    const std::string& text() const { return text_; }
    bool isFocused() const { return focused_; }

protected:
    explicit TypedListEditor(QWidget* parent);
    // Makes the field over the editor's text; called once by the subclass.
    void setField(ListTextField* field);
    // The field's binding: the kept text; typing reaches textTyped while focused.
    ui::Binding<std::string> textBinding();
    void showText(std::string text);

    // The reactions: to typing (while focused), to the focus leaving, to a change of the list.
    virtual void textTyped() = 0;
    virtual void focusLeft() = 0;
    virtual void listChanged() = 0;

private:
    ListTextField* field_ = nullptr;
    std::string text_;
    bool focused_ = false;
    ui::Observable textChanges_;
};

class ValidatedIntegerListEditor : public TypedListEditor {
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QString> placeholder;  // none: the title
        integer_list_field::Validator validator;
        std::optional<ui::TextFieldAccessory> leadingAccessory;
        std::optional<ui::TextFieldAccessory> trailingAccessory;
    };
    ValidatedIntegerListEditor(ui::Binding<std::vector<int64_t>> numbers, Options options, QWidget* parent = nullptr);

private:
    void textTyped() override;
    void focusLeft() override;
    void listChanged() override;

    ui::Binding<std::vector<int64_t>> numbers_;
    integer_list_field::Validator validator_;
    std::vector<int64_t> seen_;
};

class OpenTypeTagListEditor : public TypedListEditor {
    Q_OBJECT
public:
    explicit OpenTypeTagListEditor(ui::Binding<std::vector<OpenTypeFeatureTag>> featureTags, QWidget* parent = nullptr);

signals:
    // Why the field refuses words of its text, or an empty text once it refuses none.
    void refusalChanged(const QString& why);

private:
    void textTyped() override;
    void focusLeft() override;
    void listChanged() override;
    // Marks the words of the field that name no tag, and says why in its help and description.
    void markRefused();

    ui::Binding<std::vector<OpenTypeFeatureTag>> tags_;
    std::vector<OpenTypeFeatureTag> seen_;
};

}  // namespace kn

#pragma once
// The rules of the stepper text field, without a widget: what typing, the end of editing and the
// arrow keys do to a bound value and to the field's text. The field (stepper_text_field.hpp)
// hands every event to a StepperTextFieldCoordinator; StepperTextFieldDelegate<T> is the
// coordinator of a binding of T.
//
// Text positions here count UTF-16 units, as QString and QLineEdit do; number lists count
// characters (grapheme clusters) and are converted at the edge.
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/controls/stepper_text_field_values.hpp"
#include "app/foundation/number_list_format.hpp"
#include "app/runtime/binding.hpp"

namespace kn::ui {

// One replaced range of a text (UTF-16 positions of the text before any replacement).
struct TextReplacement {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    bool operator==(const TextReplacement&) const = default;
};

// What an arrow key does to the field's text: the replacements in text order (none: the key is
// taken and nothing changes), then the selection in the new text.
struct StepEdit {
    std::vector<TextReplacement> replacements;
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;
    // Whether the new text is still to be handed to textDidChange (number lists, whose text is the
    // value); a single value has been written already.
    bool announcesTextChange = false;
};

// Positions in a text, as UTF-16 units and as characters (grapheme clusters).
class CharacterPositions {
public:
    explicit CharacterPositions(const QString& text);
    // The character at or before a UTF-16 position (at or after it with roundUp); positions
    // beyond the text give its end.
    int64_t character(qsizetype utf16, bool roundUp = false) const;
    qsizetype utf16(int64_t character) const;
    CharacterRange characterRange(qsizetype start, qsizetype length) const;
    std::pair<qsizetype, qsizetype> utf16Range(const CharacterRange& range) const;  // start, length

private:
    std::vector<qsizetype> bounds_;  // the UTF-16 start of each character, then the text's length
};

// The part of the field's rules that does not depend on the value's type.
class StepperTextFieldCoordinator {
public:
    StepperTextFieldCoordinator(ArrowKeyIncrements arrowKeys, std::optional<double> minimum, std::optional<double> maximum,
                                std::shared_ptr<const NumberFormatter> formatter, std::optional<NumberListFormat> numberList)
        : arrowKeys(arrowKeys), minimum(minimum), maximum(maximum), formatter(std::move(formatter)), numberList(std::move(numberList)) {}
    virtual ~StepperTextFieldCoordinator() = default;
    StepperTextFieldCoordinator(const StepperTextFieldCoordinator&) = delete;
    StepperTextFieldCoordinator& operator=(const StepperTextFieldCoordinator&) = delete;

    // Run when Return ends editing.
    std::function<void()> onEnter;
    ArrowKeyIncrements arrowKeys;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::shared_ptr<const NumberFormatter> formatter;
    std::optional<NumberListFormat> numberList;
    // Whether the bound number already reflects the latest edit or step.
    bool hasCommittedNewNumber = true;

    // The field's text changed by typing, pasting, undoing or a list step.
    virtual void textDidChange(const QString& text) = 0;
    // Editing ended; the text the field shows from now on, none to leave it.
    virtual std::optional<QString> textDidEndEditing(const QString& text) = 0;
    // The bound value changed; the text that brings the field in line with it, none to leave it.
    virtual std::optional<QString> textForBoundValue(const QString& text) const = 0;
    // An arrow key: the edit to make, none when the key is not handled (it goes to the field).
    virtual std::optional<StepEdit> step(const QString& text, qsizetype selectionStart, qsizetype selectionLength,
                                         bool up, StepModifiers modifiers) = 0;
    // The observable of the bound value.
    virtual Observable* source() const = 0;

    // Return was pressed: runs onEnter.
    void enterPressed() const {
        if (onEnter) onEnter();
    }
    // Whether the field shows numbers (a formatter or a number list).
    bool showsNumbers() const { return formatter != nullptr || numberList.has_value(); }
    // The step for the modifiers (none without a small step); micro steps only where the value
    // need not be whole.
    std::optional<double> chosenStep(StepModifiers modifiers, bool notWhole) const;
    // Text typed, pasted or dropped: in a number list whose delimiter is whitespace, each run of
    // whitespace becomes one delimiter.
    QString substitutedInsertedText(const QString& text) const;
    // Copied text: a number list's delimiters become plain spaces.
    QString substitutedCopiedText(const QString& text) const;
    // A number by the field's rule (formatter, else the C locale).
    std::optional<double> number(const QString& text) const { return stepper_text_field::number(text, formatter.get()); }
    double clamped(double value) const { return stepper_text_field::clamped(value, minimum, maximum); }

protected:
    // Steps the numbers of the list that the selection touches, else the nearest one.
    std::optional<StepEdit> stepNumberList(const QString& text, qsizetype selectionStart, qsizetype selectionLength, bool up,
                                           StepModifiers modifiers) const;
    // The list's numbers formatted again and joined by its delimiter.
    QString tidiedList(const QString& text) const;
};

template <class T>
class StepperTextFieldDelegate final : public StepperTextFieldCoordinator {
public:
    using LiveValidator = std::function<std::optional<T>(const T&)>;
    static constexpr bool isText = std::is_same_v<T, std::string>;

    StepperTextFieldDelegate(Binding<T> value, ArrowKeyIncrements arrowKeys = ArrowKeyIncrements::none(),
                             std::optional<double> minimum = std::nullopt, std::optional<double> maximum = std::nullopt,
                             std::shared_ptr<const NumberFormatter> formatter = nullptr, LiveValidator liveValidator = {},
                             std::optional<NumberListFormat> numberList = std::nullopt,
                             std::optional<NumberBridge<T>> numberBridge = standardNumberBridge<T>())
        : StepperTextFieldCoordinator(arrowKeys, minimum, maximum, std::move(formatter), std::move(numberList)),
          liveValidator(std::move(liveValidator)),
          value_(std::move(value)),
          bridge_(std::move(numberBridge)) {}

    LiveValidator liveValidator;

    const Binding<T>& value() const { return value_; }
    const std::optional<NumberBridge<T>>& numberBridge() const { return bridge_; }
    Observable* source() const override { return value_.source(); }

    // The value a text stands for: an empty text the bridge's empty value, else the number read
    // from it; none without a bridge or a number. NaN stands for nothing; for an integer bridge a
    // number beyond 64 bits is clamped to the limits, then to the 64-bit range.
    std::optional<T> parsedValue(const QString& text) const {
        if (!bridge_) return std::nullopt;
        if (text.isEmpty()) return bridge_->emptyValue;
        auto read = number(text);
        if (!read) return std::nullopt;
        return valueOf(*read);
    }

    void textDidChange(const QString& text) override {
        if constexpr (isText) {
            value_.set(text.toStdString());
        } else if (liveValidator) {
            if (auto parsed = parsedValue(text)) {
                if (auto accepted = liveValidator(*parsed)) {
                    value_.set(*accepted);
                    hasCommittedNewNumber = true;
                }
            }
        } else {
            if (auto parsed = parsedValue(text)) value_.set(*parsed);
            hasCommittedNewNumber = false;
        }
    }

    std::optional<QString> textDidEndEditing(const QString& text) override {
        if constexpr (isText) {
            QString ended = numberList ? tidiedList(text) : text;
            if (liveValidator) {
                if (auto replaced = liveValidator(ended.toStdString())) ended = QString::fromStdString(*replaced);
            }
            const std::string bytes = ended.toStdString();
            if (bytes != value_.get()) value_.set(bytes);
            return changed(ended, text);
        } else {
            if (!hasCommittedNewNumber) {
                commitText(text);
                hasCommittedNewNumber = true;
            }
            auto shown = boundValueText();
            if (!shown) return std::nullopt;
            return changed(*shown, text);
        }
    }

    std::optional<QString> textForBoundValue(const QString& text) const override {
        if constexpr (isText) {
            return changed(QString::fromStdString(value_.get()), text);
        } else {
            if (!formatter || !bridge_) return std::nullopt;
            std::optional<double> shown;
            if (!text.isEmpty()) {
                auto read = formatter->number(text.toStdString());
                shown = read ? *read : stepper_text_field::leadingNumber(text, false);
            }
            const auto bound = bridge_->number(value_.get());
            if (shown.has_value() == bound.has_value() && (!shown || *shown == *bound)) return std::nullopt;
            auto boundText = boundValueText();
            if (!boundText) return std::nullopt;
            return changed(*boundText, text);
        }
    }

    // The bound value as the field shows it: nothing without a formatter or a bridge, an empty
    // text for an empty value.
    std::optional<QString> boundValueText() const {
        if (!formatter || !bridge_) return std::nullopt;
        const auto bound = bridge_->number(value_.get());
        if (!bound) return QString();
        return stepper_text_field::formatted(*bound, bridge_->isInteger, formatter.get()).value_or(QString());
    }

    // Writes the text's number, clamped, to the binding (an empty text: the empty value). A text
    // that does not read as a number counts as the number it begins with, or 0.
    void commitText(const QString& text) const {
        if (!bridge_) return;
        if (text.isEmpty() && bridge_->hasEmptyValue()) {
            value_.set(*bridge_->emptyValue);
            return;
        }
        const double read = number(text).value_or(stepper_text_field::leadingNumber(text, bridge_->isInteger));
        if (auto committed = valueOf(clamped(read))) value_.set(*committed);
    }

    std::optional<StepEdit> step(const QString& text, qsizetype selectionStart, qsizetype selectionLength, bool up,
                                 StepModifiers modifiers) override {
        if (numberList) return stepNumberList(text, selectionStart, selectionLength, up, modifiers);
        return stepValue(text, up, modifiers);
    }

    // Steps the single value: from the text's number, else the bound number, else (for values
    // that can be empty) so that the step lands on the minimum or 0.
    std::optional<StepEdit> stepValue(const QString& text, bool up, StepModifiers modifiers) {
        if (!bridge_) return std::nullopt;
        auto chosen = chosenStep(modifiers, !bridge_->isInteger);
        if (!chosen) return std::nullopt;
        const double step = up ? *chosen : -*chosen;
        std::optional<double> base = number(text);
        if (!base) base = bridge_->number(value_.get());
        if (!base) {
            if (!bridge_->hasEmptyValue()) return std::nullopt;
            base = minimum.value_or(0) - step;
        }
        const double stepped = clamped(*base + step);
        auto newValue = valueOf(stepped);
        if (!newValue) return StepEdit{};  // NaN: the key is taken, nothing changes
        if (liveValidator) {
            if (auto replaced = liveValidator(*newValue)) newValue = std::move(replaced);
        }
        value_.set(*newValue);
        const double shown = bridge_->number(*newValue).value_or(stepped);
        QString newText = stepper_text_field::formatted(shown, bridge_->isInteger, formatter.get())
                              .value_or(stepper_text_field::standardText(shown, bridge_->isInteger));
        hasCommittedNewNumber = true;
        StepEdit edit;
        edit.selectionLength = newText.size();
        edit.replacements.push_back({0, text.size(), std::move(newText)});
        return edit;
    }

private:
    static std::optional<QString> changed(const QString& wanted, const QString& current) {
        if (wanted == current) return std::nullopt;
        return wanted;
    }

    // A number as a value: none for NaN; an integer bridge's number that 64 bits cannot hold is
    // clamped to the limits first (the bridge then takes the nearest end of the range).
    std::optional<T> valueOf(double read) const {
        if (std::isnan(read)) return std::nullopt;
        constexpr double limit = 9223372036854775808.0;
        if (bridge_->isInteger && !(read >= -limit && read < limit)) read = clamped(read);
        return bridge_->value(read);
    }

    Binding<T> value_;
    std::optional<NumberBridge<T>> bridge_;
};

}  // namespace kn::ui

#pragma once
// The text field of the application's forms: builders of stepper text fields for numbers,
// optional numbers, short texts and lists of numbers, with the defaults the forms expect, and the
// accessories such fields show inside their frame.
//
//     auto* width = PluvoTextField::numeric<double>(state.binding(), {.title = "Width",
//         .arrowKeys = ArrowKeyIncrements::standard(), .trailingAccessory = textAccessory("pt"),
//         .minimum = 0});
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "app/controls/stepper_text_field.hpp"

namespace kn::ui {

// A text in one line at the control size's system font size, moved down by yOffset points; it
// takes no clicks.
TextFieldAccessory textAccessory(const QString& text, double yOffset = 0);
// An image of the application's own (Icons::Asset names) at a small scale, moved down by yOffset.
TextFieldAccessory imageAccessory(std::string_view name, double yOffset = 0);
// A symbol by name (Icons), at a small scale, moved down by yOffset.
TextFieldAccessory symbolAccessory(std::string_view name, double yOffset = 0);

// What a builder takes. The title is not drawn: it names the field for assistive technology
// and is the placeholder of text and number-list fields that have none.
template <class T>
struct PluvoTextFieldOptions {
    QString title;
    std::shared_ptr<const NumberFormatter> formatter;  // none: the default of the value type
    std::optional<QString> placeholder;
    std::optional<QColor> textColor;
    ArrowKeyIncrements arrowKeys = ArrowKeyIncrements::none();
    TextFieldPadding leadingPadding = TextFieldPadding::tight();
    std::optional<TextFieldAccessory> leadingAccessory;
    TextFieldPadding trailingPadding = TextFieldPadding::tight();
    std::optional<TextFieldAccessory> trailingAccessory;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::function<std::optional<T>(const T&)> liveValidator;
};

class PluvoTextField {
public:
    template <class T>
    using Options = PluvoTextFieldOptions<T>;

    // The formatter of a numeric field without one: whole numbers only for integers, plain
    // decimals (no grouping, at most two fraction digits) otherwise.
    template <class T>
    static std::shared_ptr<const NumberFormatter> defaultFormatter() {
        if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, std::optional<int64_t>>) {
            return number_formatter::integerOnly();
        } else {
            return number_formatter::plainDecimal();
        }
    }

    // A field for an integer (int64_t) or a double.
    template <class T>
    static StepperTextField* numeric(Binding<T> value, Options<T> options = {}, QWidget* parent = nullptr) {
        auto formatter = options.formatter ? options.formatter : defaultFormatter<T>();
        auto delegate = std::make_unique<StepperTextFieldDelegate<T>>(std::move(value), options.arrowKeys, options.minimum,
                                                                      options.maximum, std::move(formatter),
                                                                      options.liveValidator);
        return make(std::move(delegate), lookOf(options, options.placeholder.value_or(QString())), options.title, parent);
    }

    // A field for an optional integer or double: an empty text is the absent value.
    template <class T>
    static StepperTextField* optionalNumber(Binding<std::optional<T>> value, Options<std::optional<T>> options = {},
                                            QWidget* parent = nullptr) {
        return numeric<std::optional<T>>(std::move(value), std::move(options), parent);
    }

    // A field for a short text: no formatter, no steps, no limits.
    static StepperTextField* text(Binding<std::string> value, Options<std::string> options = {}, QWidget* parent = nullptr);

    // A field for a list of numbers in a text: each number under the selection steps by itself.
    static StepperTextField* numberList(Binding<std::string> value, NumberListFormat format, Options<std::string> options = {},
                                        QWidget* parent = nullptr);

private:
    template <class T>
    static StepperTextFieldLook lookOf(const Options<T>& options, QString prompt) {
        return StepperTextFieldLook{std::move(prompt),        std::nullopt,           options.textColor,
                                    options.leadingPadding,   options.trailingPadding, options.leadingAccessory,
                                    options.trailingAccessory};
    }
    static StepperTextField* make(std::unique_ptr<StepperTextFieldCoordinator> coordinator, StepperTextFieldLook look,
                                  const QString& title, QWidget* parent);
};

}  // namespace kn::ui

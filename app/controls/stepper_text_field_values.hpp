#pragma once
// The small values of the stepper text field: the arrow-key steps, the paddings at the ends of the
// text, the modifier keys of a step, the bridge through which a bound value passes as a number,
// and the rules that read numbers from text. Widget-free.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/runtime/control_size.hpp"
#include "platform/native/core/number_format.hpp"

namespace kn::ui {

// The steps of the arrow keys. Without a small step the arrow keys step nothing; a missing micro,
// large or huge step falls back to the small one.
struct ArrowKeyIncrements {
    std::optional<double> microStep;
    std::optional<double> smallStep;
    std::optional<double> largeStep;
    std::optional<double> hugeStep;

    bool operator==(const ArrowKeyIncrements&) const = default;

    // 0.1, 1, 10 and 100: what numeric fields use unless told otherwise.
    static ArrowKeyIncrements standard() { return {0.1, 1, 10, 100}; }
    // No steps: the arrow keys are left to the text field.
    static ArrowKeyIncrements none() { return {}; }
};

// Room at one end of the text: a preset amount plus a modification (negative narrows it).
struct TextFieldPadding {
    enum class Preset { none, tight, loose };

    Preset preset = Preset::tight;
    double modification = 0;

    bool operator==(const TextFieldPadding&) const = default;

    static TextFieldPadding none() { return {Preset::none, 0}; }
    static TextFieldPadding tight() { return {Preset::tight, 0}; }
    static TextFieldPadding loose() { return {Preset::loose, 0}; }
    // The same preset with the amount added to the modification.
    TextFieldPadding modifiedBy(double amount) const { return {preset, modification + amount}; }

    // The preset's amount at the size (none 0; tight 4; loose 8 at mini and small, else 10).
    static double presetAmount(Preset preset, ControlSize size);
    // The preset's amount plus the modification.
    double width(ControlSize size) const { return presetAmount(preset, size) + modification; }
    // The point by which an accessory keeps off a padded end: 1 unless the preset is none.
    double extraPoint() const { return preset == Preset::none ? 0 : 1; }
};

// The modifier keys held with an arrow key, by their roles: command asks for the huge step, shift
// for the large one, option for the micro step; control never steps.
struct StepModifiers {
    bool shift = false;
    bool option = false;
    bool command = false;
    bool control = false;
};

// How a bound value passes through numbers.
template <class T>
struct NumberBridge {
    // Whether the value holds whole numbers.
    bool isInteger = false;
    // The value as a number; none when the value is empty.
    std::function<std::optional<double>(const T&)> number;
    // A number as a value. The delegate never passes NaN; integer bridges get any other double
    // (also infinities and numbers beyond 64 bits) and must give a defined value for it.
    std::function<T(double)> value;
    // What an empty text stands for; none when an empty text stands for nothing.
    std::optional<T> emptyValue;

    bool hasEmptyValue() const { return emptyValue.has_value(); }
};

namespace stepper_text_field {

// Truncated toward zero; numbers beyond the 64-bit range (infinities too) give the nearest end of
// it, NaN gives 0.
int64_t saturatingInteger(double number);

// The whole text read as a decimal number in the C locale (a point as decimal separator, no
// surrounding spaces); none when it does not read. Overflow reads as an infinity.
std::optional<double> cLocaleNumber(const QString& text);
// A number by the field's rule: the formatter's reading, else the C-locale reading.
std::optional<double> number(const QString& text, const NumberFormatter* formatter);
// A control's plain reading of its text: the number at the start of the text after spaces (a
// whole number only when `integer`), 0 when the text does not begin with one. Integers beyond 64
// bits give the nearest end of the range.
double leadingNumber(const QString& text, bool integer);
// The number clamped: to the minimum when at or below it, then to the maximum when above it.
double clamped(double number, std::optional<double> minimum, std::optional<double> maximum);
// The text of a number through the formatter (as a whole number for integers); none when the
// formatter is missing or gives no text.
std::optional<QString> formatted(double number, bool integer, const NumberFormatter* formatter);
// The standard decimal text of a number: "12" for integers, "1.35" or "2.0" for doubles.
QString standardText(double number, bool integer);

}  // namespace stepper_text_field

// The standard bridge of a value type: 64-bit integers and doubles and their optionals; none for
// any other type.
template <class T>
std::optional<NumberBridge<T>> standardNumberBridge() {
    if constexpr (std::is_same_v<T, int64_t>) {
        return NumberBridge<T>{true, [](const T& v) -> std::optional<double> { return static_cast<double>(v); },
                               [](double n) { return stepper_text_field::saturatingInteger(n); }, std::nullopt};
    } else if constexpr (std::is_same_v<T, double>) {
        return NumberBridge<T>{false, [](const T& v) -> std::optional<double> { return v; }, [](double n) { return n; },
                               std::nullopt};
    } else if constexpr (std::is_same_v<T, std::optional<int64_t>>) {
        return NumberBridge<T>{true,
                               [](const T& v) -> std::optional<double> {
                                   if (!v) return std::nullopt;
                                   return static_cast<double>(*v);
                               },
                               [](double n) -> T { return stepper_text_field::saturatingInteger(n); },
                               std::optional<T>(std::in_place)};
    } else if constexpr (std::is_same_v<T, std::optional<double>>) {
        return NumberBridge<T>{false, [](const T& v) -> std::optional<double> { return v; },
                               [](double n) -> T { return n; }, std::optional<T>(std::in_place)};
    } else {
        return std::nullopt;
    }
}

}  // namespace kn::ui

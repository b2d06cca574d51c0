/*
 * Reads numbers from field texts, limits them and writes them back as text, and gives the padding
 * presets their amounts. Reading has two levels: number() takes a text only as a whole and may
 * give none, while leadingNumber() salvages a numeric beginning and always returns a value, so
 * callers use it as the fallback. Writing mirrors this, with standardText() standing in where
 * formatted() gives none. The plain readers share one C locale, so the process locale does not
 * affect them.
 */
#include "app/controls/stepper_text_field_values.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

#include "app/foundation/numeric_extensions.hpp"

namespace kn::ui {

// Only the loose preset depends on the control size: 8 for mini and small, 10 for the others.
double TextFieldPadding::presetAmount(Preset preset, ControlSize size) {
    switch (preset) {
        case Preset::none: return 0;
        case Preset::tight: return 4;
        case Preset::loose: return size == ControlSize::mini || size == ControlSize::small ? 8 : 10;
    }
    return 0;
}

namespace stepper_text_field {

namespace {

// 2^63: the first double beyond the 64-bit range.
constexpr double firstBeyondInt64 = 9223372036854775808.0;

// Created on the first call and kept for the life of the process, so callers must not free it.
locale_t stepperCLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isFieldSpace(QChar c) { return c.isSpace(); }

}  // namespace

// Casting a double that int64_t cannot hold is undefined, hence the tests before the cast. The
// upper one uses >= because 2^63 itself does not fit, while -2^63 does. In range the fraction is
// dropped toward zero: -2.7 gives -2.
int64_t saturatingInteger(double number) {
    if (std::isnan(number)) return 0;
    if (number >= firstBeyondInt64) return std::numeric_limits<int64_t>::max();
    if (number < -firstBeyondInt64) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(number);
}

std::optional<double> cLocaleNumber(const QString& text) {
    // strtod_l would skip leading white space, so it is refused here; the end test below refuses
    // anything trailing, as in "12 " or "12px".
    if (text.isEmpty() || isFieldSpace(text.front())) return std::nullopt;
    const std::string bytes = text.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    const double value = strtod_l(start, &end, stepperCLocale());
    if (end == start || end != start + bytes.size()) return std::nullopt;
    return value;
}

// A text the formatter refuses still gets a second chance in C notation, such as "1.5" under a
// formatter with another decimal sign.
std::optional<double> number(const QString& text, const NumberFormatter* formatter) {
    if (formatter) {
        if (auto read = formatter->number(text.toStdString())) return read;
    }
    return cLocaleNumber(text);
}

// "-3.5kg" gives -3.5, or -3 with integer set, since that branch stops at the first non-digit. A
// text without leading digits gives 0.
double leadingNumber(const QString& text, bool integer) {
    qsizetype i = 0;
    while (i < text.size() && isFieldSpace(text[i])) ++i;
    qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
    if (integer) {
        if (i == digitsStart) return 0;
        const bool negative = text[start] == QLatin1Char('-');
        // Accumulated toward the sign so that the 64-bit minimum reads too; beyond the range the
        // reading stays at its end.
        int64_t value = 0;
        for (qsizetype d = digitsStart; d < i; ++d) {
            const int digit = text[d].unicode() - '0';
            if (negative) {
                // Tested before multiplying, because signed overflow is undefined. After
                // -922337203685477580 a digit 8 still fits and gives exactly the minimum; a digit
                // 9 fails the test and returns the minimum at once.
                if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) return double(std::numeric_limits<int64_t>::min());
                value = value * 10 - digit;
            } else {
                if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return double(std::numeric_limits<int64_t>::max());
                value = value * 10 + digit;
            }
        }
        return static_cast<double>(value);
    }
    // A fraction and an exponent may follow the digits; nothing else (no "inf", "nan" or hex).
    bool hasDigits = i > digitsStart;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fraction = i;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) ++i;
        // Digits on either side of the point are enough: "5." and ".5" both read, while "." alone
        // gives 0.
        hasDigits = hasDigits || i > fraction;
    }
    if (!hasDigits) return 0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype e = i + 1;
        if (e < text.size() && (text[e] == QLatin1Char('+') || text[e] == QLatin1Char('-'))) ++e;
        const qsizetype exponentDigits = e;
        while (e < text.size() && text[e] >= QLatin1Char('0') && text[e] <= QLatin1Char('9')) ++e;
        // The exponent counts only if it has a digit: "2e3kg" reads as 2000, but "2e+" as 2.
        if (e > exponentDigits) i = e;
    }
    const std::string prefix = text.mid(start, i - start).toStdString();
    return strtod_l(prefix.c_str(), nullptr, stepperCLocale());
}

// The maximum is applied last, so it wins if the limits cross. NaN fails both comparisons and
// passes through unchanged; callers that must not store it check for it themselves.
double clamped(double number, std::optional<double> minimum, std::optional<double> maximum) {
    if (minimum && number <= *minimum) number = *minimum;
    if (maximum && number > *maximum) number = *maximum;
    return number;
}

std::optional<QString> formatted(double number, bool integer, const NumberFormatter* formatter) {
    if (!formatter) return std::nullopt;
    auto text = integer ? formatter->string(saturatingInteger(number)) : formatter->string(number);
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

// Needs no formatter and always gives a text. Integers saturate first, so 2^63 is written as
// 9223372036854775807.
QString standardText(double number, bool integer) {
    if (integer) return QString::number(saturatingInteger(number));
    return QString::fromStdString(floating_point::shortestText(number));
}

}  // namespace stepper_text_field
}  // namespace kn::ui

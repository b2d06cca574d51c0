#pragma once
// Number formatting over ICU, in the manner of a platform number formatter without a number
// style: no grouping, no fraction digits unless asked, half-even rounding, the locale's digits
// and separators.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/native/core/locale.hpp"

namespace kn {

struct NumberFormatterSettings {
    bool usesGroupingSeparator = false;  // thousands separators
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 0;
    bool allowsFloats = true;            // reading: false refuses texts with a fraction
    std::optional<Locale> locale;        // none: Locale::current() at each use
};

// Immutable and safe to share between threads.
class NumberFormatter {
public:
    explicit NumberFormatter(NumberFormatterSettings settings = {});
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    const NumberFormatterSettings& settings() const { return settings_; }
    // The locale used now: the fixed one, else the current one.
    Locale locale() const;
    std::string decimalSeparator() const { return locale().decimalSeparator(); }

    // The text of a number; none for a number that is not finite or when ICU gives no text.
    std::optional<std::string> string(double value) const;
    std::optional<std::string> string(int64_t value) const;
    // Reads a whole text as a number in the formatter's locale; none when it does not read
    // (or has a fraction while floats are not allowed).
    std::optional<double> number(std::string_view text) const;

private:
    struct Cache;
    NumberFormatterSettings settings_;
    std::unique_ptr<Cache> cache_;
};

// The shared number formatters through which every number and list of numbers is shown. Each is
// made once and follows the current locale (Locale::current()) at each use.
namespace number_formatter {
// No thousands separators, at most 2 fraction digits: single numbers shown to the user.
const std::shared_ptr<const NumberFormatter>& plainDecimal();
// Whole numbers only (texts with a fraction do not read).
const std::shared_ptr<const NumberFormatter>& integerOnly();
// No grouping, 0 to 2 fraction digits: decimal number lists.
const std::shared_ptr<const NumberFormatter>& listDecimal();
// Thousands grouped, no fraction: counts in messages.
const std::shared_ptr<const NumberFormatter>& groupedInteger();
// Thousands grouped, up to 6 fraction digits: the locale's default decimal form in descriptions.
const std::shared_ptr<const NumberFormatter>& groupedDecimal();
}  // namespace number_formatter

}  // namespace kn

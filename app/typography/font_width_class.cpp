/*
 * Converts width classes to and from numbers and turns them into percentages and descriptions.
 * Percentages and names come from a table in class order, and the display text passes through
 * formatPercent, which keeps an ICU formatter for reuse. Decoding goes through fromRawValue, so a
 * number outside the nine classes never becomes a class value; the table lookup relies on this
 * because it indexes without a check.
 */
#include "app/typography/font_width_class.hpp"

#include <unicode/numberformatter.h>

#include <optional>
#include <string>

#include "app/coding/coding.hpp"
#include "platform/native/core/locale.hpp"

namespace kn {

namespace font_width_class {

namespace {
// The text carries the punctuation around the name, so description only puts the number before it
// and the percentage and closing bracket after it.
struct Row {
    double percent;
    const char* text;
};
// The order must follow the enum numbers, because row() subtracts 1 to get the index: medium is 5
// and reads rows[4], 100 percent.
constexpr Row rows[] = {
    {50, ": Ultra Condensed ("}, {62.5, ": Extra Condensed ("}, {75, ": Condensed ("},
    {87.5, ": Semi Condensed ("}, {100, ": Medium ("},          {112.5, ": Semi Expanded ("},
    {125, ": Expanded ("},        {150, ": Extra Expanded ("},  {200, ": Ultra Expanded ("},
};
const Row& row(FontWidthClass widthClass) { return rows[static_cast<int>(widthClass) - 1]; }
}  // namespace

std::optional<FontWidthClass> fromRawValue(int64_t number) {
    // Tested on the full 64-bit number before the cast; narrowed to 32 bits first, 4294967297
    // would pass as 1.
    if (number < 1 || number > 9) return std::nullopt;
    return static_cast<FontWidthClass>(number);
}

int rawValue(FontWidthClass widthClass) { return static_cast<int>(widthClass); }

const std::vector<FontWidthClass>& allCases() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<FontWidthClass> cases = [] {
        std::vector<FontWidthClass> result;
        for (int i = 1; i <= 9; ++i) result.push_back(static_cast<FontWidthClass>(i));
        return result;
    }();
    return cases;
}

double percent(FontWidthClass widthClass) { return row(widthClass).percent; }

std::string formatPercent(double fraction) {
    // One formatter per thread, made again only when the current locale changes: a font list
    // describes every font's width with it.
    struct Cached {
        std::string localeName;
        std::optional<icu::number::LocalizedNumberFormatter> formatter;
    };
    thread_local Cached cached;
    const icu::Locale locale = Locale::current().icuLocale();
    // The formatter is tied to the locale it was made with, so the name is compared on each call
    // and a changed locale takes effect at the next one.
    if (!cached.formatter || cached.localeName != locale.getName()) {
        cached.localeName = locale.getName();
        cached.formatter = icu::number::NumberFormatter::withLocale(locale)
                               .unit(icu::NoUnit::percent())
                               .scale(icu::number::Scale::powerOfTen(2));
    }
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = cached.formatter->formatDouble(fraction, status);
    std::string text;
    // If ICU fails the text stays empty, and a description then reads "3: Condensed ()".
    if (U_SUCCESS(status)) formatted.toString(status).toUTF8String(text);
    return text;
}

std::string percentText(FontWidthClass widthClass) { return formatPercent(percent(widthClass) / 100.0); }

std::string description(FontWidthClass widthClass) {
    return std::to_string(rawValue(widthClass)) + row(widthClass).text + percentText(widthClass) + ")";
}

}  // namespace font_width_class

void encode(Encoder& encoder, const FontWidthClass& widthClass) {
    encoder.encodeValue(static_cast<int64_t>(font_width_class::rawValue(widthClass)));
}

void decode(const Decoder& decoder, FontWidthClass& widthClass) {
    auto number = decoder.decode<int64_t>();
    auto value = font_width_class::fromRawValue(number);
    if (!value) throw decoder.dataCorruptedError("Cannot initialize FontWidthClass from invalid Int value " + std::to_string(number));
    // Assigned only after the check, so the caller's value is unchanged when decoding throws.
    widthClass = *value;
}

}  // namespace kn

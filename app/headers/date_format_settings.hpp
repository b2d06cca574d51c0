#pragma once
// Which parts of the date and time the page header writes (year, month, day, weekday, time), the
// locale-aware format of those parts, and the widest date the header must reserve room for.
#include <optional>
#include <string>
#include <utility>

#include "app/foundation/date_helpers.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/core/locale.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

class Encoder;
class Decoder;

// A date format built from a set of fields: the fields' skeleton turned into the locale's pattern,
// written in a time zone.
struct DateFormatStyle {
    std::string skeleton;  // "yMMMdEEEjmm" and subsets of it
    Locale locale = Locale::current();
    TimeZone timeZone = TimeZone::current();

    // The locale's pattern for the skeleton.
    std::string pattern() const;
    std::string format(Date date) const;
    DateFormatStyle withLocale(const Locale& l) const { return {skeleton, l, timeZone}; }
    DateFormatStyle withTimeZone(const TimeZone& z) const { return {skeleton, locale, z}; }
    // "DateFormatStyle(skeleton: ..., pattern: ..., locale: ..., timeZone: ...)".
    std::string description() const;
};

struct DateFormatSettings {
    bool includeYear = true;
    bool includeMonth = true;
    bool includeDay = true;
    bool includeWeekday = true;
    bool includeTime = true;

    class DateFormatError : public Error {
    public:
        enum class Code { widestDateWasTooNarrow };
        explicit DateFormatError(const std::string& details);
    };

    static DateFormatSettings allParts() { return {}; }
    static DateFormatSettings noParts() { return {false, false, false, false, false}; }
    // Year, month and day: what an emptied format becomes when the date is shown again.
    static DateFormatSettings yearMonthDay() { return {true, true, true, false, false}; }

    bool includesAnything() const { return includeYear || includeMonth || includeDay || includeWeekday || includeTime; }
    bool includesOnlyTime() const { return includeTime && !includeYear && !includeMonth && !includeDay && !includeWeekday; }

    // All five keys ("year", "month", "day", "weekday", "time"), each required when read.
    void encode(Encoder& encoder) const;
    static DateFormatSettings decode(const Decoder& decoder);

    // "DateFormatSettings(Year Month Day Weekday Time)" with the included parts.
    std::string debugDescription() const;

    // The format of the included parts in the locale (the current time zone); none when nothing
    // is included.
    std::optional<DateFormatStyle> formatStyle(const Locale& locale) const;

    // The current date written in this format, and the width the header reserves for any date of
    // it set in the font. Dates whose width falls short of today's by more than 5 % are reported
    // and answered with today's width.
    std::pair<std::string, double> widestDate(Date now, const Locale& locale, const Font& font) const;

    friend bool operator==(const DateFormatSettings&, const DateFormatSettings&) = default;
    size_t hash() const;
};

}  // namespace kn

template <>
struct std::hash<kn::DateFormatSettings> {
    size_t operator()(const kn::DateFormatSettings& value) const noexcept { return value.hash(); }
};

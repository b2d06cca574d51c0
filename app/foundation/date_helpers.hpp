#pragma once
// Dates, calendars and time zones: a few conveniences over ICU's calendars, the shared UTC time
// zone and a pause measured in seconds.
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/native/core/locale.hpp"
#include "platform/native/tasks/clock.hpp"

#include <unicode/calendar.h>

namespace kn {

// A point in time: seconds since 2001-01-01 00:00:00 UTC.
struct Date {
    double timeIntervalSinceReferenceDate = 0;

    static constexpr double unixEpochOffset = 978307200;  // 1970 to 2001, in seconds

    // The present moment; KN_FIXED_DATE_EPOCH (Unix seconds) in the environment fixes it.
    static Date now();
    static Date fromUnixTime(double seconds) { return {seconds - unixEpochOffset}; }
    double unixTime() const { return timeIntervalSinceReferenceDate + unixEpochOffset; }

    auto operator<=>(const Date&) const = default;
};

namespace date {
// The date lies before (after) the present moment.
bool isInPast(Date date, Date now = Date::now());
bool isInFuture(Date date, Date now = Date::now());
// The present moment plus n days of 86,400 seconds (no calendar, no daylight-saving shift).
Date daysFromNow(int64_t days, Date now = Date::now());
}  // namespace date

class TimeZone {
public:
    // An Olson identifier ("Europe/Berlin"); unknown identifiers give UTC.
    explicit TimeZone(std::string identifier);
    // The shared UTC time zone.
    static const TimeZone& utc();
    // The process's time zone (TZ, else the system's).
    static TimeZone current();
    const std::string& identifier() const { return identifier_; }

private:
    std::string identifier_;
};

// A Gregorian calendar in a locale and time zone.
class Calendar {
public:
    enum class Component { era, year, month, day, hour, minute, second };

    explicit Calendar(const Locale& locale = Locale::current(), const TimeZone& timeZone = TimeZone::current());
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    const TimeZone& timeZone() const { return timeZone_; }

    // 12:00:00 of the date's calendar day.
    Date noon(Date date) const;
    // The day of the month.
    int day(Date date) const;
    // The date with the component advanced by value, carrying into larger components.
    Date adding(Component component, int64_t value, Date date) const;
    // The calendar's name of the date's month ("March").
    std::string monthName(Date date) const;
    // The first moment of the date's month (year), or none when the calendar cannot form it.
    std::optional<Date> startOfMonth(Date date) const;
    std::optional<Date> startOfYear(Date date) const;

private:
    std::unique_ptr<icu::Calendar> at(Date date) const;
    Locale locale_;
    TimeZone timeZone_;
};

namespace format_style {
// The changed style when the condition holds, else the style unchanged.
template <class Style, class Change>
Style applying(Style style, bool condition, Change&& change) {
    return condition ? change(std::move(style)) : style;
}
}  // namespace format_style

namespace task {
// Pauses the calling task for the seconds (finite, not negative), truncated to whole
// nanoseconds. Throws CancellationError when the token is stopped before or during the pause.
void sleep(double seconds, std::stop_token token = {}, Clock& clock = systemClock());
}  // namespace task

}  // namespace kn

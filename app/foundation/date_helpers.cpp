/*
 * Converts between Date, which counts seconds from 2001, and ICU calendars, which count
 * milliseconds from 1970. Calendar methods build a fresh ICU calendar for the date, read or change
 * its fields and turn the result back into a Date or a text. Time zones are kept as identifiers
 * and become ICU zones only when needed. The present moment can be fixed through the environment,
 * which also reaches the helpers that default to it.
 */
#include "app/foundation/date_helpers.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "platform/native/tasks/cancellation.hpp"

namespace kn {

namespace {
constexpr double millisecondsPerSecond = 1000;

UCalendarDateFields icuField(Calendar::Component component) {
    switch (component) {
    case Calendar::Component::era: return UCAL_ERA;
    // ICU's year is counted within its era, so startOfPeriod has to carry the era along with it.
    case Calendar::Component::year: return UCAL_YEAR;
    case Calendar::Component::month: return UCAL_MONTH;
    case Calendar::Component::day: return UCAL_DATE;
    // This is the hour from 0 to 23, not the 12-hour field.
    case Calendar::Component::hour: return UCAL_HOUR_OF_DAY;
    case Calendar::Component::minute: return UCAL_MINUTE;
    case Calendar::Component::second: return UCAL_SECOND;
    }
    return UCAL_DATE;
}

Date dateOf(const icu::Calendar& calendar, UErrorCode& status) {
    return Date::fromUnixTime(calendar.getTime(status) / millisecondsPerSecond);
}

// The first moment of the calendar's year, or of its month when keepMonth, or none when the
// calendar cannot form it.
std::optional<Date> startOfPeriod(icu::Calendar& calendar, bool keepMonth) {
    // One status runs through all the calls: ICU functions do nothing once it holds a failure, so
    // a single check at the end is enough.
    UErrorCode status = U_ZERO_ERROR;
    int era = calendar.get(UCAL_ERA, status);
    int year = calendar.get(UCAL_YEAR, status);
    int month = calendar.get(UCAL_MONTH, status);
    // Clearing drops the time of day and the smaller date fields, which then default to the first
    // day at midnight; without a month, January is used. The fields must be read before this. The
    // era is set again because a year BC would otherwise become the same year AD.
    calendar.clear();
    calendar.set(UCAL_ERA, era);
    calendar.set(UCAL_YEAR, year);
    if (keepMonth) calendar.set(UCAL_MONTH, month);
    Date start = dateOf(calendar, status);
    if (U_FAILURE(status)) return std::nullopt;
    return start;
}
}  // namespace

Date Date::now() {
    if (const char* fixed = std::getenv("KN_FIXED_DATE_EPOCH"); fixed && *fixed) {
        char* end = nullptr;
        double seconds = std::strtod(fixed, &end);
        // The whole text must be a finite number: "12x" or "inf" is ignored and the system clock
        // is used.
        if (end && *end == '\0' && std::isfinite(seconds)) return fromUnixTime(seconds);
    }
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return fromUnixTime(std::chrono::duration<double>(since).count());
}

namespace date {
// The comparison is strict, so a date equal to now is neither past nor future.
bool isInPast(Date date, Date now) { return date.timeIntervalSinceReferenceDate - now.timeIntervalSinceReferenceDate < 0; }
bool isInFuture(Date date, Date now) { return date.timeIntervalSinceReferenceDate - now.timeIntervalSinceReferenceDate > 0; }
Date daysFromNow(int64_t days, Date now) {
    return {now.timeIntervalSinceReferenceDate + static_cast<double>(days) * 60 * 60 * 24};
}
}  // namespace date

TimeZone::TimeZone(std::string identifier) : identifier_(std::move(identifier)) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier_)));
    // Replacing the identifier here means that later lookups by identifier, as in Calendar::at,
    // get UTC too.
    if (!zone || *zone == icu::TimeZone::getUnknown()) identifier_ = "UTC";
}

const TimeZone& TimeZone::utc() {
    static const TimeZone zone("UTC");
    return zone;
}

TimeZone TimeZone::current() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (zone) zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    // An empty identifier becomes UTC here, an unknown one in the constructor.
    return TimeZone(text.empty() ? "UTC" : text);
}

Calendar::Calendar(const Locale& locale, const TimeZone& timeZone) : locale_(locale), timeZone_(timeZone) {}
Calendar::~Calendar() = default;
Calendar::Calendar(const Calendar& other) = default;
Calendar& Calendar::operator=(const Calendar& other) = default;

// Each call returns its own ICU calendar, so callers may change its fields without affecting this
// object or other calls.
std::unique_ptr<icu::Calendar> Calendar::at(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    auto zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_.identifier()));
    // The ICU calendar adopts the zone and deletes it, so the raw pointer must not be freed here.
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, locale_.icuLocale(), status);
    calendar->setTime(date.unixTime() * millisecondsPerSecond, status);
    return calendar;
}

Date Calendar::noon(Date date) const {
    auto calendar = at(date);
    UErrorCode status = U_ZERO_ERROR;
    // Setting fields does not compute the time yet; dateOf does. The wall time options below
    // therefore still apply, but must be set before that call.
    calendar->set(UCAL_HOUR_OF_DAY, 12);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    // A noon skipped by a time change moves to the next existing time; a repeated one takes the
    // first.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return dateOf(*calendar, status);
}

int Calendar::day(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    return at(date)->get(UCAL_DATE, status);
}

Date Calendar::adding(Component component, int64_t value, Date date) const {
    auto calendar = at(date);
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes a 32-bit amount. Without the clamp, 4294967297 would wrap to 1; with it, the
    // amount stops at 2147483647.
    auto amount = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    // ICU pins the day when the target month is shorter: 31 January plus one month gives the last
    // day of February.
    calendar->add(icuField(component), amount, status);
    return dateOf(*calendar, status);
}

std::string Calendar::monthName(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    int month = at(date)->get(UCAL_MONTH, status);
    icu::DateFormatSymbols symbols(locale_.icuLocale(), status);
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    // ICU months start at 0, so March is index 2. A failed status or an index outside the table
    // gives an empty name.
    if (U_FAILURE(status) || month < 0 || month >= count) return {};
    std::string text;
    names[month].toUTF8String(text);
    return text;
}

// For 17 March 15:30 this gives 1 March 00:00 in the calendar's time zone, and startOfYear gives 1
// January 00:00.
std::optional<Date> Calendar::startOfMonth(Date date) const { return startOfPeriod(*at(date), true); }

std::optional<Date> Calendar::startOfYear(Date date) const { return startOfPeriod(*at(date), false); }

namespace task {
void sleep(double seconds, std::stop_token token, Clock& clock) {
    // The cast drops the fraction of a nanosecond: 0.25 seconds becomes 250,000,000. It is defined
    // only for values that fit the integer, hence the finite, non-negative seconds.
    auto nanoseconds = static_cast<uint64_t>(seconds * 1'000'000'000.0);
    sleepFor(Duration(static_cast<Duration::rep>(nanoseconds)), std::move(token), clock);
}
}  // namespace task

}  // namespace kn

/*
 * Writes the header's date in the locale's own order of fields and estimates how much room any
 * date of that format can need. The chosen parts become a skeleton, the skeleton becomes a locale
 * pattern, and the pattern is formatted by ICU; patterns are cached for the process under a lock,
 * formatters and weekday names per thread. The widest date is built in steps, year, month, day and
 * then time, each starting from the date the previous step chose. Its result is remembered under a
 * key that must cover everything the measurement depends on. A result clearly narrower than
 * today's text is reported and replaced by today's width.
 */
#include "app/headers/date_format_settings.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/foundation/numeric_extensions.hpp"
#include "app/headers/string_size.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

// ICU counts time in milliseconds while Date gives seconds, so 1.5 becomes 1500.
constexpr double millisecondsPerSecond = 1000;

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString generatedPattern(const std::string& skeleton, const Locale& locale) {
    // ICU calls do nothing when handed a failed status, so it has to start as no error.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale.icuLocale(), status));
    // Without a generator the skeleton itself serves as the pattern, so "yMMMd" is written with
    // its fields run together in skeleton order.
    if (U_FAILURE(status) || !generator) return icu::UnicodeString::fromUTF8(skeleton);
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    if (U_FAILURE(status)) return icu::UnicodeString::fromUTF8(skeleton);
    return pattern;
}

// The locale's pattern for a skeleton, generated once per locale and skeleton (making a pattern
// generator costs far more than formatting).
icu::UnicodeString bestPattern(const std::string& skeleton, const Locale& locale) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, icu::UnicodeString> patterns;
    const auto key = std::pair(locale.identifier(), skeleton);
    {
        // The lock covers the lookup alone, so a slow generation does not hold up other threads.
        std::lock_guard lock(mutex);
        if (auto it = patterns.find(key); it != patterns.end()) return it->second;
    }
    icu::UnicodeString pattern = generatedPattern(skeleton, locale);
    std::lock_guard lock(mutex);
    // Another thread may have stored the same key in the meantime; emplace then keeps the first
    // entry, and both callers get that one.
    return patterns.emplace(key, pattern).first->second;
}

// A date written with a pattern of the locale in the time zone. Formatters are kept per thread,
// one per pattern, locale and zone: making one costs far more than formatting with it.
std::string formatWithPattern(const icu::UnicodeString& pattern, const Locale& locale, const TimeZone& timeZone,
                              Date date) {
    // An ICU formatter changes its own state while formatting and must not be shared between
    // threads. One map per thread avoids a lock.
    thread_local std::map<std::tuple<std::string, std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>>
        formatters;
    // The zone belongs in the key because it is set on the formatter once, when it is made.
    const auto key = std::tuple(utf8(pattern), locale.identifier(), timeZone.identifier());
    auto it = formatters.find(key);
    if (it == formatters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale.icuLocale(), status);
        // A failure gives an empty text and stores nothing, so the next call tries again.
        if (U_FAILURE(status)) return {};
        // The formatter takes ownership of the new zone. ICU answers an unknown identifier with a
        // zone that behaves as GMT, not with null.
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.identifier())));
        it = formatters.emplace(key, std::move(formatter)).first;
    }
    icu::UnicodeString text;
    it->second->format(date.unixTime() * millisecondsPerSecond, text);
    return utf8(text);
}

// The short weekday names of the current locale's calendar.
std::vector<std::string> shortWeekdayNames() {
    thread_local std::map<std::string, std::vector<std::string>> cache;
    const Locale current = Locale::current();
    // Keyed by identifier, so a change of the current locale gets its own names and the old ones
    // stay for later.
    if (auto it = cache.find(current.identifier()); it != cache.end()) return it->second;
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(current.icuLocale(), status);
    // The caller takes an empty list as no weekday names to measure and adds no extra width.
    if (U_FAILURE(status)) return {};
    int32_t count = 0;
    // The array belongs to symbols, which ends with this function, so the names are copied out.
    const icu::UnicodeString* names = symbols.getShortWeekdays(count);
    std::vector<std::string> result;
    // ICU's list starts with an empty entry so that Sunday is 1.
    for (int32_t i = 1; i < count; ++i) result.push_back(utf8(names[i]));
    return cache.emplace(current.identifier(), result).first->second;
}

// Writes a date the same way for every user, for reports. The quoted +0000 is plain text and holds
// because the zone is UTC: Unix time 0 gives "1970-01-01 00:00:00 +0000".
std::string dateDebugText(Date date) {
    return formatWithPattern("yyyy-MM-dd HH:mm:ss '+0000'", Locale("en_US_POSIX"), TimeZone::utc(), date);
}

// "j" stands for the hour in the locale's preferred 12 or 24 hour cycle. It is valid in skeletons
// only, so it has to pass through the pattern generator.
constexpr const char* timeSkeleton = "jmm";

}  // namespace

std::string DateFormatStyle::pattern() const { return utf8(bestPattern(skeleton, locale)); }

std::string DateFormatStyle::format(Date date) const {
    return formatWithPattern(bestPattern(skeleton, locale), locale, timeZone, date);
}

std::string DateFormatStyle::description() const {
    return "DateFormatStyle(skeleton: " + skeleton + ", pattern: " + pattern() + ", locale: " + locale.identifier() +
           ", timeZone: " + timeZone.identifier() + ")";
}

// The details follow the fixed message on a new line; widestDate passes in its whole list of
// measurements.
DateFormatSettings::DateFormatError::DateFormatError(const std::string& details)
    : Error("DateFormatSettings.DateFormatError", static_cast<int>(Code::widestDateWasTooNarrow),
            "The width of the theoretically-widest date should be greater than the width of the actual current "
            "date. But it is significantly narrower than the actual.\n" +
                details) {}

void DateFormatSettings::encode(Encoder& encoder) const {
    encoder.encode("year", includeYear);
    encoder.encode("month", includeMonth);
    encoder.encode("day", includeDay);
    encoder.encode("weekday", includeWeekday);
    encoder.encode("time", includeTime);
}

// Reads the keys that encode writes; the two lists are spelled out separately and have to be
// changed together.
DateFormatSettings DateFormatSettings::decode(const Decoder& decoder) {
    DateFormatSettings value;
    value.includeYear = decoder.decode<bool>("year");
    value.includeMonth = decoder.decode<bool>("month");
    value.includeDay = decoder.decode<bool>("day");
    value.includeWeekday = decoder.decode<bool>("weekday");
    value.includeTime = decoder.decode<bool>("time");
    return value;
}

std::string DateFormatSettings::debugDescription() const {
    std::string parts;
    // The space goes before each part but the first: year and time give "DateFormatSettings(Year
    // Time)", and no parts give empty parentheses.
    auto add = [&](bool included, const char* name) {
        if (!included) return;
        if (!parts.empty()) parts += ' ';
        parts += name;
    };
    add(includeYear, "Year");
    add(includeMonth, "Month");
    add(includeDay, "Day");
    add(includeWeekday, "Weekday");
    add(includeTime, "Time");
    return "DateFormatSettings(" + parts + ")";
}

size_t DateFormatSettings::hash() const {
    size_t seed = 0;
    // The same five flags that the comparison covers; a new flag has to be added here too.
    for (bool flag : {includeYear, includeMonth, includeDay, includeWeekday, includeTime}) hashing::combine(seed, flag);
    return seed;
}

// The order of the letters here does not set the order in the text, since the generator arranges
// the fields for the locale. Year, month and day give "yMMMd", which US English writes as month,
// day, year.
std::optional<DateFormatStyle> DateFormatSettings::formatStyle(const Locale& locale) const {
    if (!includesAnything()) return std::nullopt;
    std::string skeleton;
    if (includeYear) skeleton += "y";
    if (includeMonth) skeleton += "MMM";
    if (includeDay) skeleton += "d";
    if (includeWeekday) skeleton += "EEE";
    if (includeTime) skeleton += timeSkeleton;
    return DateFormatStyle{skeleton, locale, TimeZone::current()};
}

namespace {

// The widest date of a year in a format, worked out once per format, locales, time zones, font
// and year: it measures some thirty texts, for every export and every header drawn in a preview.
struct WidestDateKey {
    DateFormatSettings settings;
    std::string locale;
    std::string currentLocale;  // month and weekday names
    std::string timeZone;
    // The font by its hash (of its file, face, size, variation and features) and names, so that
    // nothing here keeps a font open.
    size_t fontHash = 0;
    std::string fontName;
    double fontSize = 0;
    // Brings the year into the key, so a result stops matching once the year changes.
    Date yearStart;
    friend bool operator==(const WidestDateKey&, const WidestDateKey&) = default;
};

// The width can exceed that of the date's own text, because it includes the allowance for weekday
// names.
struct WidestDate {
    Date date;
    double width = 0;
};

// Looks the key up under the lock but computes outside it, so measuring does not block other
// threads. Two threads missing the same key may both compute and append it; the lookup then takes
// the earlier entry.
template <class Compute>
WidestDate rememberedWidestDate(const WidestDateKey& key, Compute compute) {
    static std::mutex mutex;
    static std::vector<std::pair<WidestDateKey, WidestDate>> remembered;  // the latest last
    {
        std::lock_guard lock(mutex);
        for (const auto& [known, widest] : remembered) {
            if (known == key) return widest;
        }
    }
    const WidestDate widest = compute();
    std::lock_guard lock(mutex);
    // Keeps at most 16 entries and drops the one added first. A hit does not move an entry, so
    // this is order of adding, not of last use.
    if (remembered.size() >= 16) remembered.erase(remembered.begin());
    remembered.emplace_back(key, widest);
    return widest;
}

}  // namespace

// Returns today's text together with the width to reserve, not the text of the widest date. With
// no parts included the answer is an empty text and width 0.
std::pair<std::string, double> DateFormatSettings::widestDate(Date now, const Locale& locale, const Font& font) const {
    const auto style = formatStyle(locale);
    if (!style) return {"", 0};
    // The calendar steps are taken in UTC, and the final measurement is formatted in UTC to match.
    const Calendar calendar(locale, TimeZone::utc());
    const Date yearStart = calendar.startOfYear(now).value_or(now);
    const WidestDateKey key{*this, locale.identifier(), Locale::current().identifier(),
                            TimeZone::current().identifier(), font.hash(), font.postScriptName(), font.size(),
                            yearStart};
    // The computation must depend on nothing outside the key. That is why it starts from yearStart
    // and does not use now: any day of the year has to lead to the same result.
    const auto [d, widestWidth] = rememberedWidestDate(key, [&] {
        std::map<std::string, double> widths;
        // Measures each distinct text once per computation, as the comparisons below ask for some
        // of them again.
        auto width = [&](const std::string& text) {
            auto it = widths.find(text);
            if (it == widths.end()) it = widths.emplace(text, stringSize(text, font).width).first;
            return it->second;
        };
        Date d = yearStart;

        // The date found below falls on whatever weekday it happens to have. Adding the difference
        // between the widest and narrowest names covers the worst case: with names from 22 to 30
        // wide, 8 is added, enough even if the date's own name is the narrowest.
        std::optional<double> spread;
        if (includeWeekday) {
            const auto names = shortWeekdayNames();
            if (!names.empty()) {
                double widest = width(names.front()), narrowest = widest;
                for (const auto& name : names) {
                    const double w = width(name);
                    widest = std::max(widest, w);
                    narrowest = std::min(narrowest, w);
                }
                spread = std::max(0.0, widest - narrowest);
            }
        }

        if (includeYear) {
            const Date next = calendar.adding(Calendar::Component::year, 1, d);
            // Next year is taken only when strictly wider, so equal widths keep this year.
            if (width(style->format(next)) > width(style->format(d))) d = next;
        }

        if (includeMonth) {
            // Month names are chosen in the user's own language, whatever the header's locale.
            const DateFormatStyle monthOnly{"MMM", Locale::current(), TimeZone::current()};
            std::map<double, Date> dateForWidth;
            for (int month = 1; month <= 12; ++month) {
                // Five days before the first of a month is late in the month before, far enough
                // from its edges that a time zone shift cannot change its name. From 1 January
                // 2025 the loop visits 27 December 2024, 27 January 2025 and so on to 26 November
                // 2025, which covers all twelve names.
                const Date date = calendar.adding(Calendar::Component::day, -5,
                                                  calendar.adding(Calendar::Component::month, month - 1, d));
                // The map is sorted by width, so its last entry is the widest. Months of equal
                // width share a key, and the later one in the loop replaces the earlier.
                dateForWidth[width(monthOnly.format(date))] = date;
            }
            if (!dateForWidth.empty()) {
                const Date widest = dateForWidth.rbegin()->second;
                d = calendar.startOfMonth(widest).value_or(widest);
            }
        }

        // From the first of a month this lands on the 24th, a day of two digits that every month
        // has.
        d = calendar.adding(Calendar::Component::day, 23, d);

        if (includeTime) {
            const DateFormatStyle timeOnly{timeSkeleton, locale, TimeZone::utc()};
            const Calendar current;
            const auto at = [&](int hour, int minute) {
                return current.adding(Calendar::Component::minute, minute,
                                      current.adding(Calendar::Component::hour, hour, d));
            };
            // Both candidates have a two-digit hour in either cycle, as 22:25 reads 10:25 in a 12
            // hour one. Which is wider depends on the font's digits and the locale's day period
            // texts; a tie goes to 12:34.
            const Date a = at(22, 25);
            const Date b = at(12, 34);
            d = width(timeOnly.format(a)) > width(timeOnly.format(b)) ? a : b;
        }

        // UTC keeps the day and clock time chosen above, which the style's own zone could shift to
        // other digits.
        return WidestDate{d, width(style->withTimeZone(TimeZone::utc()).format(d)) + spread.value_or(0)};
    });
    const std::string current = style->format(now);
    const double currentWidth = stringSize(current, font).width;

    // Small shortfalls are accepted: with today's text 100 wide, a result of 96 is returned as it
    // is, while 94 falls short by 6, more than 5, and is reported.
    if (currentWidth - widestWidth > 0.05 * currentWidth) {
        console::printLine(
            "Header date/time: The width of the teoretically-widest date should be greater than the width of the "
            "actual current date. But it is significantly narrower than the actual.");
        const Calendar headerCalendar(locale, TimeZone::utc());
        const std::vector<std::string> entries{
            "Locale & Calendar: " + locale.identifier() + " gregorian",
            "Time Zone: " + headerCalendar.timeZone().identifier(),
            "Now: " + dateDebugText(now),
            "",
            "currentDateString: " + current,
            "Theoretical longestDate: " + dateDebugText(d),
            "",
            "currentDateWidth: " + floating_point::shortestText(currentWidth),
            "widthOfTheoreticallyWidestDate: " + floating_point::shortestText(widestWidth),
            "maximumThatCurrentDateCanBeWider: " + floating_point::shortestText(0.05 * currentWidth),
            "",
            style->description(),
            "",
            debugDescription()};
        std::string payload;
        // Puts the line break before every entry but the first, so the text has none at either
        // end.
        for (size_t i = 0; i < entries.size(); ++i) payload += (i ? "\n" : "") + entries[i];
        ErrorReporter::shared().report(DateFormatError(payload), ReportLevel::error);
        // The report does not stop the header: it gets today's width, which fits the text drawn
        // now.
        return {current, currentWidth};
    }
    return {current, widestWidth};
}

}  // namespace kn

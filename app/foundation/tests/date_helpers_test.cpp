/*
 * Tests date comparison, calendar arithmetic and sleeping against fixed instants. The present is
 * passed in as an argument or set through an environment variable for one scope, and the sleeps
 * run on a clock that the test moves by hand. One check, with the variable unset, depends on the
 * machine's real clock.
 */
#include "app/foundation/date_helpers.hpp"
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/native/tasks/cancellation.hpp"

namespace kn {
namespace {

// 2026-03-17 14:05:00 UTC.
const Date march17 = Date::fromUnixTime(1773756300);

TEST(DateHelpers, PastFutureAndDays) {
    Date now = march17;
    // Both comparisons are strict: an instant is neither before nor after itself.
    EXPECT_FALSE(date::isInPast(now, now));
    EXPECT_FALSE(date::isInFuture(now, now));
    EXPECT_TRUE(date::isInPast(Date{now.timeIntervalSinceReferenceDate - 1}, now));
    EXPECT_TRUE(date::isInFuture(Date{now.timeIntervalSinceReferenceDate + 1}, now));
    EXPECT_EQ(date::daysFromNow(0, now), now);
    EXPECT_EQ(date::daysFromNow(-1, now).timeIntervalSinceReferenceDate, now.timeIntervalSinceReferenceDate - 86400);
}

TEST(DateHelpers, FixedPresentFromTheEnvironment) {
    {
        test::ScopedEnvironment fixed("KN_FIXED_DATE_EPOCH", "1773756300");
        EXPECT_EQ(Date::now(), march17);
    }
    {
        test::ScopedEnvironment unset("KN_FIXED_DATE_EPOCH", std::nullopt);
        EXPECT_GT(Date::now(), march17);
    }
}

TEST(DateHelpers, CalendarOperations) {
    Calendar utc(Locale("en_US"), TimeZone::utc());
    EXPECT_EQ(utc.day(march17), 17);
    EXPECT_EQ(utc.monthName(march17), "March");
    EXPECT_EQ(Calendar(Locale("de_DE"), TimeZone::utc()).monthName(march17), "M\u00E4rz");
    EXPECT_EQ(utc.startOfMonth(march17), Date::fromUnixTime(1772323200));  // 1 March 00:00
    EXPECT_EQ(utc.startOfYear(march17), Date::fromUnixTime(1767225600));   // 1 January 00:00
    Date lateEvening = Date::fromUnixTime(1773791940);                     // 17 March 23:59
    EXPECT_EQ(utc.noon(lateEvening), Date::fromUnixTime(1773748800));       // 17 March 12:00
    EXPECT_EQ(utc.adding(Calendar::Component::day, 15, march17), Date::fromUnixTime(1773756300 + 15 * 86400));
    // February has no 31st, so the day is cut to the month's last one instead of running over into
    // March.
    EXPECT_EQ(utc.day(utc.adding(Calendar::Component::month, 1, Date::fromUnixTime(1769860800))), 28);  // 31 Jan → 28 Feb

    // In Berlin the start of the month is 23:00 UTC on the day before.
    Calendar berlin(Locale("de_DE"), TimeZone("Europe/Berlin"));
    // This is 3600 seconds less than the UTC calendar's result above, as Berlin is one hour ahead
    // on 1 March.
    EXPECT_EQ(berlin.startOfMonth(march17), Date::fromUnixTime(1772319600));
    // An unknown identifier does not throw; the zone becomes UTC.
    EXPECT_EQ(TimeZone("No/Such_Zone").identifier(), "UTC");
}

TEST(DateHelpers, FormatStyleApplying) {
    // The closure only appends a mark, which shows whether it ran.
    auto upper = [](std::string s) { return s + "!"; };
    EXPECT_EQ(format_style::applying(std::string("a"), true, upper), "a!");
    EXPECT_EQ(format_style::applying(std::string("a"), false, upper), "a");
}

TEST(DateHelpers, SleepOnAFakeClock) {
    FakeClock clock;
    task::sleep(0, {}, clock);  // returns at once
    std::thread sleeper([&] { task::sleep(0.5, {}, clock); });
    // The thread must be asleep on the clock before time moves. Otherwise the sleep could start
    // counting after the advance, and join would wait for time that never comes.
    ASSERT_TRUE(clock.waitForSleepers(1));
    // One nanosecond short of the half second the sleeper must still wait; the next step releases
    // it.
    clock.advance(std::chrono::nanoseconds(499'999'999));
    EXPECT_EQ(clock.sleeperCount(), 1u);
    clock.advance(std::chrono::nanoseconds(1));
    sleeper.join();
    std::stop_source stop;
    stop.request_stop();
    // The stop was requested beforehand, so the sleep throws without any advance of the clock.
    EXPECT_THROW(task::sleep(1, stop.get_token(), clock), CancellationError);
}

}  // namespace
}  // namespace kn

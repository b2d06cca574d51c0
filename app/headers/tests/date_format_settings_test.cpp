/*
 * Tests how a date format becomes text in several languages, and how much width a page header
 * reserves for it. The fixture pins the time zone, so that one fixed moment gives the same clock
 * time whatever the machine's own zone is. Expected widths come from stringSize, in DejaVu fonts
 * read from their files. Tests that look at error reports clear the shared reporter first, since
 * it keeps what earlier calls left there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/coding/coding.hpp"
#include "app/foundation/error_reporter.hpp"
#include "app/headers/date_format_settings.hpp"
#include "app/headers/header_content_texts.hpp"
#include "app/headers/string_size.hpp"
#include "platform/native/text/text_font.hpp"

namespace kn {
namespace {

// Dates shown in a fixed time zone.
class DateFormatSettingsTest : public ::testing::Test {
protected:
    // The old zone is copied into a string before setenv, because the pointer from getenv may not
    // survive a change of the variable. tzset then makes the C library read the new value.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone) previous_ = zone;
        setenv("TZ", "America/Los_Angeles", 1);
        tzset();
    }
    // A variable that was not set before is removed again rather than set to nothing, since an
    // empty TZ has a meaning of its own to the C library.
    void TearDown() override {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::optional<std::string> previous_;
    // Los Angeles is seven hours behind UTC on this day, so the tests expect 11:27.
    const Date moment = Date::fromUnixTime(1667500020);  // 2022-11-03 18:27 UTC
};

// Turns the low five bits into the five parts: 1 year, 2 month, 4 day, 8 weekday, 16 time. So 20,
// being 4 + 16, is day and time, and 1 to 31 are all the formats that show something.
DateFormatSettings parts(int bits) {
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

TEST_F(DateFormatSettingsTest, TextsInThreeLocales) {
    const DateFormatSettings all;
    struct Case {
        const char* locale;
        DateFormatSettings format;
        const char* text;
    };
    // A locale may be named with an underscore or a hyphen. The English times have a narrow
    // no-break space before AM, so a text with an ordinary space there does not match.
    const Case cases[] = {
        {"en_US", all, "Thu, Nov 3, 2022, 11:27\u202fAM"},
        {"en-US", all, "Thu, Nov 3, 2022, 11:27\u202fAM"},
        {"de_DE", all, "Do., 3. Nov. 2022, 11:27"},
        {"ja_JP", all, "2022\u5e7411\u67083\u65e5(\u6728) 11:27"},
        {"de_DE", DateFormatSettings::yearMonthDay(), "3. Nov. 2022"},
        {"en_US", {false, false, false, false, true}, "11:27\u202fAM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format.formatStyle(Locale(c.locale))->format(moment), c.text) << c.locale;
    }
    // With no part set there is no style at all, so a caller has to test the result before
    // formatting with it.
    EXPECT_FALSE(DateFormatSettings::noParts().formatStyle(Locale("en_US")));
}

TEST_F(DateFormatSettingsTest, CodingAndDescription) {
    // The weekday key is missing here. Unlike a key that is false, a missing one makes the whole
    // decoding fail.
    EXPECT_THROW(sharedJSONDecoder().decode<DateFormatSettings>(R"({"year":true,"month":true,"day":true,"time":true})"),
                 DecodingError);
    EXPECT_EQ(sharedJSONDecoder().decode<DateFormatSettings>(
                  R"({"year":false,"month":false,"day":false,"weekday":false,"time":false})"),
              DateFormatSettings::noParts());
    EXPECT_EQ(sharedJSONEncoder().encode(DateFormatSettings{}),
              R"({"year":true,"month":true,"day":true,"weekday":true,"time":true})");
    EXPECT_EQ(DateFormatSettings::yearMonthDay().debugDescription(), "DateFormatSettings(Year Month Day)");
    EXPECT_EQ(DateFormatSettings::noParts().debugDescription(), "DateFormatSettings()");
}

// For every part set, a few moments and fonts, the widest date is at least as wide as the current
// one (within the 5 % the reservation allows) and nothing is reported.
TEST_F(DateFormatSettingsTest, WidestDateCoversTheCurrentDate) {
    ErrorReporter::shared().clear();
    // In the fixture's zone these fall on 3 November 2022, 31 December 2023 and 9 June 2024, the
    // last one at 23:13.
    const std::vector<Date> moments{moment, Date::fromUnixTime(1704067199), Date::fromUnixTime(1718000000)};
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
        const auto font = text::font_access::fontFromFile(path, 9);
        ASSERT_TRUE(font) << path;
        for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
            // The user's language is made the same as the language of the date, the condition
            // under which no report is expected.
            ScopedLocaleOverride current(locale);
            // Starts at 1 because 0 has no parts, and its missing style could not be dereferenced
            // below.
            for (int bits = 1; bits < 32; ++bits) {
                for (Date now : moments) {
                    const auto [text, width] = parts(bits).widestDate(now, Locale(locale), *font);
                    EXPECT_EQ(text, parts(bits).formatStyle(Locale(locale))->format(now));
                    // For a date 100 points wide today, a reserved width of 95 still passes.
                    EXPECT_GE(width, stringSize(text, *font).width * 0.95) << bits << " " << locale;
                }
            }
        }
    }
    EXPECT_TRUE(ErrorReporter::shared().reports().empty());
    const auto font = text::font_access::fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9);
    // Without parts the answer is an empty text and no width, so nothing is reserved.
    EXPECT_EQ(DateFormatSettings::noParts().widestDate(moment, Locale("en_US"), *font), std::pair(std::string(), 0.0));
}

// Months are chosen by the widths of the user's own language; a header written in another
// language may then be wider today than the date chosen, and is answered with today's width.
TEST_F(DateFormatSettingsTest, NarrowWidestDateIsReportedAndAnsweredWithTodaysWidth) {
    ScopedLocaleOverride english("en_US");
    ErrorReporter::shared().clear();
    const auto font = text::font_access::fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9);
    const DateFormatSettings dayOnly{false, false, true, false, false};
    // Only the day: the 24th is always as wide as any day.
    EXPECT_EQ(dayOnly.widestDate(moment, Locale("de_DE"), *font).second, stringSize("24", *font).width);
    for (int bits = 1; bits < 32; ++bits) {
        // Which formats are reported depends on the glyph widths. The count before and after the
        // call tells whether this one was, and the checks run for those alone.
        const size_t before = ErrorReporter::shared().reports().size();
        const auto [text, width] = parts(bits).widestDate(moment, Locale("de_DE"), *font);
        if (ErrorReporter::shared().reports().size() > before) {
            EXPECT_EQ(width, stringSize(text, *font).width);
            const auto report = ErrorReporter::shared().reports().back();
            EXPECT_EQ(report.level, ReportLevel::error);
            EXPECT_EQ(report.domain, "Kerniva.DateFormatSettings.DateFormatError");
        }
    }
    ErrorReporter::shared().clear();
}

// The widest date is worked out once per format, locales, font and year: asked again it is the
// same, and a call that differs in any of them gets its own.
TEST_F(DateFormatSettingsTest, WidestDatesAreRememberedPerFontAndLocale) {
    const auto font = text::font_access::fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9);
    const auto twice = font->withSize(18);
    const auto all = DateFormatSettings::allParts();
    const auto [english, width] = all.widestDate(moment, Locale("en_US"), *font);
    EXPECT_EQ(all.widestDate(moment, Locale("en_US"), *font), std::pair(english, width));
    // Size 18 is twice size 9, so the width doubles. A width remembered without regard to the font
    // size would come back unchanged and fail here.
    EXPECT_NEAR(all.widestDate(moment, Locale("en_US"), twice).second, 2 * width, 0.01);
    const auto [german, germanWidth] = all.widestDate(moment, Locale("de_DE"), *font);
    EXPECT_NE(german, english);
    EXPECT_GE(germanWidth, stringSize(german, *font).width * 0.95);
    // 366 days after the moment is 4 November 2023, so both the year and the text differ.
    const Date nextYear{moment.timeIntervalSinceReferenceDate + 366 * 86400};
    const auto [later, laterWidth] = all.widestDate(nextYear, Locale("en_US"), *font);
    EXPECT_EQ(later, all.formatStyle(Locale("en_US"))->format(nextYear));
    EXPECT_GE(laterWidth, stringSize(later, *font).width * 0.95);
}

TEST_F(DateFormatSettingsTest, OnlyTimeTakesTheWiderOfTwoTimes) {
    ScopedLocaleOverride german("de_DE");
    const auto font = text::font_access::fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 9);
    const DateFormatSettings time{false, false, false, false, true};
    // DejaVu's digits are equally wide: 22:25 and 12:34 tie and 12:34 is taken.
    const auto [text, width] = time.widestDate(moment, Locale("de_DE"), *font);
    EXPECT_EQ(width, stringSize("12:34", *font).width);
}

TEST_F(DateFormatSettingsTest, EditorTexts) {
    ScopedLocaleOverride german("de_DE");
    // The flag chooses the language: false gives the English text even under the German override,
    // true follows the user's language.
    EXPECT_EQ(header_content::datePreviewText(DateFormatSettings::yearMonthDay(), false, moment), "Nov 3, 2022");
    EXPECT_EQ(header_content::datePreviewText(DateFormatSettings::yearMonthDay(), true, moment), "3. Nov. 2022");
    EXPECT_EQ(header_content::datePreviewText(DateFormatSettings::noParts(), true, moment), "Date & Time Are Hidden");
    // Searching backwards from position 0 can match at the start alone, so a result of 0 means
    // that the help begins with this sentence.
    EXPECT_EQ(header_content::datePreviewHelp(DateFormatSettings::noParts(), true, moment).rfind(
                  "The date and time will be completely hidden.", 0),
              0u);
    const std::string tooltip = header_content::dateFormatTooltip();
    // The tooltip takes no moment. Its examples read 6:27 PM, not the 11:27 AM that the fixture's
    // moment has in this zone.
    EXPECT_NE(tooltip.find("\n\nExamples:\n\u00a0 \U0001F1FA\U0001F1F8\u00a0 Thu, Nov 3, 2022, 6:27 PM\n"), std::string::npos);
    EXPECT_NE(tooltip.find("\n  \U0001F1E6\U0001F1F7  jue, 3 nov. de 2022 18:27\n"), std::string::npos);
    EXPECT_NE(tooltip.find("\n\nYour computer\u2019s language and region are set in your desktop\u2019s settings."), std::string::npos);
}

}  // namespace
}  // namespace kn

/*
 * Tests the page header settings: how contradictory or incomplete JSON is repaired on reading, and
 * how the editing operations keep the result consistent. Three optional flags (proof file name,
 * date and page number) can be unset as well as true or false, and many checks depend on that
 * difference. The date and the page number count as shown while unset. Some tests assign fields
 * directly, which skips the repair and the operations, to reach states that neither would produce.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/headers/header_settings.hpp"
#include "app/values/coding_user_info.hpp"

namespace kn {
namespace {

// Uses a decoder of its own because the fallback flag travels in userInfo and must not stay behind
// in the shared decoder. With the flag true, a missing date format is taken from the user's
// preference.
HeaderSettings read(const std::string& json, bool fallback = true) {
    JSONDecoder decoder;
    decoder.userInfo[coding_user_info::fallbackToUserDefaultKey] = fallback;
    return decoder.decode<HeaderSettings>(json);
}

// States the rules that hold after reading and after every operation. File name and family name
// exclude each other, and at least one of proof file name, file name and family name identifies
// the font. A shown date has at least one part. The proof file name is turned off by unsetting it,
// so a stored false is not a valid state.
void expectInvariants(const HeaderSettings& h) {
    EXPECT_FALSE(h.showFileName && h.showFamilyName);
    EXPECT_TRUE(h.proofFileNameIsOn() || h.showFileName || h.showFamilyName);
    // An empty format is allowed while the date is off.
    if (h.dateTimeIsOn()) {
        EXPECT_TRUE(h.dateFormat.includesAnything());
    }
    EXPECT_NE(h.showProofFileName, std::optional<bool>(false));
}

TEST(HeaderSettingsTest, EmptyObjectIsTheDefaultAndUsesTheUserDateFormatWhenAsked) {
    EXPECT_EQ(read("{}", false), HeaderSettings{});
    // The provider is shared state: read picks it up without being handed it, which is why it is
    // removed again below.
    header_settings::setUserPreferredDateFormat([] { return DateFormatSettings::yearMonthDay(); });
    HeaderSettings expected;
    expected.dateFormat = DateFormatSettings::yearMonthDay();
    EXPECT_EQ(read("{}", true), expected);
    // The provider is still installed here, but without the fallback flag it is not asked.
    EXPECT_EQ(read("{}", false), HeaderSettings{});
    header_settings::setUserPreferredDateFormat(nullptr);
    EXPECT_EQ(read("{}", true), HeaderSettings{});
}

TEST(HeaderSettingsTest, RepairRules) {
    struct Case {
        const char* json;
        bool fileName, familyName, styleName;
        std::optional<bool> proofFileName;
    };
    // When file name and family name are both true, an explicit true for the style name decides
    // for the family name; otherwise the file name wins. When both are false, a shown proof file
    // name is enough; failing that, an explicit style name turns the family name on, and anything
    // else the file name. A missing style key is not the same as true: the second and fourth rows
    // both end with the style shown, yet the second keeps the family name and the fourth the file
    // name.
    const Case cases[] = {
        {R"({"showFileName": true})", true, false, true, {}},
        {R"({"showFileName": true, "showFamilyName": true, "showStyleName": true})", false, true, true, {}},
        {R"({"showFileName": true, "showFamilyName": true, "showStyleName": false})", true, false, false, {}},
        {R"({"showFileName": true, "showFamilyName": true})", true, false, true, {}},
        {R"({"showFileName": false, "showFamilyName": false})", true, false, true, {}},
        {R"({"showFileName": false, "showFamilyName": false, "showProofFileName": true})", false, false, true, true},
        {R"({"showFileName": false, "showFamilyName": false, "showStyleName": true})", false, true, true, {}},
        {R"({"showFileName": false, "showFamilyName": false, "showStyleName": false})", true, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto h = read(c.json, false);
        EXPECT_EQ(h.showFileName, c.fileName);
        EXPECT_EQ(h.showFamilyName, c.familyName);
        EXPECT_EQ(h.showStyleName, c.styleName);
        EXPECT_EQ(h.showProofFileName, c.proofFileName);
    }
}

TEST(HeaderSettingsTest, DateRepair) {
    const std::string none = R"("dateFormat": {"year": false, "month": false, "day": false, "weekday": false, "time": false})";
    // An empty format and no word about the date are read as a wish to hide it: the flag becomes
    // false and the format stays empty.
    auto h = read("{" + none + "}", false);
    EXPECT_EQ(h.showDateTime, false);
    EXPECT_EQ(h.dateFormat, DateFormatSettings::noParts());
    // With the date explicitly on, the flag wins and the empty format is replaced by year, month
    // and day.
    h = read(R"({"showDateTime": true, )" + none + "}", false);
    EXPECT_EQ(h.showDateTime, true);
    EXPECT_EQ(h.dateFormat, DateFormatSettings::yearMonthDay());
    // Repair covers contradictions, not wrong types: a word in place of a flag fails, and so does
    // a date format that lacks its weekday key.
    EXPECT_THROW(read(R"({"showFileName": "yes"})"), DecodingError);
    EXPECT_THROW(read(R"({"dateFormat": {"year": true, "month": true, "day": true, "time": true}})"), DecodingError);
}

TEST(HeaderSettingsTest, DefaultWritesNoOptionalKeysAndReadsBack) {
    const std::string text = sharedJSONEncoder().encode(HeaderSettings{});
    // The optional flags are unset by default and an unset flag writes no key, so the text says
    // nothing about them.
    EXPECT_EQ(text.find("showProofFileName"), std::string::npos);
    EXPECT_EQ(text.find("showDateTime"), std::string::npos);
    EXPECT_EQ(text.find("showPageNumber"), std::string::npos);
    EXPECT_EQ(read(text, false), HeaderSettings{});
    HeaderSettings h = read(R"({"showPageNumber": true})", false);
    EXPECT_TRUE(h.pageNumberIsOn());
    h.setPageNumberIsOn(false);
    // Turning the page number on restores the unset state instead of storing true, so the key
    // disappears from the file again.
    h.setPageNumberIsOn(true);
    EXPECT_EQ(h.showPageNumber, std::nullopt);
}

// Every operation on every combination of the identity flags and date states keeps the invariants.
TEST(HeaderSettingsTest, OperationsKeepInvariantsOverAllCombinations) {
    using Op = std::function<void(HeaderSettings&)>;
    // Twelve operations, applied in ordered pairs to 64 starting states, give 12 x 12 x 64 = 9216
    // sequences.
    const std::vector<Op> ops{
        [](auto& h) { h.setProofFileNameIsOn(true); },  [](auto& h) { h.setProofFileNameIsOn(false); },
        [](auto& h) { h.setFamilyNameIsOn(true); },     [](auto& h) { h.setFamilyNameIsOn(false); },
        [](auto& h) { h.setFileNameIsOn(true); },       [](auto& h) { h.setFileNameIsOn(false); },
        [](auto& h) { h.setDateTimeIsOn(true); },       [](auto& h) { h.setDateTimeIsOn(false); },
        [](auto& h) { h.setPageNumberIsOn(false); },    [](auto& h) { h.setPageNumberIsOn(true); },
        [](auto& h) { h.setDateFormat(DateFormatSettings::noParts()); },
        [](auto& h) { h.setDateFormat({false, false, false, false, true}); },
    };
    int checked = 0;
    // Five bits set the flags and the sixth adds an empty date format. For example 38, being 2 + 4
    // + 32, asks for file name and family name together, with the style name and date off and no
    // date parts.
    for (int bits = 0; bits < 64; ++bits) {
        std::string json = "{";
        // The text starts as a single brace, so a length above 1 means that a key is already there
        // and a comma is needed.
        auto add = [&](const char* key, bool on) { json += (json.size() > 1 ? ", " : "") + std::string("\"") + key + "\": " + (on ? "true" : "false"); };
        add("showProofFileName", bits & 1);
        add("showFileName", bits & 2);
        add("showFamilyName", bits & 4);
        add("showStyleName", bits & 8);
        add("showDateTime", bits & 16);
        // Both branches also close the object; the first one closes the nested date format before
        // it.
        json += bits & 32 ? R"(, "dateFormat": {"year": false, "month": false, "day": false, "weekday": false, "time": false}})" : "}";
        HeaderSettings start = read(json, false);
        // Half of the combinations carry an explicit false, which expectInvariants refuses. An
        // unset flag does not compare equal to false, so a stored false alone is reset here.
        if (start.showProofFileName == false) start.showProofFileName.reset();
        expectInvariants(start);
        for (const auto& first : ops) {
            for (const auto& second : ops) {
                HeaderSettings h = start;
                first(h);
                // The second operation starts from what the first one left, so a repair that
                // depends on the previous edit is reached too.
                second(h);
                expectInvariants(h);
                ++checked;
            }
        }
    }
    // Guards against loops that never run, which would let the test pass without checking
    // anything.
    EXPECT_GT(checked, 0);
}

TEST(HeaderSettingsTest, EditingOperations) {
    HeaderSettings h;
    h.showFamilyName = false;
    h.showProofFileName = true;
    // Family name and file name are both off at this point, so removing the proof file name would
    // leave nothing to identify the font. The family name is turned on in its place.
    h.setProofFileNameIsOn(false);
    EXPECT_TRUE(h.showFamilyName);
    // The same rule the other way round: the last identifying item is going, and the proof file
    // name takes over.
    h.setFamilyNameIsOn(false);
    EXPECT_EQ(h.showProofFileName, true);
    h = HeaderSettings{};
    // Showing the file name switches off the family name, which the default settings show.
    h.setFileNameIsOn(true);
    EXPECT_FALSE(h.showFamilyName);
    // Emptying the format hides the date, and filling it again shows it with an explicit true.
    h.setDateFormat(DateFormatSettings::noParts());
    EXPECT_EQ(h.showDateTime, false);
    h.setDateFormat({false, false, false, false, true});
    EXPECT_EQ(h.showDateTime, true);
    h.setDateTimeIsOn(false);
    // Assigned directly, because setDateFormat would also change the flag. Turning the date on
    // then has to supply a format.
    h.dateFormat = DateFormatSettings::noParts();
    h.setDateTimeIsOn(true);
    EXPECT_EQ(h.dateFormat, DateFormatSettings::yearMonthDay());
    EXPECT_EQ(h.showDateTime, true);
}

TEST(HeaderSettingsTest, Summary) {
    EXPECT_EQ(HeaderSettings{}.summary(), "Font Info, Section, Date, Page");
    HeaderSettings h;
    // With style and designer gone the family name stands alone and is named itself, where the
    // default settings say Font Info. A format of the time alone is likewise called Time instead
    // of Date.
    h.showStyleName = h.showDesigner = h.showSectionName = false;
    h.dateFormat = {false, false, false, false, true};
    h.showPageNumber = false;
    EXPECT_EQ(h.summary(), "Family, Time");
    HeaderSettings proofOnly;
    proofOnly.showProofFileName = true;
    proofOnly.showFamilyName = proofOnly.showStyleName = proofOnly.showDesigner = proofOnly.showSectionName = false;
    proofOnly.showDateTime = proofOnly.showPageNumber = false;
    EXPECT_EQ(proofOnly.summary(), "Proof");
}

// The summary and the "Date & Time" and "Page Number" toggles, case by case: the settings are
// built from all plain flags off and the optional ones unset, then changed by the row's edit.
TEST(HeaderSettingsTest, SummaryAndTogglesTable) {
    const DateFormatSettings timeOnly{false, false, false, false, true};
    const DateFormatSettings timeAndWeekday{false, false, false, true, true};
    const DateFormatSettings dayOnly{false, false, true, false, false};
    // Leaves no identifying item on, a state that reading would repair. Rows can thus look at one
    // part of the summary without the others.
    auto bare = [] {
        HeaderSettings h;
        h.showFamilyName = h.showStyleName = h.showDesigner = h.showSectionName = false;
        return h;
    };
    // Sets file name and family name together, which the operations would not allow; the summary
    // still has a single Font Info for them.
    auto allOn = [] {
        HeaderSettings h;
        h.showProofFileName = true;
        h.showFamilyName = h.showStyleName = h.showVersion = h.showDesigner = h.showSectionName = true;
        h.showFileName = true;
        return h;
    };
    struct Row {
        const char* name;
        std::function<void(HeaderSettings&)> edit;
        std::string summary;
        // The stored flag, compared exactly: unset and true both show the date but are different
        // results here.
        std::optional<bool> showDateTime;
        std::optional<DateFormatSettings> format;  // none: not checked
    };
    // Turning the date on over a usable format leaves the flag unset, but over an empty format it
    // stores true along with year, month and day. Refilling the format after it was emptied stores
    // true as well, whereas changing the format of an unset date leaves it unset. Time together
    // with a weekday counts as Date, not Time.
    const std::vector<Row> rows{
        {"nothing shown", [](HeaderSettings& h) { h.showDateTime = h.showPageNumber = false; }, "", false, {}},
        {"unset date and page count as shown", [](HeaderSettings& h) { h.dateFormat = DateFormatSettings::yearMonthDay(); },
         "Date, Page", std::nullopt, {}},
        {"family alone", [](HeaderSettings& h) { h.showFamilyName = true; h.showDateTime = h.showPageNumber = false; },
         "Family", false, {}},
        {"family and proof file name",
         [](HeaderSettings& h) { h.showFamilyName = true; h.showProofFileName = true; h.showDateTime = h.showPageNumber = false; },
         "Font Info", false, {}},
        {"proof file name alone", [](HeaderSettings& h) { h.showProofFileName = true; h.showDateTime = h.showPageNumber = false; },
         "Proof", false, {}},
        {"everything with time only", [&](HeaderSettings& h) { h = allOn(); h.dateFormat = timeOnly; },
         "Font Info, Section, Time, Page", std::nullopt, {}},
        {"time and weekday", [&](HeaderSettings& h) { h = allOn(); h.dateFormat = timeAndWeekday; },
         "Font Info, Section, Date, Page", std::nullopt, {}},
        {"shown date without parts", [](HeaderSettings& h) { h.showDateTime = true; h.dateFormat = DateFormatSettings::noParts(); },
         "Date, Page", true, {}},
        {"date on over an empty format",
         [](HeaderSettings& h) { h.showDateTime = false; h.dateFormat = DateFormatSettings::noParts(); h.setDateTimeIsOn(true); },
         "Date, Page", true, DateFormatSettings::yearMonthDay()},
        {"date on over a time-only format",
         [&](HeaderSettings& h) { h.showDateTime = false; h.dateFormat = timeOnly; h.setDateTimeIsOn(true); },
         "Time, Page", std::nullopt, timeOnly},
        {"date off keeps the format, on brings it back",
         [&](HeaderSettings& h) { h.dateFormat = dayOnly; h.setDateTimeIsOn(false); h.setDateTimeIsOn(true); },
         "Date, Page", std::nullopt, dayOnly},
        {"date on while already true",
         [](HeaderSettings& h) { h.showDateTime = true; h.setDateTimeIsOn(true); }, "Date, Page", std::nullopt, {}},
        {"date off", [](HeaderSettings& h) { h.setDateTimeIsOn(false); }, "Page", false, {}},
        {"format emptied", [](HeaderSettings& h) { h.setDateFormat(DateFormatSettings::noParts()); }, "Page", false,
         DateFormatSettings::noParts()},
        {"format filled again",
         [&](HeaderSettings& h) { h.setDateFormat(DateFormatSettings::noParts()); h.setDateFormat(dayOnly); }, "Date, Page",
         true, dayOnly},
        {"format changed, date unset",
         [&](HeaderSettings& h) { h.setDateFormat(dayOnly); }, "Date, Page", std::nullopt, dayOnly},
        {"format changed, date true",
         [&](HeaderSettings& h) { h.showDateTime = true; h.setDateFormat(timeOnly); }, "Time, Page", true, timeOnly},
        {"page off, on again", [](HeaderSettings& h) { h.setPageNumberIsOn(false); h.setPageNumberIsOn(true); },
         "Date, Page", std::nullopt, {}},
        {"page number true in a file", [](HeaderSettings& h) { h.showPageNumber = true; }, "Date, Page", std::nullopt, {}},
        {"page off", [](HeaderSettings& h) { h.setPageNumberIsOn(false); }, "Date", std::nullopt, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets fresh settings, so no edit carries over to the next.
        HeaderSettings h = bare();
        row.edit(h);
        EXPECT_EQ(h.summary(), row.summary);
        EXPECT_EQ(h.showDateTime, row.showDateTime);
        // An unset flag counts as on, hence the fallback to true.
        EXPECT_EQ(h.dateTimeIsOn(), row.showDateTime.value_or(true));
        if (row.format) {
            EXPECT_EQ(h.dateFormat, *row.format);
        }
    }
    HeaderSettings paged;
    paged.setPageNumberIsOn(false);
    EXPECT_EQ(paged.showPageNumber, false);
    EXPECT_FALSE(paged.pageNumberIsOn());
    paged.setPageNumberIsOn(true);
    EXPECT_EQ(paged.showPageNumber, std::nullopt);
}

}  // namespace
}  // namespace kn

#include <gtest/gtest.h>

#include "app/foundation/coding/coding.hpp"
#include "app/headers/header_settings.hpp"
#include "app/proof/values/coding_user_info.hpp"

namespace kn {
namespace {

HeaderSettings read(const std::string& json, bool fallback = true) {
    JSONDecoder decoder;
    decoder.userInfo[coding_user_info::fallbackToUserDefaultKey] = fallback;
    return decoder.decode<HeaderSettings>(json);
}

void expectInvariants(const HeaderSettings& h) {
    EXPECT_FALSE(h.showFileName && h.showFamilyName);
    EXPECT_TRUE(h.proofFileNameIsOn() || h.showFileName || h.showFamilyName);
    if (h.dateTimeIsOn()) {
        EXPECT_TRUE(h.dateFormat.includesAnything());
    }
    EXPECT_NE(h.showProofFileName, std::optional<bool>(false));
}

TEST(HeaderSettingsTest, EmptyObjectIsTheDefaultAndUsesTheUserDateFormatWhenAsked) {
    EXPECT_EQ(read("{}", false), HeaderSettings{});
    header_settings::setUserPreferredDateFormat([] { return DateFormatSettings::yearMonthDay(); });
    HeaderSettings expected;
    expected.dateFormat = DateFormatSettings::yearMonthDay();
    EXPECT_EQ(read("{}", true), expected);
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
    auto h = read("{" + none + "}", false);
    EXPECT_EQ(h.showDateTime, false);
    EXPECT_EQ(h.dateFormat, DateFormatSettings::noParts());
    h = read(R"({"showDateTime": true, )" + none + "}", false);
    EXPECT_EQ(h.showDateTime, true);
    EXPECT_EQ(h.dateFormat, DateFormatSettings::yearMonthDay());
    EXPECT_THROW(read(R"({"showFileName": "yes"})"), DecodingError);
    EXPECT_THROW(read(R"({"dateFormat": {"year": true, "month": true, "day": true, "time": true}})"), DecodingError);
}

TEST(HeaderSettingsTest, DefaultWritesNoOptionalKeysAndReadsBack) {
    const std::string text = sharedJSONEncoder().encode(HeaderSettings{});
    EXPECT_EQ(text.find("showProofFileName"), std::string::npos);
    EXPECT_EQ(text.find("showDateTime"), std::string::npos);
    EXPECT_EQ(text.find("showPageNumber"), std::string::npos);
    EXPECT_EQ(read(text, false), HeaderSettings{});
    HeaderSettings h = read(R"({"showPageNumber": true})", false);
    EXPECT_TRUE(h.pageNumberIsOn());
    h.setPageNumberIsOn(false);
    h.setPageNumberIsOn(true);
    EXPECT_EQ(h.showPageNumber, std::nullopt);
}

// Every operation on every combination of the identity flags and date states keeps the invariants.
TEST(HeaderSettingsTest, OperationsKeepInvariantsOverAllCombinations) {
    using Op = std::function<void(HeaderSettings&)>;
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
    for (int bits = 0; bits < 64; ++bits) {
        std::string json = "{";
        auto add = [&](const char* key, bool on) { json += (json.size() > 1 ? ", " : "") + std::string("\"") + key + "\": " + (on ? "true" : "false"); };
        add("showProofFileName", bits & 1);
        add("showFileName", bits & 2);
        add("showFamilyName", bits & 4);
        add("showStyleName", bits & 8);
        add("showDateTime", bits & 16);
        json += bits & 32 ? R"(, "dateFormat": {"year": false, "month": false, "day": false, "weekday": false, "time": false}})" : "}";
        HeaderSettings start = read(json, false);
        if (start.showProofFileName == false) start.showProofFileName.reset();
        expectInvariants(start);
        for (const auto& first : ops) {
            for (const auto& second : ops) {
                HeaderSettings h = start;
                first(h);
                second(h);
                expectInvariants(h);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(HeaderSettingsTest, EditingOperations) {
    HeaderSettings h;
    h.showFamilyName = false;
    h.showProofFileName = true;
    h.setProofFileNameIsOn(false);
    EXPECT_TRUE(h.showFamilyName);
    h.setFamilyNameIsOn(false);
    EXPECT_EQ(h.showProofFileName, true);
    h = HeaderSettings{};
    h.setFileNameIsOn(true);
    EXPECT_FALSE(h.showFamilyName);
    h.setDateFormat(DateFormatSettings::noParts());
    EXPECT_EQ(h.showDateTime, false);
    h.setDateFormat({false, false, false, false, true});
    EXPECT_EQ(h.showDateTime, true);
    h.setDateTimeIsOn(false);
    h.dateFormat = DateFormatSettings::noParts();
    h.setDateTimeIsOn(true);
    EXPECT_EQ(h.dateFormat, DateFormatSettings::yearMonthDay());
    EXPECT_EQ(h.showDateTime, true);
}

TEST(HeaderSettingsTest, Summary) {
    EXPECT_EQ(HeaderSettings{}.summary(), "Font Info, Section, Date, Page");
    HeaderSettings h;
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

}  // namespace
}  // namespace kn

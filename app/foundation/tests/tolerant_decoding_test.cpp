/*
 * Checks decoding that keeps the good elements of a JSON list or map and drops the bad ones. What
 * was dropped is gathered into a single warning sent to the shared ErrorReporter, with the
 * individual failures in its additional info. A value of the wrong overall kind still throws. The
 * last two tests cover the keys such maps can use: AnyCodingKey, which may read as an integer, and
 * Uuid.
 */
#include "app/foundation/tolerant_decoding.hpp"

#include <gtest/gtest.h>

#include <iostream>

namespace kn {
namespace {

// The reporter is shared by the whole process, so it is cleared before and after each test to keep
// reports from leaking into the next. Standard output is captured meanwhile and shown only if the
// test fails.
class TolerantDecoding : public testing::Test {
protected:
    void SetUp() override {
        ErrorReporter::shared().clear();
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // This ends the capture begun in SetUp and must run every time, because GoogleTest allows
        // only one capture of standard output at once.
        printed = testing::internal::GetCapturedStdout();
        if (HasFailure()) std::cerr << printed;
        ErrorReporter::shared().clear();
    }
    std::string printed;
};

TEST_F(TolerantDecoding, ListsKeepWhatDecodesAndReportTheRestOnce) {
    struct Case {
        const char* json;
        std::vector<int64_t> kept;
        std::optional<std::string> report;
    };
    // Kept elements stay in order. Neither null nor 1.5 is taken as an integer, and a number too
    // large for a double is dropped like any other bad element instead of failing the list.
    const Case cases[] = {
        {"[]", {}, std::nullopt},
        {"[1, 2]", {1, 2}, std::nullopt},
        {R"([1, "x", 3])", {1, 3}, "1 Int element failed to decode and was omitted from the collection."},
        {R"(["a", null, 1.5])", {}, "3 Int elements failed to decode and were omitted from the collection."},
        {"[1, 1e400, 2]", {1, 2}, "1 Int element failed to decode and was omitted from the collection."},
    };
    for (const auto& c : cases) {
        // Each case expects exactly one report or none, so those of the case before must go.
        ErrorReporter::shared().clear();
        auto list = sharedJSONDecoder().decode<LossyDecodableList<int64_t>>(c.json);
        EXPECT_EQ(list.elements, c.kept) << c.json;
        auto reports = ErrorReporter::shared().reports();
        if (!c.report) {
            EXPECT_TRUE(reports.empty()) << c.json;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.json;
        // The report shows the generic text; the error's text form counts what was dropped.
        EXPECT_EQ(reports[0].description, "The operation couldn\u2019t be completed. (Kerniva.LossyDecodingError error 1.)");
        // std::stoll reads the leading count and stops at the space, so "3 Int elements..." gives
        // 3. The error rebuilt from it must produce the same sentence, in the singular for 1.
        EXPECT_EQ(LossyDecodingError("Int", std::stoll(*c.report)).description(), *c.report);
        EXPECT_EQ(reports[0].level, ReportLevel::warning);
        EXPECT_EQ(reports[0].signal(), "Kerniva.LossyDecodingError 1");
    }
    ErrorReporter::shared().clear();
    // The paths name positions in the JSON array, not in the kept list: the failures are at 0 and
    // 2, although only one element survives.
    sharedJSONDecoder().decode<LossyDecodableList<int64_t>>(R"([true, 2, "x"])");
    auto failures = ErrorReporter::shared().reports().at(0).additionalInfo.at("failures");
    EXPECT_EQ(failures,
              "Expected to decode Int but found a Boolean instead. (coding path: [0])\n"
              "Expected to decode Int but found a string instead. (coding path: [2])");
}

TEST_F(TolerantDecoding, AValueThatIsNoArrayOrObjectFailsTheDecode) {
    // With the wrong container there is nothing to keep, so the error reaches the caller and no
    // report is made.
    EXPECT_THROW(sharedJSONDecoder().decode<LossyDecodableList<int64_t>>("{}"), DecodingError);
    EXPECT_THROW((sharedJSONDecoder().decode<LossyDecodableDictionary<std::string, int>>("[]")), DecodingError);
    EXPECT_TRUE(ErrorReporter::shared().reports().empty());
}

TEST_F(TolerantDecoding, MapsKeyedByUuidDropBadNamesAndValues) {
    const std::string a = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    const std::string b = "0f1e2d3c-4b5a-4968-8776-655443322110";  // lower case reads too
    const std::string c = "11111111-2222-3333-4444-555555555555";
    // Of the four entries two are lost: "abc" is not a UUID, and the value 3 under c is not a
    // string. Both end up in one report.
    auto map = sharedJSONDecoder().decode<LossyDecodableDictionary<Uuid, std::string>>(
        "{\"" + a + "\": \"one\", \"abc\": \"two\", \"" + c + "\": 3, \"" + b + "\": \"three\"}");
    EXPECT_EQ(map.elements.size(), 2u);
    EXPECT_EQ(map.elements.at(*Uuid::fromString(a)), "one");
    auto reports = ErrorReporter::shared().reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(LossyDecodingError("UUID:String", 2).description(),
              "2 UUID:String elements failed to decode and were omitted from the collection.");
    auto failures = reports[0].additionalInfo.at("failures");
    // Finding the text at position 0 with rfind is a prefix test: the first failure must begin
    // with the bad name in quotation marks.
    EXPECT_EQ(failures.rfind("\u201Cabc\u201D: ", 0), 0u) << failures;
}

TEST_F(TolerantDecoding, MapsKeyedByTextAcceptEveryName) {
    // With text keys "12" stays a string, even though it could be read as an integer.
    auto map = sharedJSONDecoder().decode<LossyDecodableDictionary<std::string, int>>(R"({"12": 1, "x": 2})");
    EXPECT_EQ(map.elements, (std::map<std::string, int>{{"12", 1}, {"x", 2}}));
    auto empty = sharedJSONDecoder().decode<LossyDecodableDictionary<std::string, int>>("{}");
    EXPECT_TRUE(empty.elements.empty());
    EXPECT_TRUE(ErrorReporter::shared().reports().empty());
}

TEST(AnyCodingKey, ReadsIntegersStrictly) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    };
    // The whole text must be an optional sign followed by digits, so a leading space, a trailing
    // letter or a lone sign gives no integer. Overflow gives none either, but INT64_MIN must still
    // be read, which fails if the digits are first gathered as a positive int64_t.
    const Case cases[] = {{"+12", 12}, {"-0", 0}, {"12a", std::nullopt}, {"+", std::nullopt}, {"", std::nullopt},
                          {"99999999999999999999", std::nullopt}, {"-9223372036854775808", INT64_MIN}, {" 1", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(AnyCodingKey::fromString(c.text).intValue, c.value) << c.text;
    EXPECT_EQ(AnyCodingKey::fromInt(-7).stringValue, "-7");
}

TEST(Uuid, TextForms) {
    auto uuid = Uuid::random();
    EXPECT_EQ(Uuid::fromString(uuid.uuidString()), uuid);
    EXPECT_EQ(uuid.uuidString().size(), 36u);
    EXPECT_EQ(Uuid::fromCodingKey("abc"), std::nullopt);
    // Uuid keys become the names of a JSON object and are written in upper case, whatever case
    // they were read in.
    EXPECT_EQ(sharedJSONEncoder().encode(std::map<Uuid, int>{{*Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), 1}}),
              R"({"E621E1F8-C36C-495A-93FC-0C247A3E6E5F":1})");
}

}  // namespace
}  // namespace kn

// The supplemental data the engine receives beside the proof: every key written, sections kept in
// place, characters counted as the user sees them.
#include <gtest/gtest.h>

#include "app/coding/coding.hpp"
#include "app/rendering/proof_gen_supplemental_data.hpp"

using kn::ProofGenSupplementalData;
using kn::ProofHeader::Layout;

TEST(ProofGenSupplementalData, writesEveryKeyAndKeepsNullSectionsInPlace) {
    ProofGenSupplementalData empty;
    // All seven keys are written even when nothing was set, so the engine can read each without
    // asking whether it exists. A whole height is written without a fraction.
    EXPECT_EQ(kn::sharedJSONEncoder().encode(empty),
              R"({"headerDateTime":"","uniqueCharacters":"","headersAndLabels":[],"headerLayout":"singleLine",)"
              R"("headerHeight":0,"removeEmptyGlyphs":[],"currentFontIndex":0})");

    kn::AllHeadersAndLabels::HeaderAndLabelContents second;
    second.fontInfoHeaders = {"Font A/B"};
    second.sectionInfoHeader = "Second";
    ProofGenSupplementalData data;
    data.headerDateTime = "17 Dec 2026";
    data.uniqueCharacters = "Hi";
    data.headersAndLabels = {std::nullopt, second, std::nullopt};
    data.headerLayout = Layout::multiLine;
    // 2 * 9.5 + 6 = 25, a value without rounding error, so it can be compared exactly below.
    data.headerHeight = ProofGenSupplementalData::headerHeightFor(9.5, Layout::multiLine);
    data.removeEmptyGlyphs = {true, false, true};
    data.currentFontIndex = 2;
    const auto json = kn::sharedJSONEncoder().encodeToJson(data);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    // The keys must come in this order, which is not alphabetical.
    EXPECT_EQ(keys, (std::vector<std::string>{"headerDateTime", "uniqueCharacters", "headersAndLabels", "headerLayout",
                                              "headerHeight", "removeEmptyGlyphs", "currentFontIndex"}));
    ASSERT_EQ(json["headersAndLabels"].size(), 3u);
    EXPECT_TRUE(json["headersAndLabels"][0].is_null());
    // An entry between two nulls is encoded just as it would be alone. Its index is what ties it
    // to its section, so nulls must not be dropped.
    EXPECT_EQ(json["headersAndLabels"][1], kn::sharedJSONEncoder().encodeToJson(second));
    EXPECT_TRUE(json["headersAndLabels"][2].is_null());
    EXPECT_EQ(json["headerLayout"], "multiLine");
    EXPECT_EQ(json["headerHeight"], 25.0);
    EXPECT_EQ(json["removeEmptyGlyphs"], (kn::Json{true, false, true}));
    EXPECT_EQ(json["currentFontIndex"], 2);
    EXPECT_NE(kn::sharedJSONEncoder().encode(data).find("Font A/B"), std::string::npos);  // slashes unescaped
}

TEST(ProofGenSupplementalData, headerHeight) {
    struct Case {
        double size;
        Layout layout;
        double height;
    };
    // One label size plus 6 on a single line, two plus 6 on several. A size of 0 leaves the fixed
    // 6.
    for (const auto& each : std::vector<Case>{{10, Layout::singleLine, 16}, {10, Layout::multiLine, 26}, {0, Layout::multiLine, 6}}) {
        EXPECT_EQ(ProofGenSupplementalData::headerHeightFor(each.size, each.layout), each.height);
    }
}

TEST(ProofGenSupplementalData, uniqueCharactersInOrderOfFirstAppearance) {
    struct Case {
        std::vector<std::string> texts;
        std::string expected;
    };
    // Characters already seen are remembered across the texts: "World" adds only W, r and d after
    // "Hello". No normalisation takes place, so the accented e made of two code points and the
    // single code point are two characters. The carriage return and line feed together are one.
    const std::vector<Case> cases{
        {{}, ""},
        {{"abracadabra"}, "abrcd"},
        {{"Hello", "World"}, "HeloWrd"},
        {{"e\u0301te\u0301", "\u00e9"}, "e\u0301t\u00e9"},             // a letter with a combining mark is one
        {{"\U0001F44D\U0001F3FD\U0001F44D"}, "\U0001F44D\U0001F3FD\U0001F44D"},  // a modified emoji is one
        {{"a\r\nb\r\n"}, "a\r\nb"},
    };
    for (const auto& each : cases) EXPECT_EQ(ProofGenSupplementalData::uniqueCharactersOf(each.texts), each.expected);
}

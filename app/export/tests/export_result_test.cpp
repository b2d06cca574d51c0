// Classifying the answers of companion exports, and the collapse of doubled glyph-name lists.
#include <gtest/gtest.h>

#include "app/export/export_result.hpp"
#include "app/foundation/application_information.hpp"

namespace kn {
namespace {

TEST(ExportResult, classification) {
    const std::string fallback = companionRequestFallbackMessage();
    struct Case {
        const char* name;
        std::string text;
        std::optional<ExportIssue> issue;
        std::optional<std::string> report = std::nullopt;  // none: the text itself
    };
    const std::vector<Case> cases{
        {"empty", "", ExportIssue::unknown},
        {"fallback answer", fallback, ExportIssue::requestFailed},
        {"fallback answer and more", fallback + "x", ExportIssue::unknown},
        {"makeotf fatal about features",
         "Traceback (most recent call last):\nmakeotfexe [FATAL] <Font-Bold> aborting because of errors in features\n",
         ExportIssue::openTypeFeature},
        {"makeotf error line about features", "[FATAL] x\nmakeotfexe [Error] syntax error in features file\n",
         ExportIssue::openTypeFeature},
        {"traceback: makeotf line without fatal falls to the word feature",
         "Traceback\nmakeotfexe [NOTE] reading features\n", ExportIssue::openTypeFeature},
        {"traceback: a makeotf line not at the start of a line does not count",
         "Traceback\n  makeotfexe [FATAL] features\n", ExportIssue::openTypeFeature},
        {"traceback of something else", "Traceback (most recent call last):\nKeyError: 'x'\n", ExportIssue::unknown},
        {"makeotf report", "makeotf Report\nall well\n", std::nullopt},
        {"makeotf report with a traceback is looked at further", "makeotf Report\nTraceback\nIllegal glyph name 'a b'",
         ExportIssue::invalidGlyphName},
        {"incompatible glyphs", "The following glyphs are not compatible:\na, b, ca, b, c\n", ExportIssue::compatibility,
         "The following glyphs are not compatible:\n\na\nb\nc"},
        {"incompatible glyphs, three lines", "glyphs are not compatible\nA, B\nIllegal glyph name\n", ExportIssue::unknown},
        {"illegal glyph name", "Illegal glyph name: 'a b'", ExportIssue::invalidGlyphName},
        {"unknown glyph", "Unknown glyph 'x' in class", ExportIssue::openTypeFeature},
        {"anything else", "Something odd happened.", ExportIssue::unknown},
        {"case matters", "unknown glyph, Illegal Glyph Name", ExportIssue::unknown},
    };
    for (const auto& each : cases) {
        const auto [issue, report] = ExportResult::classify(each.text);
        EXPECT_EQ(issue, each.issue) << each.name;
        EXPECT_EQ(report, each.report.value_or(each.text)) << each.name;
    }
}

TEST(ExportResult, collapseRepeatedGlyphNames) {
    using Names = std::vector<std::string>;
    const std::vector<std::pair<Names, Names>> cases{
        {{}, {}},
        {{"ABAB"}, {"AB"}},
        {{"ABA"}, {"ABA"}},
        {{"a"}, {"a"}},
        {{"a", "b", "ca", "b", "c"}, {"a", "b", "c"}},
        {{"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {{"a", "b", "a", "b"}, {"a", "b"}},
        {{"a", "b", "a"}, {"a", "b"}},  // odd with a repeat but no seam: repeats dropped
    };
    for (const auto& [names, expected] : cases) EXPECT_EQ(collapseRepeatedGlyphNames(names), expected);
}

TEST(ExportResult, resultsKeepAnIssueWheneverThereIsNoBinary) {
    const url::Url binary("/tmp/Font-Bold.otf");
    struct Case {
        std::optional<url::Url> binary;
        std::optional<std::string> answer;
        std::optional<ExportIssue> issue;
        std::optional<std::string> report;
    };
    const std::vector<Case> cases{
        {binary, std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, ExportIssue::unknown, std::nullopt},
        {std::nullopt, "", ExportIssue::unknown, std::nullopt},
        {binary, "makeotf Report\ndone", std::nullopt, "makeotf Report\ndone"},
        {std::nullopt, "makeotf Report\ndone", ExportIssue::unknown, "makeotf Report\ndone"},
        {binary, "Illegal glyph name", ExportIssue::invalidGlyphName, "Illegal glyph name"},
    };
    for (const auto& each : cases) {
        const ExportResult result(each.binary, each.answer, std::nullopt);
        EXPECT_EQ(result.issue, each.issue);
        EXPECT_EQ(result.report, each.report);
        EXPECT_EQ(result.fontBinaryFile, each.binary);
    }
}

TEST(ExportResult, issueDescriptions) {
    EXPECT_EQ(export_issue::description(ExportIssue::unknown), appName() + " doesn\u2019t recognize this particular issue.");
    EXPECT_EQ(export_issue::description(ExportIssue::requestFailed), companionRequestFallbackMessage());
    EXPECT_EQ(export_issue::description(ExportIssue::openTypeFeature),
              "There appears to be an issue with the OpenType features.");
}

}  // namespace
}  // namespace kn

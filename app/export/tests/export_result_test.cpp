// Classifying the answers of companion exports, the collapse of doubled glyph-name lists, and the
// binaries fonts take from the results.
#include <gtest/gtest.h>

#include <functional>

#include "app/export/export_result.hpp"
#include "app/foundation/application_information.hpp"
#include "app/projects/active_companion_plugin.hpp"

namespace kn {
namespace {

// Every row gives an answer and the issue it must be sorted under. Several answers hold the marks
// of more than one kind, so the rows also fix which check wins.
TEST(ExportResult, classification) {
    // Asked for rather than written out, so the test follows the wording. The answer must equal it
    // as a whole: one more character makes the issue unknown.
    const std::string fallback = companionRequestFallbackMessage();
    struct Case {
        const char* name;
        std::string text;
        std::optional<ExportIssue> issue;
        // Most answers are reported as they came; only the incompatible glyphs row gives a report
        // of its own.
        std::optional<std::string> report = std::nullopt;  // none: the text itself
    };
    // In the incompatible glyphs row the list came twice with no separator between, so the end of
    // one copy and the start of the next read as the name "ca". The report must show a, b and c
    // once, one to a line. With a third line the answer no longer counts as such a list, nor as an
    // illegal glyph name.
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

// The names are those got by splitting an answer at its commas, which is why a list sent twice can
// have a joined name in its middle.
TEST(ExportResult, collapseRepeatedGlyphNames) {
    using Names = std::vector<std::string>;
    // A single name is halved when both halves agree, so "ABAB" gives "AB" and "ABA" stays. In a
    // list of five the middle name "ca" is the last name c followed by the first name a, with a, b
    // before it and b, c after it, which leaves a, b, c. An even list is cut when its second half
    // repeats the first.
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

// Having a binary and having an issue are separate: a binary can come with an issue, but a missing
// one must never come without.
TEST(ExportResult, resultsKeepAnIssueWheneverThereIsNoBinary) {
    const url::Url binary("/tmp/Font-Bold.otf");
    struct Case {
        std::optional<url::Url> binary;
        std::optional<std::string> answer;
        std::optional<ExportIssue> issue;
        std::optional<std::string> report;
    };
    // The fifth row is the telling one: its answer alone means no issue, and the missing binary
    // turns that into unknown while the report is kept. An empty answer is treated like none, so
    // its report is absent rather than an empty text.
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

// A result is matched by the copy of the style in its request, not by the id alone, so that a font
// edited since the export does not take a binary made from other facts.
TEST(ExportResult, aFontAdoptsOnlyTheBinaryMadeForItsCopyOfTheStyle) {
    FontProject::Style style;
    style.id = "m01";
    style.parentID = Uuid::random();
    style.styleName = "Regular";
    style.type = FontProject::StyleType::source;
    style.active = true;
    style.info = FontInfo();
    // The request carries the given style both as ids in its source and as a whole copy; the edits
    // below reach the comparison through this argument.
    const auto result = [](const FontProject::Style& made, std::optional<url::Url> binary) {
        return ExportResult(std::move(binary), std::nullopt,
                            CompanionRequest({CompanionRequest::ExportSource{made.id, made.parentID}},
                                             ActiveCompanionPlugin("G"), made));
    };
    // Two different places, so that the expectation tells whether the font took the new binary or
    // kept the one it had.
    const url::Url earlier("/fonts/earlier.otf"), exported("/exports/m01.otf");
    struct Case {
        std::string name;
        std::function<void(FontProject::Style&)> edit;  // turns the font's copy into the request's
        std::optional<url::Url> binary;                 // of the result
        url::Url expected;
    };
    // Each edit changes a single property and leaves the id alone, so every such row shows that
    // one difference is enough to refuse the binary. A matching result without a file must not
    // clear the earlier one.
    const std::vector<Case> cases{
        {"the same copy", [](FontProject::Style&) {}, exported, exported},
        {"the same copy without a font file", [](FontProject::Style&) {}, std::nullopt, earlier},
        {"another style name", [](FontProject::Style& s) { s.styleName = "Book"; }, exported, earlier},
        {"another type", [](FontProject::Style& s) { s.type = FontProject::StyleType::staticInstance; }, exported, earlier},
        {"another active flag", [](FontProject::Style& s) { s.active = false; }, exported, earlier},
        {"other font facts", [](FontProject::Style& s) { s.info->upm = 2048; }, exported, earlier},
        {"no font facts", [](FontProject::Style& s) { s.info.reset(); }, exported, earlier},
        {"another project", [](FontProject::Style& s) { s.parentID = Uuid::random(); }, exported, earlier},
    };
    for (const auto& each : cases) {
        // The edit works on a copy, because the font is made from the unchanged style and the next
        // row starts from it again.
        auto made = style;
        each.edit(made);
        ProofFont font = ProofFont::projectStyle(style);
        font.binaryURL = earlier;
        adoptExportedBinary(font, {result(made, each.binary)});
        EXPECT_EQ(font.binaryURL, each.expected) << each.name;
    }
    // The first result for the copy decides, and a font of a file is left alone.
    ProofFont font = ProofFont::projectStyle(style);
    // The first result has a binary but no request, so it matches nothing. The second matches and
    // has no binary, which settles it: the third is not used although it would fit, and the font
    // stays without one.
    adoptExportedBinary(font, {ExportResult(exported, std::nullopt, std::nullopt), result(style, std::nullopt),
                               result(style, url::Url("/exports/second.otf"))});
    EXPECT_FALSE(font.binaryURL);
    // A font of a file has that file as its binary from the start, and no result may replace it.
    ProofFont file = ProofFont::file("/fonts/A.otf");
    adoptExportedBinary(file, {result(style, exported)});
    EXPECT_EQ(file.binaryURL, url::Url("/fonts/A.otf"));
}

// The description of a failed request is the same text that classification recognizes as the
// fallback answer, so both must come from one function.
TEST(ExportResult, issueDescriptions) {
    EXPECT_EQ(export_issue::description(ExportIssue::unknown), appName() + " doesn\u2019t recognize this particular issue.");
    EXPECT_EQ(export_issue::description(ExportIssue::requestFailed), companionRequestFallbackMessage());
    EXPECT_EQ(export_issue::description(ExportIssue::openTypeFeature),
              "There appears to be an issue with the OpenType features.");
}

}  // namespace
}  // namespace kn

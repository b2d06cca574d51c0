/*
 * Checks the message that tells the user which font styles could not be exported or compiled, and
 * why. The fixture makes failed companion results and proof fonts for two styles of one project.
 * The tests pass them to the message's factory functions, then compare the success flag, the
 * title, the details in order and the debug text. Request errors, failed results and compile
 * failures are the three sources of details.
 */
#include <gtest/gtest.h>

#include "app/export/failed_font_export_message.hpp"
#include "app/projects/companion_request.hpp"

namespace kn {
namespace {

using Style = FontProject::Style;
using RequestError = FontProjectManager::ExportRequestError;

// The parent ID ties the style to its project, so a proof font and a failed result made from the
// same style can be matched for the title.
Style style(const std::string& id, const std::string& name, Uuid project) {
    Style result;
    result.id = id;
    result.styleName = name;
    result.parentID = project;
    return result;
}

class FailedFontExportMessageTest : public ::testing::Test {
protected:
    // A result counts as failed here because its binary is nullopt. The request carries the style
    // and the plug-in, from which the message takes the style's name and the editor named in the
    // subtitle.
    ExportResult failed(const Style& forStyle, FontEditor editor, std::optional<std::string> report) {
        ActiveCompanionPlugin plugin(editor == FontEditor::robofont4 ? "R" : "G");
        plugin.type = editor;
        CompanionRequest request({CompanionRequest::MakeInstanceIDsPermanent{}}, plugin, forStyle);
        return ExportResult(std::nullopt, report, request);
    }
    ProofFont font(const Style& forStyle, std::optional<std::string> family) {
        ProofFont result = ProofFont::projectStyle(forStyle);
        result.storedFamilyName = std::move(family);
        return result;
    }
    // Must stay above the two styles: members are initialised in declaration order, and both
    // styles read this ID.
    Uuid project = Uuid::random();
    Style bold = style("b", "Bold", project);
    Style light = style("l", "Light", project);
};

// Three problems go in, two request errors and one failed result, but two details come out: with
// request errors present, the result's report "x" is left out.
TEST_F(FailedFontExportMessageTest, RequestErrorsComeFirstAndAloneWithStyleTitles) {
    const std::vector<FailedFontExportMessage::RequestError> errors{
        {bold, RequestError(RequestError::Case::notOpenInFontEditor)},
        {light, RequestError(RequestError::Case::cannotFindProject)}};
    const auto [succeeded, message] = FailedFontExportMessage::forCompanionExports(
        {failed(bold, FontEditor::glyphs3, "x")}, errors, true, {font(bold, "Sans"), font(light, std::nullopt)});
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->title, "Couldn\u2019t export these font styles:");
    ASSERT_EQ(message->details.size(), 2u);
    EXPECT_EQ(message->details[0].title, "Sans Bold");
    EXPECT_EQ(message->details[0].subtitle, errors[0].second.description());
    // Light's proof font has no stored family name, so the title is the style name alone, where
    // Bold gets "Sans Bold".
    EXPECT_EQ(message->details[1].title, "Light");
    EXPECT_FALSE(message->details[0].report);
    EXPECT_NE(message->details[0].id, message->details[1].id);
}

TEST_F(FailedFontExportMessageTest, FailedResultsNameTheirEditorsReports) {
    // The third result has no request, hence neither a style nor an editor: its detail has no
    // title and its subtitle is the general "Export report:".
    const auto [succeeded, message] = FailedFontExportMessage::forCompanionExports(
        {failed(bold, FontEditor::robofont4, "some reason"), failed(light, FontEditor::glyphs4, std::nullopt),
         ExportResult(std::nullopt, std::string("bad"), std::nullopt)},
        {}, true, {});
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(message);
    ASSERT_EQ(message->details.size(), 3u);
    EXPECT_EQ(message->details[0].subtitle, "Report from RoboFont:");
    EXPECT_EQ(message->details[0].report, "some reason");
    EXPECT_FALSE(message->details[1].subtitle);  // an unknown issue without a report says nothing more
    EXPECT_FALSE(message->details[2].title);
    EXPECT_EQ(message->details[2].subtitle, "Export report:");
    // Titles and subtitles are indented by one tab and reports by two. A missing part takes no
    // line, so "Light" is followed directly by the third detail's subtitle.
    EXPECT_EQ(message->debugDescription(), "Couldn\u2019t export these font styles:\n\tBold\n\tReport from RoboFont:\n"
                                           "\t\tsome reason\n\tLight\n\tExport report:\n\t\tbad");
}

TEST_F(FailedFontExportMessageTest, NothingFailedIsSuccessOnlyWhenEveryRequestWasAnswered) {
    EXPECT_EQ(FailedFontExportMessage::forCompanionExports({}, {}, true, {}).first, true);
    // An unanswered request makes the flag false though there is no failed style to list, so a
    // caller can't take a missing message for success.
    const auto [succeeded, message] = FailedFontExportMessage::forCompanionExports({}, {}, false, {});
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(message);
}

TEST_F(FailedFontExportMessageTest, SubtitlesByIssueAndEditor) {
    const std::string features = "There appears to be an issue with the OpenType features.";
    struct Case {
        FontEditor editor;
        std::optional<std::string> report;
        std::optional<std::string> subtitle;
        std::optional<std::string> detailReport;
    };
    // A recognised issue puts its explanation before the "Report from" words and keeps the raw
    // report; an unrecognised one such as "odd" gets those words alone.
    const std::vector<Case> cases{
        {FontEditor::glyphs3, "odd", "Report from Glyphs:", "odd"},
        {FontEditor::glyphs4, "odd", "Report from Glyphs:", "odd"},
        {FontEditor::robofont4, "makeotfexe [FATAL] bad features", features + " Report from RoboFont:",
         "makeotfexe [FATAL] bad features"},
        {FontEditor::glyphs3, "Illegal glyph name x y",
         "One or more glyph names contain invalid characters. Glyph names are only allowed to contain a-z, A-Z, 0-9, "
         "underscores, periods, and hyphens. Report from Glyphs:",
         "Illegal glyph name x y"},
        // A request that could not be written says so, without the answer it stood in for.
        {FontEditor::robofont4, companionRequestFallbackMessage(), companionRequestFallbackMessage(), std::nullopt},
    };
    for (const auto& test : cases) {
        const auto [succeeded, message] =
            FailedFontExportMessage::forCompanionExports({failed(bold, test.editor, test.report)}, {}, true, {});
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(message);
        // One detail gives the singular title; the tests with two or three details expect "these
        // font styles".
        EXPECT_EQ(message->title, "Couldn\u2019t export this font style:");
        ASSERT_EQ(message->details.size(), 1u);
        EXPECT_EQ(message->details[0].subtitle, test.subtitle) << *test.report;
        EXPECT_EQ(message->details[0].report, test.detailReport) << *test.report;
    }
}

TEST_F(FailedFontExportMessageTest, ResultsWithBinariesAreNoFailures) {
    ExportResult exported(url::Url("/e/B.otf"), std::string("makeotf Report: fine"), std::nullopt);
    ExportResult withIssue(url::Url("/e/L.otf"), std::string("feature warning"), std::nullopt);
    // Makes sure the report text really yields an issue; otherwise this result would not show that
    // a binary outweighs an issue.
    ASSERT_TRUE(withIssue.issue);
    const auto [succeeded, message] =
        FailedFontExportMessage::forCompanionExports({exported, withIssue, failed(light, FontEditor::glyphs3, "x")}, {}, true,
                                                     {font(light, "Sans")});
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(message);
    // Three results go in and one detail comes out, for the single result without a binary.
    ASSERT_EQ(message->details.size(), 1u);
    EXPECT_EQ(message->details[0].title, "Sans Light");
}

TEST_F(FailedFontExportMessageTest, CompileFailures) {
    // Without failures there is no message at all, rather than one with an empty list.
    EXPECT_FALSE(FailedFontExportMessage::forCompileFailures({}, {}));
    const auto message = FailedFontExportMessage::forCompileFailures({{bold, "The font failed to compile (exit 1):\nERROR x"}},
                                                                     {font(bold, "Sans")});
    ASSERT_TRUE(message);
    // The line break inside the compiler's text is followed by one tab, so its second line stays
    // at the level of the first.
    EXPECT_EQ(message->debugDescription(),
              "Couldn\u2019t compile this font style:\n\tSans Bold\n\tThe font failed to compile (exit 1):\n\tERROR x");
}

}  // namespace
}  // namespace kn

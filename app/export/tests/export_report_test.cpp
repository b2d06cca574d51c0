// The word of the window on an ended export, made from the run's outcome: nothing for a clean or
// stopped export, what the PDFs leave out after a success, why it failed (and where a PDF was kept)
// after a failure, with either engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/export/export_report.hpp"

namespace kn {
namespace {

using Status = ProofGenJob::Status;
using Note = section_left_out::Note;

// Builds the outcome of a run of the app's own engine. Every fact goes in twice, as a readable
// line naming the section and as the note itself, because the report takes its details from the
// lines and its counts from the notes.
ExportRunOutcome appOutcome(Status status, std::vector<Note> facts = {}, std::vector<std::string> failures = {}) {
    ExportRunOutcome outcome;
    outcome.engine = ExportEngine::app;
    outcome.status = status;
    // This loop reads the facts, so it has to stay ahead of the move on the next line.
    for (const auto& fact : facts) outcome.leftOut.push_back("Section \u201cS\u201d: " + fact.text);
    outcome.leftOutFacts = std::move(facts);
    outcome.failures = std::move(failures);
    return outcome;
}

// Every row of the table below pairs an outcome with the summary it must give; the details are
// worked out in the loop from the outcome's own lists.
TEST(ExportReport, SaysWhatThePdfLeavesOutOrWhyTheExportFailed) {
    // Each character is counted once of its kind, as the proof engine's merged results count them:
    // a character two fonts cannot show, or a font whose row is blank, adds no other.
    const Note characters{.text = "characters the font F cannot show are left out: a b", .characters = 2,
                          .missingCharacters = U"ab"};
    const Note oneMore{.text = "characters the font G cannot show are left out: b c", .characters = 2,
                       .missingCharacters = U"bc"};
    // The counts of these three notes add up to 5, yet the summary says 4: the missing characters
    // are joined as a set, a b and b c giving a, b, c, and the empty b counts once more because it
    // is of another kind.
    const Note emptyGlyph{.text = "characters whose glyphs in the font G are empty are left out: b", .characters = 1,
                          .emptyGlyphCharacters = U"b"};
    // Its two characters are already in the first note, so beside that one it leaves the count at
    // 2 and adds only the words about the font.
    const Note wholeFont{.text = "the font G has none of the text\u2019s characters; its row is blank.", .characters = 2,
                         .wholeFont = true, .missingCharacters = U"ab"};
    Note axisValue{"wght 1200 is beyond Inter\u2019s 100\u2013900; drawn at 900."};
    axisValue.axisValues = 1;
    // Taken from the application's own helper rather than written out here. The summary names this
    // kind without a number.
    const Note noRoom = section_left_out::cannotFitNote();
    // Notes that count no characters: before, such notes gave no summary and the button said
    // "Exported" alone.
    Note missingImage{"the image file \u201cx.png\u201d is missing; the section is left out."};
    // Both flags are set, but the summary counts the note once, as a linked file. With the next
    // two notes that makes 2 linked files and 1 section left out, not 2 sections.
    missingImage.sectionLeftOut = missingImage.linkedFile = true;
    Note keptText{"the document \u201cy.txt\u201d is missing; the section shows the text last read from it."};
    keptText.linkedFile = true;
    Note unlaid{"the section could not be laid out and is left out."};
    unlaid.sectionLeftOut = true;
    Note row{"the row at 5000 pt is too large to fit on a page; it is left out."};
    row.rowsCut = 1;
    // The copy gets a text of its own so that the two are distinct notes; their counts of 1 add up
    // to the 2 rows of the summary.
    Note otherRow = row;
    otherRow.text = "the row at 9000 pt is too large to fit on a page; it is left out.";
    struct Case {
        const char* name;
        ExportRunOutcome outcome;
        std::optional<std::string> summary;  // none: no report
    };
    // Stays as constructed: an outcome nobody has filled in must give no report.
    ExportRunOutcome notStarted;
    // The stopped row carries a fact and still expects no report, so the status decides before the
    // facts are looked at. In the failed row the summary takes only the first sentence of the
    // failure and ignores the characters; where the PDF was saved is told in the details alone.
    const std::vector<Case> cases{
        {"clean", appOutcome(Status::completedSuccessfully), std::nullopt},
        {"not started", notStarted, std::nullopt},
        {"stopped", appOutcome(Status::stoppedByUser, {characters}), std::nullopt},
        {"characters", appOutcome(Status::completedSuccessfully, {characters, oneMore, emptyGlyph}),
         "Exported \u2014 4 characters left out"},
        {"every kind", appOutcome(Status::completedSuccessfully, {characters, wholeFont, noRoom, axisValue}),
         "Exported \u2014 2 characters left out, 1 font shows none of the text, text too large for the page, "
         "1 axis value changed"},
        {"sections and rows", appOutcome(Status::completedSuccessfully, {missingImage, keptText, unlaid, row, otherRow}),
         "Exported \u2014 2 rows too large for the page, 2 linked files missing or unreadable, 1 section left out"},
        {"failed", appOutcome(Status::completeFailure, {characters}, {"The export folder \u201c~/x\u201d is missing. The PDF was saved as \u201c~/Font Proof.pdf\u201d instead."}),
         "Export failed: The export folder \u201c~/x\u201d is missing."},
        {"failed without a cause", appOutcome(Status::completeFailure), "Export failed: no PDF was made."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto report = ExportReport::of(each.outcome);
        // Has to be an assertion that ends the test, since the lines below read through both
        // optionals.
        ASSERT_EQ(report.has_value(), each.summary.has_value());
        if (!report) continue;
        EXPECT_EQ(report->summary, *each.summary);
        EXPECT_EQ(report->kind, each.outcome.status == Status::completeFailure ? ExportReport::Kind::failed
                                                                               : ExportReport::Kind::leftOut);
        // The failures first, whole, then every left-out line.
        std::vector<std::string> expected = each.outcome.failures;
        expected.insert(expected.end(), each.outcome.leftOut.begin(), each.outcome.leftOut.end());
        // Only the failure without a cause gets here with nothing listed; its details then hold
        // one sentence of their own instead of staying empty.
        if (expected.empty()) expected.push_back("No PDF was made.");
        EXPECT_EQ(report->details, expected);
    }
}

// The proof engine hands over no notes of the app's kind: its section errors become detail lines
// as they are, and its removed glyphs give both the count and a detail line.
TEST(ExportReport, TheProofEnginesResultsGiveTheirSectionErrorsAndCharacters) {
    ExportRunOutcome outcome;
    outcome.engine = ExportEngine::python;
    outcome.status = Status::completedSuccessfully;
    ProofGenResult result;
    result.sectionGenerationErrors = {"Plain: the font file is missing"};
    RemovedGlyphs removed;
    removed.missingCharacters = {'e', 'l'};
    result.removedGlyphs = std::vector<RemovedGlyphs>{removed};
    // The same result twice, as from two PDFs of one run. Merging must keep the error line once
    // and the characters at 2, not 4.
    outcome.results = {result, result};
    const auto report = ExportReport::of(outcome);
    ASSERT_TRUE(report);
    // The section error has no kind attached, so it does not show in the summary as soon as there
    // is something that can be counted.
    EXPECT_EQ(report->summary, "Exported \u2014 2 characters left out");
    EXPECT_EQ(report->details, (std::vector<std::string>{"Plain: the font file is missing",
                                                         "Characters the fonts cannot show are left out: e l"}));
    // Characters whose glyphs are empty are said apart, in their own words.
    removed.invalidlyEmptyCharacters = {'B'};
    result.removedGlyphs = std::vector<RemovedGlyphs>{removed};
    outcome.results = {result};
    const auto withEmpty = ExportReport::of(outcome);
    ASSERT_TRUE(withEmpty);
    // Two missing characters and one empty one make 3 in the summary, while the details keep a
    // line for each of the two reasons.
    EXPECT_EQ(withEmpty->summary, "Exported \u2014 3 characters left out");
    EXPECT_EQ(withEmpty->details, (std::vector<std::string>{
                                      "Plain: the font file is missing", "Characters the fonts cannot show are left out: e l",
                                      "Characters whose glyphs in the fonts are empty are left out: B"}));
}

// Here the kinds come from a map beside the error lines, keyed by the whole line, so a key must
// match its line exactly to give it a kind.
TEST(ExportReport, TheProofEnginesNotesAreSummedUpByTheKindsItGivesThem) {
    ExportRunOutcome outcome;
    outcome.engine = ExportEngine::python;
    outcome.status = Status::completedSuccessfully;
    // The two column lines differ only in their size, which keeps them two entries of one kind: 2
    // columns in the summary.
    const std::string column24 = "Text: The column at 24 pt does not fit on the page; the rest of its text is left out.";
    const std::string column36 = "Text: The column at 36 pt does not fit on the page; the rest of its text is left out.";
    const std::string cut = "Flow: The text does not fit in its columns; the rest of it is left out.";
    const std::string axis = "wght 1200 is beyond Inter\u2019s 100\u2013900; drawn at 900.";
    const std::string image = "Picture: The image file \u201cx.png\u201d is missing; the section is left out.";
    const std::string font = "The font file \u201cGone.ttf\u201d is missing; the font is left out of the proof.";
    const std::string failed = "Plain: Something went wrong while generating this section.";
    const std::string strange = "Rows: a note of a kind the application does not know.";
    ProofGenResult first;
    first.sectionGenerationErrors = {column24, column36, cut, axis, font};
    first.leftOutKinds = {{column24, "columnCut"}, {column36, "columnCut"}, {cut, "textCut"}, {axis, "axisValue"},
                          {font, "style"}};
    // The second PDF says the font again (counted once) and the image of its own section.
    ProofGenResult second;
    second.sectionGenerationErrors = {font, image};
    second.leftOutKinds = {{font, "style"}, {image, "linkedFile"}};
    struct Case {
        const char* name;
        std::vector<ProofGenResult> results;
        std::string summary;
    };
    // Neither line has a kind the report can use: the first is absent from the map and the second
    // maps to an unknown word. Alone they are summed up as 2 notes; beside a known kind the
    // summary passes over them.
    ProofGenResult unsorted;
    unsorted.sectionGenerationErrors = {failed, strange};
    unsorted.leftOutKinds = {{strange, "sideways"}};
    // Copied before the glyphs are added, so that the plain second result stays usable in the
    // other rows.
    ProofGenResult withCharacters = second;
    RemovedGlyphs removed;
    removed.missingCharacters = {'e', 'l'};
    withCharacters.removedGlyphs = std::vector<RemovedGlyphs>{removed};
    // The expected order of the kinds is fixed and does not follow the lines: the first result
    // lists its columns before its font, yet the style comes first in the summary. Characters go
    // ahead of all of these.
    const std::vector<Case> cases{
        {"kinds", {first, second},
         "Exported \u2014 1 style left out, 1 linked file missing or unreadable, 2 columns cut at the page, text cut at "
         "the page, 1 axis value changed"},
        {"characters first", {withCharacters}, "Exported \u2014 2 characters left out, 1 style left out, 1 linked file "
                                               "missing or unreadable"},
        {"no kind", {unsorted}, "Exported \u2014 2 notes on what is left out"},
        {"a kind beside notes without one", {unsorted, second},
         "Exported \u2014 1 style left out, 1 linked file missing or unreadable"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Only the results change from row to row; engine and status stay as set at the top.
        outcome.results = each.results;
        const auto report = ExportReport::of(outcome);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->summary, each.summary);
        // Every line is in the details, once, whatever its kind.
        for (const auto& result : each.results) {
            for (const auto& line : result.sectionGenerationErrors) {
                // In the first row the font's line is in both results, so it is looked up twice
                // and must be found once each time.
                EXPECT_EQ(std::count(report->details.begin(), report->details.end(), line), 1) << line;
            }
        }
    }
}

TEST(ExportReports, KeepOneReportAProofAndTellTheirObservers) {
    ExportReports reports;
    const Uuid a = Uuid::random(), b = Uuid::random();
    std::vector<Uuid> told;
    // The observer notes the proof of each change in the order of the calls, so the list shows
    // both which calls were news and which were not.
    const int id = reports.observe([&](const Uuid& proof) { told.push_back(proof); });
    reports.set(a, ExportReport{ExportReport::Kind::failed, "Export failed: x", {"x"}, {}});
    reports.set(a, ExportReport{ExportReport::Kind::failed, "Export failed: x", {"x"}, {}});  // the same: no news
    // A report with nothing filled in is still news for a proof that had none.
    reports.set(b, ExportReport{});
    reports.dismiss(a);
    reports.dismiss(a);  // none left: no news
    EXPECT_EQ(told, (std::vector<Uuid>{a, b, a}));
    // A dismissed proof gives a null pointer, while the other proof's report is untouched.
    EXPECT_EQ(reports.report(a), nullptr);
    ASSERT_NE(reports.report(b), nullptr);
    reports.removeObserver(id);
    reports.dismiss(b);
    // The dismissal just above did remove a report, but the observer was gone by then, so the list
    // keeps its three entries.
    EXPECT_EQ(told.size(), 3u);
}

// The run succeeded and left nothing out, so without the kept PDF it would give no report at all.
TEST(ExportReport, APdfKeptElsewhereSaysWhereAndWhyInOneLine) {
    ExportRunOutcome outcome = appOutcome(Status::completedSuccessfully);
    outcome.keptElsewhere = {url::Url("/home/u/Documents/Font Proof.pdf")};
    outcome.keptElsewhereNotes = {"The export folder \u201c/home/u/Proofs\u201d is not a folder. The PDF was saved as "
                                  "\u201c/home/u/Documents/Font Proof.pdf\u201d instead."};
    const auto report = ExportReport::of(outcome);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->kind, ExportReport::Kind::savedElsewhere);
    // The summary turns the note around: the place comes first and the reason after it. The
    // details keep the note in its own order.
    EXPECT_EQ(report->summary, "Exported \u2014 saved as \u201c/home/u/Documents/Font Proof.pdf\u201d instead. "
                               "The export folder \u201c/home/u/Proofs\u201d is not a folder.");
    EXPECT_EQ(report->details, outcome.keptElsewhereNotes);
}

}  // namespace
}  // namespace kn

// The identity of every reported error type and what a report hands to both clients.
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

#include "app/content/content_step.hpp"
#include "app/export/font_exporter.hpp"
#include "app/fonts/installed_fonts.hpp"
#include "app/foundation/tolerant_decoding.hpp"
#include "app/headers/date_format_settings.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/preferences/crash_reporting.hpp"
#include "app/preferences/launch_issues.hpp"
#include "app/preferences/reporting_identity.hpp"
#include "app/projects/companion_request_queue.hpp"
#include "app/projects/font_project_manager.hpp"
#include "app/proof/proof.hpp"
#include "app/rendering/proof_gen_result.hpp"
#include "app/rendering/proof_generator.hpp"
#include "app/preferences/tests/reporting_test_support.hpp"

namespace kn {
namespace {

// The fallback text for an error without a message of its own. For domain Kerniva.LaunchIssues and
// code 0 it ends in "(Kerniva.LaunchIssues error 0.)". The apostrophe is the curly one, and the
// comparison is exact.
std::string generic(const std::string& domain, int code) {
    return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

// Runs one report against an emptied reporter and returns what was recorded. Clearing first is
// what makes the count of one meaningful, as the reporter is shared by the whole process.
ErrorReport reportOf(const std::function<void()>& reportIt) {
    ErrorReporter::shared().clear();
    testing::internal::CaptureStdout();
    reportIt();
    testing::internal::GetCapturedStdout();
    const auto reports = ErrorReporter::shared().reports();
    // An ASSERT cannot be used in a function that returns a value, so the failure is noted here
    // and an empty report is returned instead of reading the last element of an empty vector.
    EXPECT_EQ(reports.size(), 1u);
    return reports.empty() ? ErrorReport{} : reports.back();
}

TEST(ErrorIdentity, EveryReportedTypeHasItsDomainCodeAndMessage) {
    // The inner error of the row for ProofGenResult::Failed. That row must report the domain of
    // the wrapper and not the one given here.
    const Error incomplete("ProofGenerator.ResultError", 1, "No result from proof generator.");
    struct Row {
        // A callable and not a finished report, so that the reporting happens inside reportOf,
        // after the reporter is cleared.
        std::function<void()> reportIt;
        std::string domain;
        int code;
        std::string message;  // empty: the error's own, checked to be no generic text
    };
    // Domain and code identify an error in the reports, so they are spelled out instead of derived
    // from the types: ProofDocumentError, for one, reports as OpenACopyError. The code names the
    // kind of error and not its details: LossyDecodingError has code 1 here for four failures and
    // again in the last test for two. In the last row the description is the message of the error
    // code alone, without the "reading" that what() would add.
    const Row rows[] = {
        {[] { report(FontProjectManager::FontProjectManagerError::failedToClearExportFolder("busy"), ReportLevel::error); },
         "Kerniva.FontProjectManager.FontProjectManagerError", 2, ""},
        {[] { report(TemporaryUFOSnapshotWarning(), ReportLevel::warning); }, "Kerniva.TemporaryUFOSnapshotWarning", 0,
         generic("Kerniva.TemporaryUFOSnapshotWarning", 0)},
        {[] { report(ProofHeaderError::missingFontInfo(), ReportLevel::error); }, "Kerniva.ProofHeader.ProofHeaderError", 0,
         generic("Kerniva.ProofHeader.ProofHeaderError", 0)},
        {[] { report(DateFormatSettings::DateFormatError("narrow"), ReportLevel::error); },
         "Kerniva.DateFormatSettings.DateFormatError", 0, ""},
        {[] { report(content::ContentStepError(content::ContentStepError::Code::cannotGetContentResult), ReportLevel::error); },
         "Kerniva.ContentStep.ContentStepError", 1, generic("Kerniva.ContentStep.ContentStepError", 1)},
        {[] { report(LossyDecodingError("SortCriterion", 4), ReportLevel::warning); }, "Kerniva.LossyDecodingError", 1,
         generic("Kerniva.LossyDecodingError", 1)},
        {[] { report(LaunchIssues::incompleteProofGen(), ReportLevel::warning); }, "Kerniva.LaunchIssues", 0,
         generic("Kerniva.LaunchIssues", 0)},
        {[] { report(ProofDocumentError(ProofDocumentError::Code::encodingForTempFile, "x"), ReportLevel::error); },
         "Kerniva.ProofDocument.OpenACopyError", 0, generic("Kerniva.ProofDocument.OpenACopyError", 0)},
        {[] { report(ProofDocumentError(ProofDocumentError::Code::deletingTempFile), ReportLevel::warning); },
         "Kerniva.ProofDocument.OpenACopyError", 3, generic("Kerniva.ProofDocument.OpenACopyError", 3)},
        {[&] { report(ProofGenResult::Failed::failedAndIncomplete(incomplete), ReportLevel::error); },
         "Kerniva.ProofGenResult.Failed", 1, ""},
        {[] { report(ProofGenerator::ResultError::decodingError("bad", "{}"), ReportLevel::error); },
         "Kerniva.ProofGenerator.ResultError", 0, ""},
        {[] { report(ProofGenerator::ResultError::noResult(), ReportLevel::error); }, "Kerniva.ProofGenerator.ResultError", 1,
         "No result from proof generator."},
        {[] { report(ProofGenerator::ResultError::encodingSupplementalData(), ReportLevel::error); },
         "Kerniva.ProofGenerator.ResultError", 4, ""},
        {[] { report(FontExporter::ExportProcessError::nextExportRequest("refused"), ReportLevel::error); },
         "Kerniva.FontExporter.ExportProcessError", 1, ""},
        {[] { report(InstalledFontsError(), ReportLevel::error); }, "Kerniva.InstalledFonts.InstalledFontsError", 0, ""},
        // A platform error keeps its category, value and message.
        {[] { report(std::system_error(ENOENT, std::generic_category(), "reading"), ReportLevel::error); }, "generic", ENOENT,
         "No such file or directory"},
    };
    for (const auto& row : rows) {
        const auto entry = reportOf(row.reportIt);
        EXPECT_EQ(entry.domain, row.domain);
        EXPECT_EQ(entry.code, row.code) << row.domain;
        // Such a row leaves the exact wording open but demands some text other than the fallback.
        // The search stops before the apostrophe, so it does not depend on which one is used.
        if (row.message.empty()) {
            EXPECT_EQ(entry.description.find("The operation couldn"), std::string::npos) << row.domain;
            EXPECT_FALSE(entry.description.empty()) << row.domain;
        } else {
            EXPECT_EQ(entry.description, row.message) << row.domain;
        }
        // The context repeats the description for the clients. If the key were missing, at() would
        // throw and fail the test.
        EXPECT_EQ(entry.context.at("description"), entry.description);
        // The signal's name is the domain and the code with a space between them, for example
        // "Kerniva.LaunchIssues 0".
        EXPECT_EQ(entry.signal(), row.domain + " " + std::to_string(row.code));
    }
    ErrorReporter::shared().clear();
}

TEST(ErrorIdentity, TheReportPrintsTheMessageAlone) {
    ErrorReporter::shared().clear();
    testing::internal::CaptureStdout();
    report(LaunchIssues::incompleteProofGen(), ReportLevel::warning);
    // The comparison covers the whole output, so a printed level or any further line would fail
    // it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), generic("Kerniva.LaunchIssues", 0) + "\n");
    ErrorReporter::shared().clear();
}

TEST(ErrorReports, ReachTheCrashEventWithItsContextsAndTheSignalWithFourParameters) {
    test::ReportingHome home;
    // Connects the reporter to the clients that write the lines read below. The home is made
    // first, so that they write into it.
    reporting::attachClientsToErrorReporter();
    testing::internal::CaptureStdout();
    // The two reports differ only in the additional information, which isolates its effect on the
    // event and on the signal.
    report(LossyDecodingError("Int", 2), ReportLevel::warning, {{"failures", "a\nb"}});
    report(LossyDecodingError("Int", 2), ReportLevel::warning);
    testing::internal::GetCapturedStdout();

    const auto events = home.eventLines();
    ASSERT_EQ(events.size(), 2u);  // the same error twice: two events, nothing merged
    const std::string message = generic("Kerniva.LossyDecodingError", 1);
    EXPECT_EQ(events[0]["kind"], "error");
    EXPECT_EQ(events[0]["level"], "warning");
    EXPECT_EQ(events[0]["domain"], "Kerniva.LossyDecodingError");
    EXPECT_EQ(events[0]["code"], 1);
    EXPECT_EQ(events[0]["message"], message);
    EXPECT_EQ(events[0]["contexts"]["errorInfo"], (nlohmann::json{{"warningLevel", "warning"}, {"description", message}}));
    EXPECT_EQ(events[0]["contexts"]["additionalInfo"], (nlohmann::json{{"failures", "a\nb"}}));
    // Without additional information the context is left out altogether, not written as an empty
    // object.
    EXPECT_FALSE(events[1]["contexts"].contains("additionalInfo"));
    EXPECT_NE(events[0]["id"], events[1]["id"]);

    const auto signals = home.signalLines();
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[0]["kind"], "error");
    EXPECT_EQ(signals[0]["id"], "Kerniva.LossyDecodingError 1");
    EXPECT_TRUE(signals[0]["category"].is_null());
    // Exactly the four parameters of the application's own: no additional information, no login name.
    EXPECT_EQ(signals[0]["parameters"], (nlohmann::json{{"warningLevel", "warning"},
                                                        {"description", message},
                                                        {"internalUserID", reporting::internalUserID()},
                                                        {"installationID", reporting::installationID()}}));
    // The two identifiers are made separately; neither may be derived from or fall back to the
    // other.
    EXPECT_NE(reporting::internalUserID(), reporting::installationID());
    // Detaches the clients before the home goes away, as the reporter lives on into the next test.
    ErrorReporter::shared().setSink(nullptr);
}

}  // namespace
}  // namespace kn

/*
 * Checks what reporting an error leaves behind: a printed line, a stored report, a count per
 * signal and a call to the sink. The reporter and the console are shared state, so each test that
 * reports also clears the reports and takes out the sinks it set. A sink left in place would refer
 * to local vectors that are gone once the test returns.
 */
#include "app/foundation/error_reporter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/foundation/console.hpp"

namespace kn {
namespace {

class SampleError : public Error {
public:
    SampleError() : Error("SampleError", 2, "The sample failed.") {}
};

TEST(ErrorReporter, PrintsRecordsAndCounts) {
    auto& reporter = ErrorReporter::shared();
    reporter.clear();
    std::vector<std::string> forwarded;
    reporter.setSink([&](const ErrorReport& entry) { forwarded.push_back(entry.signal()); });

    testing::internal::CaptureStdout();
    // The same error goes out at two levels: the level is kept per report, while the signal count
    // adds both up to 2.
    report(SampleError(), ReportLevel::warning, {{"failures", "a\nb"}});
    report(SampleError(), ReportLevel::error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The sample failed.\nThe sample failed.\n");

    auto reports = reporter.reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].level, ReportLevel::warning);
    // The reporter fills the context itself; the caller's pairs stay apart in additionalInfo.
    EXPECT_EQ(reports[0].context, (ReportInfo{{"warningLevel", "warning"}, {"description", "The sample failed."}}));
    EXPECT_EQ(reports[0].additionalInfo, (ReportInfo{{"failures", "a\nb"}}));
    EXPECT_EQ(reports[1].context.at("warningLevel"), "error");
    // Domains are qualified by the module name.
    EXPECT_EQ(reporter.signalCounts(), (std::map<std::string, int64_t>{{"Kerniva.SampleError 2", 2}}));
    EXPECT_EQ(forwarded, (std::vector<std::string>{"Kerniva.SampleError 2", "Kerniva.SampleError 2"}));

    reporter.setSink(nullptr);
    reporter.clear();
    EXPECT_TRUE(reporter.reports().empty());
}

class TwoLineError : public Error {
public:
    TwoLineError() : Error("TwoLineError", 1, "The sample failed:\n\tbecause.") {}
};

// The description is a console line: where the console writes, and to its sink.
TEST(ErrorReporter, PrintsAsConsoleLines) {
    auto& reporter = ErrorReporter::shared();
    std::vector<std::string> lines;
    console::setLineSink([&](std::string_view line) { lines.emplace_back(line); });
    testing::internal::CaptureStderr();
    // The console is pointed at stderr to show that reports follow its output setting.
    console::setOutput(stderr);
    report(TwoLineError(), ReportLevel::warning);
    console::setOutput(nullptr);
    console::setLineSink(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The sample failed:\n\tbecause.\n");
    // The line break inside the description does not split it: the sink gets one entry, without
    // the final newline that the output receives.
    EXPECT_EQ(lines, (std::vector<std::string>{"The sample failed:\n\tbecause."}));
    reporter.clear();
}

TEST(ErrorReporter, LevelNames) {
    const char* names[] = {"none", "debug", "info", "warning", "error", "fatal"};
    // Ties names to numeric values, so 3 must give "warning"; reordering the levels without their
    // names fails here.
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(reportLevelName(static_cast<ReportLevel>(i)), names[i]);
}

}  // namespace
}  // namespace kn

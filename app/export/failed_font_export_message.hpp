#pragma once
// The message that names the project styles an export could not turn into font binaries and why:
// one detail per failed style, built for the companion route from the exporter's results and for
// the compile route from the compile step's failures. Both builders print the message.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/export/export_result.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/projects/font_project_manager.hpp"

namespace kn {

struct FailedFontExportMessage {
    struct Detail {
        Uuid id = Uuid::random();
        std::optional<std::string> title;     // the style as the user knows it
        std::optional<std::string> subtitle;  // what went wrong
        std::optional<std::string> report;    // the font editor's report, in full
    };
    using RequestError = std::pair<FontProject::Style, FontProjectManager::ExportRequestError>;

    std::string title;
    std::optional<std::string> subtitle;
    std::vector<Detail> details;

    // Whether the companion exports succeeded (nothing to report and every request answered) and the
    // message, if any. Request errors, when there are any, are the whole message.
    static std::pair<bool, std::optional<FailedFontExportMessage>> forCompanionExports(
        const std::vector<ExportResult>& results, const std::vector<RequestError>& requestErrors,
        bool allRequestsAnswered, const std::vector<ProofFont>& proofFonts);
    // None for no failures.
    static std::optional<FailedFontExportMessage> forCompileFailures(
        const std::vector<std::pair<FontProject::Style, std::string>>& failures, const std::vector<ProofFont>& proofFonts);

    // The title, the subtitle, then the details' blocks indented by a tab (reports by two).
    std::string debugDescription() const;
};

// The matching proof font's family name and a space (when it has one), then the style's name.
std::string styleTitle(const FontProject::Style& style, const std::vector<ProofFont>& proofFonts);

}  // namespace kn

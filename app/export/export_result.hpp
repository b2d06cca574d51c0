#pragma once
// What came back for one companion export request: the exported font binary, the plug-in's
// answer text and the issue found in it, named in words a type designer understands.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/coding/raw_value.hpp"
#include "app/fonts/proof_font.hpp"
#include "app/foundation/url_extensions.hpp"
#include "app/projects/companion_request.hpp"

namespace kn {

enum class ExportIssue { unknown, requestFailed, openTypeFeature, compatibility, invalidGlyphName };

namespace export_issue {
// The message for the user.
std::string description(ExportIssue issue);
}  // namespace export_issue

template <>
struct RawValues<ExportIssue> {
    static constexpr std::string_view typeName = "ExportIssue";
    static constexpr std::array table{std::pair{ExportIssue::unknown, std::string_view("unknown")},
                                      std::pair{ExportIssue::requestFailed, std::string_view("requestFailed")},
                                      std::pair{ExportIssue::openTypeFeature, std::string_view("openTypeFeature")},
                                      std::pair{ExportIssue::compatibility, std::string_view("compatibility")},
                                      std::pair{ExportIssue::invalidGlyphName, std::string_view("invalidGlyphName")}};
};

struct ExportResult {
    std::optional<url::Url> fontBinaryFile;  // only when the file existed when the answer was read
    std::optional<std::string> report;       // the answer after classification; none when empty
    std::optional<ExportIssue> issue;        // always set when there is no binary
    std::optional<CompanionRequest> request;

    ExportResult(std::optional<url::Url> fontBinaryFile, const std::optional<std::string>& report,
                 std::optional<CompanionRequest> request);

    // The issue of an answer text and the text to keep (rewritten for incompatible glyphs only).
    static std::pair<std::optional<ExportIssue>, std::string> classify(const std::string& report);
};

// Gives a project-style font the binary of the first result made for exactly its copy of the
// style (all six fields equal): a result for an older copy of a style edited since is not taken.
// The font keeps its binary when no result matches or the matching one has no font file.
void adoptExportedBinary(ProofFont& font, const std::vector<ExportResult>& results);
// The same for each of the fonts, the results read once.
void adoptExportedBinaries(std::vector<ProofFont>& fonts, const std::vector<ExportResult>& results);

// Undoes the duplicated name lists of a compatibility message: "a, b, ca, b, c" gives a, b, c and
// the single name "ABAB" gives AB; otherwise the names without later repeats.
std::vector<std::string> collapseRepeatedGlyphNames(const std::vector<std::string>& names);

}  // namespace kn

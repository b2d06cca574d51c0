/*
 * Builds the text that tells the user which font styles got no binary and why. Each builder picks
 * a singular or plural title, turns each failure into a detail, titled by styleTitle where the
 * style is known, and passes the message through printed, so a message handed to a caller has
 * already gone to the console. The companion builder also returns a success flag, which can be
 * false with no message.
 */
#include "app/export/failed_font_export_message.hpp"

#include "app/foundation/console.hpp"
#include "app/foundation/string_extensions.hpp"

namespace kn {

namespace {

std::string messageTitle(const std::string& verb, bool several) {
    return "Couldn\u2019t " + verb + (several ? " these font styles:" : " this font style:");
}

std::string editorName(FontEditor editor) { return editor == FontEditor::robofont4 ? "RoboFont" : "Glyphs"; }

FailedFontExportMessage printed(FailedFontExportMessage message) {
    console::printLine(message.debugDescription());
    return message;
}

}  // namespace

std::string styleTitle(const FontProject::Style& style, const std::vector<ProofFont>& proofFonts) {
    for (const auto& font : proofFonts) {
        const auto& associated = font.associatedFontProjectStyle;
        // Matches by the two ids and not the whole style, so a font holding an older copy of the
        // style still supplies its family name. The first match decides: if it has no family name,
        // later fonts aren't tried.
        if (!associated || associated->id != style.id || associated->parentID != style.parentID) continue;
        if (const auto family = font.familyName()) return *family + " " + style.styleName;
        break;
    }
    return style.styleName;
}

std::pair<bool, std::optional<FailedFontExportMessage>> FailedFontExportMessage::forCompanionExports(
    const std::vector<ExportResult>& results, const std::vector<RequestError>& requestErrors, bool allRequestsAnswered,
    const std::vector<ProofFont>& proofFonts) {
    if (!requestErrors.empty()) {
        FailedFontExportMessage message{messageTitle("export", requestErrors.size() > 1), std::nullopt, {}};
        for (const auto& [style, error] : requestErrors)
            message.details.push_back(Detail{Uuid::random(), styleTitle(style, proofFonts), error.description(), std::nullopt});
        return {false, printed(std::move(message))};
    }
    // Only a result with an issue and no binary counts as failed; an issue beside a binary is
    // passed over here.
    std::vector<const ExportResult*> failed;
    for (const auto& result : results)
        if (result.issue && !result.fontBinaryFile) failed.push_back(&result);
    if (failed.empty()) {
        // Having no failed result doesn't prove success, as a request may have gone unanswered.
        // That case returns false without a message, so the caller needs its own words for it.
        if (allRequestsAnswered) return {true, std::nullopt};
        console::printLine("Something else went wrong when exporting the fonts.");
        return {false, std::nullopt};
    }
    FailedFontExportMessage message{messageTitle("export", failed.size() > 1), std::nullopt, {}};
    for (const auto* result : failed) {
        Detail detail;
        if (result->request && result->request->fontStyle)
            detail.title = styleTitle(*result->request->fontStyle, proofFonts);
        // classify gives this issue only when the answer is the fallback text itself, so adding
        // the report would show the same sentence twice.
        if (*result->issue == ExportIssue::requestFailed) {
            detail.subtitle = companionRequestFallbackMessage();
        } else {
            std::optional<std::string> text;
            // An unknown issue adds no words of its own. With a report the subtitle is then just
            // "Report from Glyphs:", for example; without one it stays unset.
            if (*result->issue != ExportIssue::unknown) text = export_issue::description(*result->issue);
            if (result->report) {
                const std::string source =
                    result->request ? "Report from " + editorName(result->request->plugin.type) + ":" : "Export report:";
                detail.subtitle = (text ? *text + " " : std::string()) + source;
                detail.report = result->report;
            } else {
                detail.subtitle = text;
            }
        }
        message.details.push_back(std::move(detail));
    }
    return {false, printed(std::move(message))};
}

std::optional<FailedFontExportMessage> FailedFontExportMessage::forCompileFailures(
    const std::vector<std::pair<FontProject::Style, std::string>>& failures, const std::vector<ProofFont>& proofFonts) {
    if (failures.empty()) return std::nullopt;
    FailedFontExportMessage message{messageTitle("compile", failures.size() > 1), std::nullopt, {}};
    for (const auto& [style, error] : failures)
        message.details.push_back(Detail{Uuid::random(), styleTitle(style, proofFonts), error, std::nullopt});
    return printed(std::move(message));
}

std::string FailedFontExportMessage::debugDescription() const {
    std::string text = title;
    if (subtitle) text += "\n" + *subtitle;
    if (details.empty()) return text;
    std::string blocks;
    for (const auto& detail : details) {
        if (!blocks.empty()) blocks += "\n\n";
        blocks += detail.title.value_or("");
        if (detail.subtitle) blocks += "\n" + *detail.subtitle;
        // Indented once here and again with the whole block at the end, which puts a report one
        // level deeper than its title.
        if (detail.report) blocks += "\n" + string::indented(*detail.report, 1);
    }
    return text + "\n" + string::indented(blocks, 1);
}

}  // namespace kn

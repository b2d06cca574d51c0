/*
 * Turns the plug-in's answer to an export request into an issue, a text to keep and the words
 * shown for that issue, and hands finished binaries on to proof fonts. The ExportResult
 * constructor runs classify over the answer, which tests for known phrases in a fixed order and,
 * for incompatible glyphs, rewrites the name list through collapseRepeatedGlyphNames. Both adopt
 * functions share one matching rule and differ only in how they search the results: directly for a
 * single font, grouped by style for several. Nothing here keeps state between calls.
 */
#include "app/export/export_result.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/foundation/application_information.hpp"

namespace kn {

namespace {

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Pieces of the text between separators, empty pieces dropped.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // A missing separator counts as the end of the text, so the last piece is taken and start
        // then passes size(), which ends the loop. With "a,,b" the pieces are [0,1), the dropped
        // [2,2) and [3,4).
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) text += separator;
        text += pieces[i];
    }
    return text;
}

std::vector<std::string> withoutRepeats(const std::vector<std::string>& names) {
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    for (const auto& name : names) {
        // insert reports false for a name already seen, so the first occurrence stays and the
        // order is unchanged.
        if (seen.insert(name).second) kept.push_back(name);
    }
    return kept;
}

}  // namespace

std::string export_issue::description(ExportIssue issue) {
    switch (issue) {
        case ExportIssue::unknown: return appName() + " doesn\u2019t recognize this particular issue.";
        case ExportIssue::requestFailed: return companionRequestFallbackMessage();
        case ExportIssue::openTypeFeature: return "There appears to be an issue with the OpenType features.";
        case ExportIssue::compatibility:
            return "One or more glyphs are incompatible and cannot be interpolated. Try proofing a Master instead.";
        case ExportIssue::invalidGlyphName:
            return "One or more glyph names contain invalid characters. Glyph names are only allowed to contain a-z, "
                   "A-Z, 0-9, underscores, periods, and hyphens.";
    }
    return {};
}

namespace {

// The binary of the first of the results (of the font's own style) made for exactly its copy.
template <class Results, class Made>
void adoptFirstMadeBinary(ProofFont& font, const Results& results, Made made) {
    if (!font.associatedFontProjectStyle) return;
    for (const auto& each : results) {
        const ExportResult& result = made(each);
        if (!result.request || !result.request->fontStyle || !(*result.request->fontStyle == *font.associatedFontProjectStyle))
            continue;
        // The search stops at the first match even when it brought no file, so a later result for
        // the same copy can't supply one.
        if (result.fontBinaryFile) font.binaryURL = result.fontBinaryFile;
        return;
    }
}

FontSourceIdentity styleKey(const FontProject::Style& style) { return FontSourceIdentity::projectStyle(style.parentID, style.id); }

}  // namespace

void adoptExportedBinary(ProofFont& font, const std::vector<ExportResult>& results) {
    adoptFirstMadeBinary(font, results, [](const ExportResult& result) -> const ExportResult& { return result; });
}

void adoptExportedBinaries(std::vector<ProofFont>& fonts, const std::vector<ExportResult>& results) {
    // The results of each style, in order, so that a font compares only those of its own style.
    std::unordered_map<FontSourceIdentity, std::vector<const ExportResult*>> byStyle;
    // Pointers suffice because results outlives the map. The key holds only the parent and style
    // ids, so copies of a style from before and after an edit share a group; the full comparison
    // in adoptFirstMadeBinary still tells them apart.
    for (const auto& result : results)
        if (result.request && result.request->fontStyle) byStyle[styleKey(*result.request->fontStyle)].push_back(&result);
    for (auto& font : fonts) {
        if (!font.associatedFontProjectStyle) continue;
        const auto found = byStyle.find(styleKey(*font.associatedFontProjectStyle));
        if (found == byStyle.end()) continue;
        adoptFirstMadeBinary(font, found->second, [](const ExportResult* result) -> const ExportResult& { return *result; });
    }
}

std::vector<std::string> collapseRepeatedGlyphNames(const std::vector<std::string>& names) {
    std::vector<std::string> kept = withoutRepeats(names);
    const size_t count = names.size();
    if (count == 0) return kept;
    if (count == 1) {
        const std::string& name = names[0];
        const size_t half = name.size() / 2;
        // "ABAB" has 4 characters, so half is 2 and both halves read "AB". An odd length can't be
        // a doubled name and is kept.
        if (name.size() % 2 == 0 && name.compare(0, half, name, half, half) == 0) return {name.substr(0, half)};
        return kept;
    }
    // Two copies of n names joined at the seam give 2n - 1 entries, so an even count can't come
    // from that pattern.
    if (kept.size() == count || count % 2 == 0) return kept;
    // An odd count with repeats: two copies of one list written with the last name of the first
    // copy run into the first name of the second.
    const std::string seam = names.back() + names.front();
    // For a, b, ca, b, c the seam is "c" + "a", found at index 2; the names before it plus the
    // last one give a, b, c.
    const auto found = std::find(names.begin(), names.end(), seam);
    if (found == names.end()) return kept;
    std::vector<std::string> collapsed(names.begin(), found);
    collapsed.push_back(names.back());
    return collapsed;
}

std::pair<std::optional<ExportIssue>, std::string> ExportResult::classify(const std::string& report) {
    if (report.empty()) return {ExportIssue::unknown, report};
    if (report == companionRequestFallbackMessage()) return {ExportIssue::requestFailed, report};
    const std::vector<std::string> lines = split(report, '\n');
    // A fatal report or traceback is put down to the features here only if a makeotfexe line
    // blames them; otherwise it goes on to the phrase checks below. The else branch is reached
    // only without those marks, so an ordinary makeotf report counts as no issue even where it
    // mentions a feature.
    if (contains(report, "[FATAL]") || contains(report, "Traceback")) {
        for (const auto& line : lines) {
            if (line.rfind("makeotfexe", 0) != 0) continue;
            if ((contains(line, "[FATAL]") || contains(line, "[Error]")) && contains(line, "features")) {
                return {ExportIssue::openTypeFeature, report};
            }
        }
    } else if (contains(report, "makeotf Report")) {
        return {std::nullopt, report};
    }
    if (contains(report, "glyphs are not compatible")) {
        // split drops blank lines, so this asks for exactly one message line and one line of
        // names; any other shape is kept whole as unknown.
        if (lines.size() != 2) return {ExportIssue::unknown, report};
        std::vector<std::string> names = split(lines[1], ' ');
        for (auto& name : names) {
            // Commas go before collapsing, because the seam is compared with whole names.
            if (!name.empty() && name.back() == ',') name.pop_back();
        }
        return {ExportIssue::compatibility, lines[0] + "\n\n" + joined(collapseRepeatedGlyphNames(names), "\n")};
    }
    if (contains(report, "Illegal glyph name")) return {ExportIssue::invalidGlyphName, report};
    if (contains(report, "Unknown glyph") || contains(report, "feature")) return {ExportIssue::openTypeFeature, report};
    return {ExportIssue::unknown, report};
}

ExportResult::ExportResult(std::optional<url::Url> binary, const std::optional<std::string>& answer,
                           std::optional<CompanionRequest> originalRequest)
    : fontBinaryFile(std::move(binary)), request(std::move(originalRequest)) {
    if (answer && !answer->empty()) {
        auto [found, text] = classify(*answer);
        report = std::move(text);
        // An issue found in the text stands even beside a binary. When none is found, as for a
        // plain makeotf report, a missing binary still gives unknown.
        issue = found ? found : (fontBinaryFile ? std::nullopt : std::optional(ExportIssue::unknown));
    } else if (!fontBinaryFile) {
        issue = ExportIssue::unknown;
    }
}

}  // namespace kn

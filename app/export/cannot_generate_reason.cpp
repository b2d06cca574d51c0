/*
 * Finds the first obstacle to exporting a proof and words it for the user. A proof is reduced to
 * plain facts, which are then checked from sections to fonts, so a later check can rely on the
 * earlier ones having passed. When no font is in use, the fonts' files and projects are examined
 * to tell missing fonts from those whose project is closed.
 */
#include "app/export/cannot_generate_reason.hpp"

#include <algorithm>

#include "app/fonts/proof_font.hpp"
#include "app/proof/proof.hpp"

namespace kn {

namespace {

// The font's own file is checked first, so a lost binary counts as missing whatever the state of
// its project. A font without a project style is judged by that file alone, and a project without
// a file URL skips the file check but must still list the style.
bool isMissing(const ProofFont& font) {
    if (font.binaryURL && !url::fileExists(*font.binaryURL)) return true;
    if (!font.associatedFontProjectStyle) return false;
    const auto project = font.fontProject();
    if (!project) return true;
    if (project->fileURL && !url::fileExists(*project->fileURL)) return true;
    return font.styleIsMissingFromProject();
}

// An unknown project gives false here because isMissing already counts it; otherwise such a font
// would be reported under both headings.
bool isNotOpen(const ProofFont& font) {
    if (!font.associatedFontProjectStyle) return false;
    const auto project = font.fontProject();
    return project && project->type != FontProject::FontProjectType::UFO && !font.projectIsOpen();
}

// The two flags may come from different fonts: one with a deleted file and another from a closed
// project together give fontsMissingAndNotOpen. A list with neither problem falls through to
// noFonts.
CannotGenerateReason classify(const std::vector<ProofFont>& fonts) {
    const bool missing = hasMissingFonts(fonts);
    const bool notOpen = hasFontsNotOpen(fonts);
    if (missing && notOpen) return CannotGenerateReason::fontsMissingAndNotOpen;
    if (missing) return CannotGenerateReason::fontsMissing;
    if (notOpen) return CannotGenerateReason::fontsNotOpen;
    return CannotGenerateReason::noFonts;
}

}  // namespace

std::string cannot_generate_reason::explanation(CannotGenerateReason reason) {
    using R = CannotGenerateReason;
    switch (reason) {
        case R::noSections: return "Start by adding a section to this proof.";
        case R::noActiveSections: return "Click the checkbox for at least one section in the Section List.";
        case R::noFonts: return "Start by choosing a font to proof.";
        case R::noActiveFonts: return "Enable a font in the Font Picker by clicking its checkbox.";
        case R::fontsMissing:
            return "Some fonts are missing. Go to the Font Picker, remove them, and choose new fonts to proof.";
        case R::fontsNotOpen:
            return "Some fonts are from projects that need to be re-opened in a font editor. Go to the Font Picker and "
                   "click the Open button for those fonts.";
        case R::fontsMissingAndNotOpen:
            return "Some fonts are missing and some are from projects that need to be re-opened in a font editor. Go to "
                   "the Font Picker and either choose new fonts or re-open a font project.";
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets
    // compilers warn when a new reason lacks its text.
    return {};
}

ProofExportFacts ProofExportFacts::of(const ProofSectionList& sections, std::vector<ProofFont> fonts, bool hasFontsInUse) {
    const auto active = std::ranges::count_if(sections.items, [](const ProofSection& section) { return section.active; });
    return {sections.items.size(), static_cast<size_t>(active), std::move(fonts), hasFontsInUse};
}

bool hasMissingFonts(const std::vector<ProofFont>& fonts) { return std::ranges::any_of(fonts, isMissing); }

bool hasFontsNotOpen(const std::vector<ProofFont>& fonts) { return std::ranges::any_of(fonts, isNotOpen); }

std::optional<CannotGenerateReason> cannotGenerateReason(const ProofExportFacts& facts) {
    if (facts.sectionCount == 0) return CannotGenerateReason::noSections;
    if (facts.activeSectionCount == 0) return CannotGenerateReason::noActiveSections;
    if (facts.fonts.empty()) return CannotGenerateReason::noFonts;
    // One usable font is enough: a missing file among the other fonts does not block the export.
    if (facts.hasFontsInUse) return std::nullopt;
    std::vector<ProofFont> active;
    std::ranges::copy_if(facts.fonts, std::back_inserter(active), [](const ProofFont& font) { return font.active; });
    // Active fonts decide the reason alone, so a missing font that is switched off is not blamed
    // while another is active.
    if (!active.empty()) return classify(active);
    if (std::ranges::any_of(facts.fonts, [](const ProofFont& font) { return font.sourceIsAvailable(); })) {
        return CannotGenerateReason::noActiveFonts;
    }
    // Nothing is active and no source is available, so enabling a font would not help. Two
    // inactive fonts with deleted files, for example, give fontsMissing.
    return classify(facts.fonts);
}

}  // namespace kn

namespace kn {

std::optional<CannotGenerateReason> cannotGenerateReason(const Proof& proof) {
    return cannotGenerateReason(
        ProofExportFacts::of(proof.sections, proof.fonts.styles(), proof.fonts.defaultStyle().has_value()));
}

}  // namespace kn

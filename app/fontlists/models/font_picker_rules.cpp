/*
 * Works out what a font list shows from the fonts and counts passed in, keeping nothing between
 * calls. pickerItems builds one entry per font in list order and takes its problem from
 * styleProblem, which stops at the first test that fails. applyRefreshedFonts is the one function
 * here that writes to its argument, and it does so through a single setter call.
 */
#include "app/fontlists/models/font_picker_rules.hpp"

#include <algorithm>
#include <unordered_map>

#include "app/fonts/font_file_check.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/foundation/url_extensions.hpp"

namespace kn::font_picker {

// With the default measurements: 1.5 * 29 + 4 - 0.5 * 15 = 43.5 + 4 - 7.5 = 40.
double Metrics::emptyListHintTrailingPadding() const {
    return 1.5 * addDeleteButtonWidth + spaceBetweenButtons - 0.5 * approxArrowIconWidth;
}

double popoverHeight(size_t styleCount, std::optional<double> screenHeight) {
    if (styleCount <= 2) return 540;
    if (styleCount <= 7 || !screenHeight) return 740;
    // A visible height of 1000 gives 950; one of 1400 would give 1330 and is held at 1200.
    return std::min(*screenHeight * 0.95, 1200.0);
}

// Both counts matter, not just the new one: 2 to 8 crosses from the small step and takes the
// height for 8 at once, while 3 to 7 stays within a step and 8 to 2 shrinks, so both give none.
std::optional<double> grownPopoverHeight(size_t previousCount, size_t count, std::optional<double> screenHeight) {
    const bool fromSmall = previousCount <= 2 && count >= 3;
    const bool fromMiddle = previousCount >= 3 && previousCount <= 7 && count >= 8;
    if (!fromSmall && !fromMiddle) return std::nullopt;
    return popoverHeight(count, screenHeight);
}

std::string styleKind(const FontProject::Style& style, const std::optional<FontProject>& project) {
    // Tested before the type, so even an instance of a UFO project reads "Style"; without a
    // project the type alone decides.
    if (project && project->type == FontProject::FontProjectType::UFO) return "Style";
    switch (style.type) {
        case FontProject::StyleType::source: return "Master";
        case FontProject::StyleType::staticInstance:
        case FontProject::StyleType::variableInstance: return "Export";
        case FontProject::StyleType::iconSet: return "Icon Set";
        case FontProject::StyleType::particleSettings: return "Particle";
        case FontProject::StyleType::generic: break;
    }
    return "Style";
}

std::string lowerCasedKind(std::string kind) {
    // The kinds are plain ASCII words.
    for (char& c : kind) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return kind;
}

// The first failing test wins, so the order ranks the messages. The binary comes first, existence
// before content, and a font with a usable binary that also belongs to a project style still goes
// through the project tests.
StyleProblem styleProblem(const ProofFont& font) {
    if (font.binaryURL && !url::fileExists(*font.binaryURL)) return {true, "Cannot find file"};
    if (font.binaryURL && font_file_check::problem(*font.binaryURL)) return {true, "Cannot use file"};
    if (font.associatedFontProjectStyle) {
        const auto project = font.fontProject();
        if (!project) return {true, "Cannot find project"};
        if (font.projectFileIsMissing()) return {true, "Cannot find file"};
        // The only problem that leaves sourceIsMissing false, which makes it a warning. A UFO
        // project that isn't open passes on to the test for the style itself.
        if (!font.projectIsOpen() && project->type != FontProject::FontProjectType::UFO) {
            return {false, "Project not open"};
        }
        if (font.styleIsMissingFromProject()) {
            return {true, "Cannot find " + lowerCasedKind(styleKind(*font.associatedFontProjectStyle, project)) + " in project"};
        }
        return {};
    }
    if (!font.binaryURL) return {true, "Cannot find font"};
    return {};
}

std::string PickerItem::text() const {
    if (!problem.message) return name;
    return name + string::emSpace + *problem.message;
}

std::vector<PickerItem> pickerItems(const std::vector<ProofFont>& fonts) {
    std::vector<PickerItem> items;
    items.reserve(fonts.size());
    for (const auto& font : fonts) {
        PickerItem item;
        item.id = font.id;
        const auto [family, style] = font.names();
        if (family && style) {
            item.name = *family + " " + *style;
        } else if (family || style) {
            // Exactly one of the two names is known here, so the choice never dereferences an
            // empty optional.
            item.name = family ? *family : *style;
        } else {
            item.name = font.fileNameDescription();
        }
        item.nameIsPrimary = font.sourceIsAvailable();
        item.problem = styleProblem(font);
        items.push_back(std::move(item));
    }
    return items;
}

// Built from the fonts rather than by erasing from the selection, so an identifier survives only
// when it is in both.
std::set<Uuid> prunedSelection(const std::set<Uuid>& selection, const std::vector<ProofFont>& fonts) {
    std::set<Uuid> kept;
    for (const auto& font : fonts) {
        if (selection.contains(font.id)) kept.insert(font.id);
    }
    return kept;
}

std::set<Uuid> stylesMissingValue(const std::vector<ProofFont>& fonts, const SortAttribute& attribute) {
    std::set<Uuid> ids;
    for (const auto& font : fonts) {
        if (!font.hasValue(attribute)) ids.insert(font.id);
    }
    return ids;
}

bool applyRefreshedFonts(ProofFontCollection& collection, const std::vector<ProofFont>& refreshed) {
    std::unordered_map<Uuid, const ProofFont*> byID;
    // The map points into refreshed, which outlives it. If an identifier occurs twice there, the
    // later font wins.
    for (const auto& font : refreshed) byID.insert_or_assign(font.id, &font);
    auto styles = collection.styles();
    bool changed = false;
    for (auto& style : styles) {
        const auto found = byID.find(style.id);
        // Styles added since the refresh began have no entry and are left alone; refreshed fonts
        // no longer in the collection are never looked up.
        if (found == byID.end()) continue;
        const ProofFont& fresh = *found->second;
        // The comparison keeps changed false when the refresh brought nothing new, and then the
        // setter is not called.
        if (style.storedInfo == fresh.storedInfo && style.storedFamilyName == fresh.storedFamilyName &&
            style.storedStyleName == fresh.storedStyleName) {
            continue;
        }
        style.storedInfo = fresh.storedInfo;
        style.storedFamilyName = fresh.storedFamilyName;
        style.storedStyleName = fresh.storedStyleName;
        changed = true;
    }
    if (changed) collection.setStyles(std::move(styles));
    return changed;
}

}  // namespace kn::font_picker

/*
 * Decides which design values of a section its labels state, and where: once in the overview line
 * when the items agree, beside each item when they differ. The label settings are merged first;
 * labelContents then walks the supported attributes and collects overview parts and per-item
 * lists. A font size or tracking shared by all items is held back until the loop ends, because its
 * place depends on what else was found. labelContentsBySection runs this for each active section
 * and picks the item count by layout.
 */
#include "app/proof/section_label_contents.hpp"

#include <algorithm>

#include "app/foundation/collection_extensions.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/proof/proof.hpp"

namespace kn::section_label_contents {

namespace {

using Kind = DesignAttributeType;
using Visibility = DesignAttributeLabelVisibility;

// Looks for the first neighbouring pair that differs. An empty list counts as equal, so callers
// must rule it out before they take front().
template <class T>
bool allEqual(const std::vector<T>& values) {
    return std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) == values.end();
}

std::string fontSizeText(const Measurement& size) {
    return size.formatted(GraphicLengthUnit::Width::abbreviated, GraphicLengthUnit::Usage::fontSize);
}

}  // namespace

// 10 gives "+10 units/SB", 0 gives "0 units/SB" and -5 gives "-5 units/SB", with the invisible
// joiners and the no-break space keeping the text on one line.
std::string trackingText(int64_t value) {
    const std::string zeroWidth = string::zeroWidthNoBreakSpace;
    std::string text = value > 0 ? "+" : "";
    text += zeroWidth + std::to_string(value) + string::noBreakSpace + "units";
    text += zeroWidth + "/" + zeroWidth + "SB";
    return text;
}

std::optional<LabelContent> labelContents(const ProofSection& section, const LabelContentSettings& settings,
                                          int64_t fontCount, bool usesDesignSlotCount) {
    // None means the labels are switched off. A section with labels on but nothing to state still
    // returns a value, an empty one.
    if (!section.design.headerLabels().overviewLabels) return std::nullopt;
    const int64_t count = usesDesignSlotCount ? section.design.finalSlotCount() : fontCount;
    const LayoutType layout = section.layout();

    LabelContent contents;
    std::optional<std::string> commonFontSize;
    std::optional<std::string> commonTracking;

    const auto& supported = section.lexicon().supportedDesignAttributes;
    for (Kind kind : LabelContentSettings::labelKinds(std::span<const Kind>(supported.data(), supported.size()))) {
        // A grid's font size has no setting of its own; it follows the one for font size.
        const Kind entryKind = kind == Kind::gridFontSize ? Kind::fontSize : kind;
        const auto entry = settings.designAttributes.find(entryKind);
        if (entry == settings.designAttributes.end()) continue;
        const std::optional<Visibility> visibility = entry->second.visibility;

        switch (kind) {
            case Kind::fontSize:
            case Kind::gridFontSize: {
                // Unlike kerning and tracking, a font size is not stated under ifNotDefault.
                if (visibility != Visibility::visible) break;
                std::vector<std::string> sizes;
                for (const auto& size : section.fontSizes()) sizes.push_back(fontSizeText(size));
                if (sizes.empty()) break;
                if (layout == LayoutType::waterfall || layout == LayoutType::columns ||
                    layout == LayoutType::styleComparison) {
                    if (allEqual(sizes)) {
                        commonFontSize = sizes.front();
                    } else {
                        contents.inlineFontSizes = array::resized(std::move(sizes), count);
                    }
                } else if (layout == LayoutType::simple || layout == LayoutType::glyphGrid) {
                    // These layouts state one size, the first.
                    contents.overviewLeading.push_back(sizes.front());
                }
                break;
            }
            case Kind::kerning: {
                const bool kerning = section.design.kerning();
                if (visibility == Visibility::visible) {
                    contents.overviewTrailing.emplace_back(kerning ? "Kerning: on" : "Kerning: off");
                } else if (visibility == Visibility::ifNotDefault && !kerning) {
                    // Kerning on is the default here, so under ifNotDefault only "off" is worth
                    // stating.
                    contents.overviewTrailing.emplace_back("Kerning: off");
                }
                break;
            }
            case Kind::openType: {
                if (auto text = open_type_feature_configuration::labelText(section.design.openType(), visibility)) {
                    contents.overviewTrailing.push_back(std::move(*text));
                }
                break;
            }
            case Kind::tracking: {
                if (visibility == Visibility::hidden) break;
                // A hidden value keeps its place as an empty entry, so the others stay with their
                // items: under ifNotDefault, 0 and 10 give nothing and "+10 units/SB".
                std::vector<std::optional<std::string>> results;
                for (int64_t value : section.trackingValues()) {
                    const bool shown = visibility == Visibility::visible ||
                                       (visibility == Visibility::ifNotDefault && value != 0);
                    results.push_back(shown ? std::optional(trackingText(value)) : std::nullopt);
                }
                if (results.empty()) break;
                if (allEqual(results)) {
                    // If every value is 0 under ifNotDefault, all entries are empty and equal, and
                    // no common tracking results.
                    commonTracking = results.front();
                } else {
                    contents.inlineTrackingValues = array::resized(std::move(results), count);
                }
                break;
            }
            default:
                break;
        }
    }

    // A value all items share is stated once in the overview, unless the only other labels are
    // inline ones: then it is repeated with each of them, the font size before, the tracking after.
    const bool hasOverview = !contents.overviewLeading.empty() || !contents.overviewTrailing.empty();
    // Both flags are taken before any shared value is placed, so adding the font size below does
    // not change where the tracking goes.
    const bool inlineOnly = !hasOverview && !contents.isEmpty();
    bool fontSizeInOverview = false;
    if (commonFontSize) {
        if (commonTracking || hasOverview || !inlineOnly) {
            contents.overviewLeading.insert(contents.overviewLeading.begin(), *commonFontSize);
            fontSizeInOverview = true;
        } else {
            // Reached when only the tracking differs: with 12 pt throughout and tracking 0 and 10,
            // the size goes in front of each tracking label.
            contents.universalInlinePrefixes = {*commonFontSize};
        }
    }
    if (commonTracking) {
        if (fontSizeInOverview || (!commonFontSize && (hasOverview || !inlineOnly))) {
            // Appended after the font size, which was put at the very front, so the overview reads
            // size, then tracking.
            contents.overviewLeading.push_back(*commonTracking);
        } else if (!commonFontSize) {
            // The mirror case: sizes 12 and 18 with tracking 10 throughout put the tracking behind
            // each size label.
            contents.universalInlineSuffixes = {*commonTracking};
        }
    }
    return contents;
}

LabelContentSettings settingsForSection(const ProofSection& section, const LabelContentSettings& proofSettings) {
    std::optional<LabelContentSettings> own;
    // Without stored header label options, own stays empty and the merge rests on the proof's
    // settings and the application's defaults.
    if (const auto* stored = section.design.value(DesignAttributeType::headerLabels)) {
        if (const auto* options = stored->get<DesignAttributeType::headerLabels>()) own = options->labelContent;
    }
    return LabelContentSettings::merged(LabelContentSettings::appDefaultSettings(), proofSettings, own);
}

std::map<Uuid, LabelContent> labelContentsBySection(const Proof& proof) {
    // Counted once, since the fonts belong to the proof and not to a section.
    const auto fontCount = static_cast<int64_t>(ProofFontCollection::activeAvailableFonts(proof.fonts.styles()).size());
    std::map<Uuid, LabelContent> result;
    for (const auto& section : proof.sections.activeSections()) {
        // A style comparison has one item per font; other layouts take their count from the
        // design's slots, and the 0 passed for them is not read.
        const bool comparison = section.layout() == LayoutType::styleComparison;
        auto contents = labelContents(section, settingsForSection(section, proof.settings.labels.content),
                                      comparison ? fontCount : 0, !comparison);
        if (contents) result.emplace(section.id, std::move(*contents));
    }
    return result;
}

}  // namespace kn::section_label_contents

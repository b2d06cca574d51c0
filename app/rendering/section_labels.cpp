/*
 * Turns a section's label texts into the labels, label font and spacings that the layout engine
 * receives. layoutLabels drives the work: it copies the overview texts, picks an inline label
 * maker by the section's layout, then adds the font and the metrics. The three makers differ in
 * the order of their parts and share one loop, which builds a label for each slot index and stores
 * the list only if some slot has text. The settings merge stands apart: its result is what the
 * label texts are made from before layoutLabels is called.
 */
#include "app/rendering/section_labels.hpp"

#include <algorithm>
#include <variant>

#include "app/rendering/section_text_content.hpp"

namespace kn::image_layout_rendering {

LabelContentSettings mergedLabelContentSettings(const ProofSection& section, const ProofSettings& settings) {
    std::optional<LabelContentSettings> own;
    if (const auto* stored = section.design.value(DesignAttributeType::headerLabels)) {
        // A stored value that yields no headerLabels options leaves own empty, so the merge then
        // sees only the proof's settings and the application defaults.
        if (const auto* options = stored->get<DesignAttributeType::headerLabels>()) own = options->labelContent;
    }
    return LabelContentSettings::merged(LabelContentSettings::appDefaultSettings(), settings.labels.content, own);
}

namespace {

using Part = std::variant<const std::vector<std::string>*, std::optional<std::string>>;

// An index outside the list gives none, not an error, so a list shorter than the slot count simply
// adds no part to the later slots.
std::optional<std::string> entry(const std::vector<std::string>& list, int64_t i) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return std::nullopt;
    return list[static_cast<size_t>(i)];
}

// None here has two sources, an index past the end or a slot stored as none; the label leaves the
// part out in both cases.
std::optional<std::string> entry(const OptionalStrings& list, int64_t i) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return std::nullopt;
    return list[static_cast<size_t>(i)];
}

// The slot's label: the non-empty parts joined by the separator; none when no part remains.
std::optional<std::string> joined(std::initializer_list<Part> parts) {
    std::string label;
    bool any = false;
    // Empty parts are dropped before the separator is written, so no label starts, ends or doubles
    // up on separators because of them. Prefix "A", size "12 pt", no tracking and an empty suffix
    // give "A    12 pt".
    auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (any) label += labelPartSeparator;
        label += part;
        any = true;
    };
    // A part is either a pointer to a whole list, whose texts are added one by one, or a single
    // optional text. The pointers avoid copying the lists and must not be null, as they are
    // dereferenced unchecked.
    for (const auto& part : parts) {
        if (const auto* list = std::get_if<const std::vector<std::string>*>(&part)) {
            for (const auto& text : **list) add(text);
        } else if (const auto& text = std::get<std::optional<std::string>>(part)) {
            add(*text);
        }
    }
    if (!any) return std::nullopt;
    return label;
}

template <class MakeLabel>
void addInlineLabels(LayoutArrangement arrangement, int64_t count, LayoutLabels& into, MakeLabel makeLabel) {
    // Must come before reserve: a negative count cast to size_t would ask for an enormous
    // allocation.
    if (count < 1) return;
    OptionalStrings labels;
    labels.reserve(static_cast<size_t>(count));
    bool any = false;
    for (int64_t i = 0; i < count; ++i) {
        // Slots without a label are kept as none, so that position i in the list still belongs to
        // slot i.
        labels.push_back(makeLabel(i));
        any = any || labels.back().has_value();
    }
    // When no slot has a label, the target is left untouched instead of receiving a list of nones.
    if (any) into.setInlineLabels(arrangement, std::move(labels));
}

}  // namespace

// Rows read prefixes, font size, tracking, suffixes. Prefixes and suffixes are repeated in every
// slot, so with 5 slots, 3 sizes and the prefix "A", the last two rows still show "A".
void addWaterfallInlineLabels(int64_t count, LayoutLabels& into, const std::vector<std::string>& prefixes,
                              const std::vector<std::string>& fontSizes, const OptionalStrings& trackingValues,
                              const std::vector<std::string>& suffixes) {
    addInlineLabels(LayoutArrangement::rows, count, into, [&](int64_t i) {
        return joined({&prefixes, entry(fontSizes, i), entry(trackingValues, i), &suffixes});
    });
}

// Unlike the waterfall's rows, columns put the font size before the prefixes.
void addColumnInlineLabels(int64_t count, LayoutLabels& into, const std::vector<std::string>& fontSizes,
                           const std::vector<std::string>& prefixes, const OptionalStrings& trackingValues,
                           const std::vector<std::string>& suffixes) {
    addInlineLabels(LayoutArrangement::columns, count, into, [&](int64_t i) {
        return joined({entry(fontSizes, i), &prefixes, entry(trackingValues, i), &suffixes});
    });
}

// As for columns, the size leads, but the slot's font name follows the prefixes. The caller gives
// the arrangement, since compared styles can stand in rows or in columns.
void addStyleInlineLabels(LayoutArrangement arrangement, int64_t count, LayoutLabels& into,
                          const std::vector<std::string>& fontSizes, const std::vector<std::string>& prefixes,
                          const std::vector<std::string>& fontInfoLabels, const OptionalStrings& trackingValues,
                          const std::vector<std::string>& suffixes) {
    addInlineLabels(arrangement, count, into, [&](int64_t i) {
        return joined({entry(fontSizes, i), &prefixes, entry(fontInfoLabels, i),
                       entry(trackingValues, i), &suffixes});
    });
}

FontStyleDescriptor labelFontDescriptor(const ProofFont& font, const ProofSettings& settings) {
    const LabelSettings& labels = settings.labels;
    FontStyleDescriptor descriptor;
    descriptor.fontSize = labels.fontSize.valueInPoints();
    // The proof font is used only when the setting asks for it and a source for its file is found;
    // otherwise control falls through to the installed font below. Identity, axis values and names
    // are filled in on this path only.
    if (auto source = labels.currentFont ? fontFileSource(font) : std::nullopt) {
        descriptor.id = font.id;
        descriptor.source = std::move(*source);
        descriptor.axisValues = font.fontAttributes.variableAxisValues().value_or(AxisValues{});
        descriptor.familyName = font.familyName();
        descriptor.styleName = font.styleName();
        return descriptor;
    }
    std::string postScriptName;
    if (const auto made = labels.makeFont(true)) postScriptName = made->postScriptName();
    // The name of the font actually made wins; the stored name stands in when no font could be
    // made or its name is empty.
    if (postScriptName.empty()) postScriptName = labels.fontName.postScriptName;
    // A new id is drawn on every call, so two descriptors of the same installed font do not share
    // an id.
    descriptor.id = Uuid::random();
    descriptor.source = FontSource::installed(postScriptName);
    return descriptor;
}

LabelMetrics labelMetrics(const ProofSection& section) {
    LabelMetrics metrics;
    metrics.spaceBetweenOverviewLabels = 20;
    metrics.spaceBelowOverviewLabels = 20;
    metrics.spaceBetweenOverviewAndInlineLabels = 9;
    metrics.spaceBelowColumnLabels = 10;
    // The gap grows with the row spacing preset, from 0 to 14; legacy uses the same 10 as large.
    switch (section.design.rowSpacing()) {
        case RowSpacingPreset::none: metrics.rowLabelGapFull = 0; break;
        case RowSpacingPreset::extraSmall: metrics.rowLabelGapFull = 3; break;
        case RowSpacingPreset::small: metrics.rowLabelGapFull = 4; break;
        case RowSpacingPreset::medium: metrics.rowLabelGapFull = 6; break;
        case RowSpacingPreset::large: metrics.rowLabelGapFull = 10; break;
        case RowSpacingPreset::extraLarge: metrics.rowLabelGapFull = 14; break;
        case RowSpacingPreset::legacy: metrics.rowLabelGapFull = 10; break;
    }
    metrics.rowLabelGapReducesBelowLineHeight = 60;
    metrics.rowLabelGapReductionFactor = 0.075;
    // Only a simple section without its header gets the inset of 7; every other combination gets
    // 0.
    metrics.overviewLabelsTopInset = section.layout() == LayoutType::simple && !section.showsHeader() ? 7 : 0;
    return metrics;
}

std::optional<LayoutLabels> layoutLabels(const ProofSection& section, const ProofFont& font,
                                         const ProofSettings& settings, const std::vector<std::string>& fontInfoLabels,
                                         const std::optional<LabelContent>& texts) {
    // No texts means no labels at all, even when fontInfoLabels holds names.
    if (!texts) return std::nullopt;
    LayoutLabels labels;
    labels.overviewLeading = texts->overviewLeading;
    labels.overviewTrailing = texts->overviewTrailing;
    const auto& prefixes = texts->universalInlinePrefixes;
    const auto& suffixes = texts->universalInlineSuffixes;
    switch (section.layout()) {
        case LayoutType::waterfall:
            addWaterfallInlineLabels(section.design.finalSlotCount(), labels, prefixes, texts->inlineFontSizes,
                                     texts->inlineTrackingValues, suffixes);
            break;
        case LayoutType::columns:
            addColumnInlineLabels(section.design.finalSlotCount(), labels, texts->inlineFontSizes, prefixes,
                                  texts->inlineTrackingValues, suffixes);
            break;
        case LayoutType::styleComparison: {
            const auto arrangement = section.design.styleArrangement() == StyleArrangement::columns
                                         ? LayoutArrangement::columns
                                         : LayoutArrangement::rows;
            // The longest list sets the slot count, so that no entry is cut off: 3 font names, 1
            // size and no tracking values give 3 slots, the last two without a size.
            const auto count = static_cast<int64_t>(std::max(
                {fontInfoLabels.size(), texts->inlineFontSizes.size(), texts->inlineTrackingValues.size()}));
            addStyleInlineLabels(arrangement, count, labels, texts->inlineFontSizes, prefixes, fontInfoLabels,
                                 texts->inlineTrackingValues, suffixes);
            break;
        }
        // Other layouts get no inline labels but keep their overview labels.
        default: break;
    }
    labels.style = LabelStyle{labelFontDescriptor(font, settings), std::nullopt};
    labels.metrics = labelMetrics(section);
    if (labels.isEmpty()) return std::nullopt;
    return labels;
}

}  // namespace kn::image_layout_rendering

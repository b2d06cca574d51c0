/*
 * Translates a section's design into the configuration and content that the layout engine takes.
 * The builders follow one path: they work out size and tracking per slot, collect styles,
 * descriptors and entries in a Slots value, start from baseConfiguration, choose arrangements and
 * limits, and hand everything to finish, which picks continuous or repeated content. A style is
 * filed under its slot's index map and descriptor id, and the index map uses the same arrangement
 * kinds as the configuration. applyLabels later replaces the margins, and combinedPageLimit
 * settles the page limit.
 */
#include "app/rendering/layout_configuration.hpp"

#include <algorithm>
#include <set>

#include "app/foundation/collection_extensions.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/headers/page_header_text.hpp"
#include "app/rendering/section_page_geometry.hpp"
#include "app/rendering/section_text_content.hpp"

namespace kn::image_layout_rendering {

namespace {

// The i-th value; past the end the last one, for an empty list the fallback.
template <class T>
T valueAt(const std::vector<T>& list, size_t i, T fallback) {
    if (list.empty()) return fallback;
    return i < list.size() ? list[i] : list.back();
}

// The fields every builder sets alike: page size, margins with the base top margin, the ongoing
// text separators, no separate page interleaving, no page limit.
TextLayoutConfig baseConfiguration(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader) {
    TextLayoutConfig config;
    config.pageSize = pageSize(settings);
    const StandardMargins margins = standardMargins(settings);
    // The order is top, left, bottom, right. This top margin holds only until applyLabels runs,
    // which overwrites all four values.
    config.pageMargins = {baseTopMargin(section, settings, multiLineHeader), margins.left, margins.bottom, margins.right};
    config.consistentEnding = {false, ContentGranularity::character};
    config.ongoingTextOptions = {OngoingTextSeparator::space, OngoingTextSeparator::fourSpaces};
    config.separatePageOptions = {false};
    config.pageLimit = 0;
    return config;
}

// The line limit's count and chunk flag; the mode without a quantity is the caller's.
ContentLimit contentLimit(const LineLimitOptions& lineLimit, ContentLimit::Mode modeWithoutQuantity) {
    ContentLimit limit;
    limit.granularity = ContentGranularity::line;
    // A quantity of 3 gives count 3 in the section's own mode. With 0 or less the stored mode is
    // ignored and count keeps its default, so the caller's choice decides how unlimited content
    // flows.
    if (lineLimit.quantity >= 1) {
        limit.count = lineLimit.quantity;
        limit.mode = lineLimit.mode;
    } else {
        limit.mode = modeWithoutQuantity;
    }
    limit.chunksStartNewPages = lineLimit.chunksStartNewPages.value_or(false);
    return limit;
}

// Consistent ending: the section's switch, offered only for the multi-slot layouts and not for
// continuous content or a line limit of no lines at a time.
bool consistentEndingEnabled(const ProofSection& section, bool continuous) {
    const LayoutType layout = section.layout();
    if (layout != LayoutType::waterfall && layout != LayoutType::columns && layout != LayoutType::styleComparison) {
        return false;
    }
    if (continuous) return false;
    const LineLimitOptions lineLimit = section.design.lineLimit();
    // This tests the mode stored in the section, not the one that contentLimit puts in its place
    // when there is no quantity.
    if (lineLimit.mode == ContentLimit::Mode::atATime && lineLimit.quantity <= 0) return false;
    return section.design.consistentContentEnding();
}

// The slots, styles, descriptors and content entries that the multi-slot builders collect.
struct Slots {
    TextBoxStyles styles;
    std::vector<FontStyleDescriptor> descriptors;
    std::vector<ContentEntry> entries;

    // Adds one slot under the given index map. The style, the entry and the descriptor share the
    // descriptor's id, which is how finish can hand them on as separate lists.
    void add(const ProofSection& section, const ProofFont& font, double fontSize, int64_t tracking,
             std::map<std::string, int64_t> valueIndices) {
        const auto openType = section.design.openType();
        auto descriptor =
            fontStyleDescriptor(font, fontSize, openTypeFeatureFlags(openType.explicitlyTurnedOn, openType.defaults));
        // A font without a descriptor is left out, but the later slots keep the indices their
        // callers gave them, so the positions can have a gap.
        if (!descriptor) return;
        TextBoxStyle style = textBoxStyle(section.design, *descriptor, unitsPerEm(font), tracking, false);
        // The style is copied here because the entry below takes it by move.
        styles.set(TextBoxSlot{std::move(valueIndices), descriptor->id}, style);
        entries.push_back({descriptor->id, std::move(style), font});
        // The descriptor is moved last, since its id is still read for the slot and the entry
        // above.
        descriptors.push_back(std::move(*descriptor));
    }
};

LayoutArrangementWithAttributes arrangement(LayoutArrangement kind, SlotSizing sizing, std::set<std::string> types) {
    LayoutArrangementWithAttributes result;
    result.kind = kind;
    result.slotSizing = std::move(sizing);
    result.attributeTypes = std::move(types);
    // The builders set the section's switch on the configuration's consistentEnding instead, so it
    // stays off for each arrangement.
    result.consistentContentEnding = false;
    return result;
}

std::set<std::string> sizeAndTrackingTypes(const std::vector<int64_t>& tracking) {
    std::set<std::string> types{"fontSize"};
    // Tracking counts as varying only with two distinct values: 0, 0, 10 adds the type, while 10,
    // 10, 10 does not.
    if (std::set<int64_t>(tracking.begin(), tracking.end()).size() >= 2) types.insert("tracking");
    return types;
}

// The last step of each builder. It takes the configuration and the slots by value and moves their
// parts out, so everything else must be set on them before the call.
LayoutRequest finish(TextLayoutConfig config, Slots slots, const ProofSection& section, bool continuous,
                     double pointSize) {
    config.contentMode = continuous ? ContentMode::continuous : ContentMode::repeated;
    config.textBoxStyles = std::move(slots.styles);
    config.fontStyles = std::move(slots.descriptors);
    std::u16string text = displayText(section);
    // Only one branch of the conditional runs, so the text is moved once. The entries were not
    // moved with the styles and descriptors and are still whole here.
    LayoutContent content =
        continuous ? continuousContent(std::move(text), slots.entries, section.removesEmptyGlyphs(), pointSize)
                   : repeatedContent(std::move(text), slots.entries, section.removesEmptyGlyphs(), pointSize,
                                     section.layout() == LayoutType::styleComparison);
    return {std::move(config), std::move(content)};
}

std::string key(LayoutArrangement arrangement) { return std::string(rawValue(arrangement)); }

}  // namespace

// Lays the text out in a single slot at the first font size, with tracking 0 and repeated content
// whatever the section's continuous switch says. Without a descriptor for the font there is
// nothing to lay out.
std::optional<LayoutRequest> simpleLayoutConfiguration(const ProofSection& section, const ProofFont& font,
                                                       const ProofSettings& settings, bool multiLineHeader) {
    const double fontSize = valueAt(section.fontSizeValues(), 0, fallbackFontSize);
    const auto openType = section.design.openType();
    auto descriptor =
        fontStyleDescriptor(font, fontSize, openTypeFeatureFlags(openType.explicitlyTurnedOn, openType.defaults));
    if (!descriptor) return std::nullopt;
    TextBoxStyle style = textBoxStyle(section.design, *descriptor, unitsPerEm(font), 0, true);

    TextLayoutConfig config = baseConfiguration(section, settings, multiLineHeader);
    config.arrangements = {arrangement(LayoutArrangement::rows, SlotSizing::fixed({1, {}, {}}), {})};
    config.contentLimit = contentLimit(section.design.lineLimit(), ContentLimit::Mode::atATime);
    Slots slots;
    // The slot is filed as row 0, matching the one fixed row of the arrangement above.
    slots.styles.set(TextBoxSlot{{{key(LayoutArrangement::rows), 0}}, descriptor->id}, style);
    slots.entries.push_back({descriptor->id, std::move(style), font});
    slots.descriptors.push_back(std::move(*descriptor));
    return finish(std::move(config), std::move(slots), section, false, fontSize);
}

std::optional<LayoutRequest> waterfallLayoutConfiguration(const ProofSection& section, const ProofFont& font,
                                                          const ProofSettings& settings, bool multiLineHeader,
                                                          bool hasLabelContent) {
    const auto sizes = section.fontSizeValues();
    if (sizes.empty()) return std::nullopt;
    const DesignAttributeContainer& design = section.design;
    // The slot count comes from the design, not from the number of sizes. With sizes 72 and 48 and
    // four slots, the third and fourth rows repeat 48.
    const int64_t n = design.finalSlotCount();
    const auto fontSizes = array::paddedWithLastToCount(sizes, n);
    const auto tracking = array::paddedWithLastToCount(design.tracking().values, n);

    Slots slots;
    for (size_t i = 0; i < fontSizes.size(); ++i) {
        // Each size becomes its own row, and the row number is its place in the padded list.
        slots.add(section, font, fontSizes[i], valueAt<int64_t>(tracking, i, 0),
                  {{key(LayoutArrangement::rows), static_cast<int64_t>(i)}});
    }
    const bool continuous = design.continuousContent();
    FittedSlotOptions fitted;
    // A negative row quantity is treated as 0.
    fitted.maxSlotsPerPage = std::max<int64_t>(design.rowQuantity(), 0);
    // The gaps are worked out from the padded sizes, so rows that repeat the last size are
    // included.
    fitted.gutters = rowGaps(design.rowSpacing(), fontSizes, hasLabelContent, design.lineHeight());
    fitted.avoidSplittingAcrossPages = design.contentOverflow().avoidSplittingAcrossPages;

    TextLayoutConfig config = baseConfiguration(section, settings, multiLineHeader);
    config.arrangements = {
        arrangement(LayoutArrangement::rows, SlotSizing::fitted(std::move(fitted)), sizeAndTrackingTypes(tracking))};
    config.consistentEnding.enabled = consistentEndingEnabled(section, continuous);
    // The mode given here matters only without a line quantity: continuous text then runs as
    // absolute, repeated text as atATime.
    config.contentLimit = contentLimit(design.lineLimit(),
                                       continuous ? ContentLimit::Mode::absolute : ContentLimit::Mode::atATime);
    return finish(std::move(config), std::move(slots), section, continuous, fontSizes.front());
}

std::optional<LayoutRequest> columnsLayoutConfiguration(const ProofSection& section, const ProofFont& font,
                                                        const ProofSettings& settings, bool multiLineHeader) {
    const DesignAttributeContainer& design = section.design;
    const int64_t n = design.finalSlotCount();
    const auto sizes = section.fontSizeValues();
    // With at least one slot and one size, the padded size list has a first value, which the call
    // to finish reads.
    if (n <= 0 || sizes.empty()) return std::nullopt;
    const auto fontSizes = array::paddedWithLastToCount(sizes, n);
    const auto tracking = array::paddedWithLastToCount(design.tracking().values, n);
    // Reads one of the two length lists in points. The getter must fit the kind asked for; a value
    // of another kind gives an empty list.
    auto pointsOf = [&](DesignAttributeType kind) {
        std::vector<double> points;
        const DesignAttributeValue value = design.valueOrDefault(kind);
        const auto* list = kind == DesignAttributeType::columnWidths ? value.get<DesignAttributeType::columnWidths>()
                                                                     : value.get<DesignAttributeType::columnGutters>();
        if (list) {
            for (const auto& length : *list) points.push_back(length.valueInPoints());
        }
        return points;
    };
    std::vector<double> widths = array::paddedWithLastToCount(pointsOf(DesignAttributeType::columnWidths), n);
    std::vector<double> gutters = pointsOf(DesignAttributeType::columnGutters);
    // Without stored gutters the standard left margin separates the columns.
    if (gutters.empty()) gutters.push_back(standardMargins(settings).left);

    Slots slots;
    for (int64_t i = 0; i < n; ++i) {
        const auto index = static_cast<size_t>(i);
        slots.add(section, font, valueAt(fontSizes, index, fallbackFontSize), valueAt<int64_t>(tracking, index, 0),
                  {{key(LayoutArrangement::columns), i}});
    }
    const bool continuous = design.continuousContent();
    TextLayoutConfig config = baseConfiguration(section, settings, multiLineHeader);
    config.arrangements = {arrangement(LayoutArrangement::columns,
                                       SlotSizing::fixed({n, std::move(widths), std::move(gutters)}),
                                       sizeAndTrackingTypes(tracking))};
    config.consistentEnding.enabled = consistentEndingEnabled(section, continuous);
    // Whether the text may run on to more pages decides the mode, again only when the section sets
    // no line quantity.
    const bool overflow = overflowsToAdditionalPages(design, true, continuous);
    config.contentLimit =
        contentLimit(design.lineLimit(), overflow ? ContentLimit::Mode::atATime : ContentLimit::Mode::absolute);
    return finish(std::move(config), std::move(slots), section, continuous, fontSizes.front());
}

std::optional<LayoutRequest> styleComparisonLayoutConfiguration(const ProofSection& section,
                                                                const std::vector<ProofFont>& fonts,
                                                                const ProofSettings& settings, bool multiLineHeader,
                                                                bool hasLabelContent) {
    // The fonts set the slot count here, one slot for each, so the design's own slot count is not
    // consulted.
    if (fonts.empty()) return std::nullopt;
    const DesignAttributeContainer& design = section.design;
    const auto count = static_cast<int64_t>(fonts.size());
    const auto fontSizes = array::paddedWithLastToCount(section.fontSizeValues(), count);
    const auto tracking = array::paddedWithLastToCount(design.tracking().values, count);
    const bool inColumns = design.styleArrangement() == StyleArrangement::columns;
    // A column quantity below 1 falls back to two columns per page.
    const int64_t columnQuantity = design.columnQuantity() >= 1 ? design.columnQuantity() : 2;

    Slots slots;
    for (size_t i = 0; i < fonts.size(); ++i) {
        const auto position = static_cast<int64_t>(i);
        std::map<std::string, int64_t> indices;
        if (inColumns) {
            // The column index runs on through all fonts and does not restart per page; the page
            // index is the integer quotient. With five fonts and two columns, the fonts 0 to 4 get
            // the columns 0 to 4 and the pages 0, 0, 1, 1, 2.
            indices = {{key(LayoutArrangement::columns), position},
                       {key(LayoutArrangement::separatePages), position / columnQuantity}};
        } else {
            indices = {{key(LayoutArrangement::rows), position}};
        }
        slots.add(section, fonts[i], valueAt(fontSizes, i, fallbackFontSize), valueAt<int64_t>(tracking, i, 0),
                  std::move(indices));
    }
    const bool continuous = design.continuousContent();
    TextLayoutConfig config = baseConfiguration(section, settings, multiLineHeader);
    bool overflow = false;
    if (inColumns) {
        overflow = overflowsToAdditionalPages(design, true, continuous);
        // Two arrangements are needed because each slot carries two indices: one slot of separate
        // pages, and columnQuantity columns. The design's stored column widths and gutters are not
        // used here.
        config.arrangements = {
            arrangement(LayoutArrangement::separatePages, SlotSizing::fixed({1, {}, {}}),
                        {key(LayoutArrangement::separatePages)}),
            arrangement(LayoutArrangement::columns,
                        SlotSizing::fixed({columnQuantity, {}, styleColumnGutters(columnQuantity, settings)}),
                        {key(LayoutArrangement::columns)})};
    } else {
        // In rows only the continuous switch decides; overflowsToAdditionalPages is asked for
        // columns alone.
        overflow = !continuous;
        FittedSlotOptions fitted;
        fitted.maxSlotsPerPage = std::max<int64_t>(design.rowQuantity(), 0);
        fitted.gutters = rowGaps(design.rowSpacing(), fontSizes, hasLabelContent, design.lineHeight());
        fitted.avoidSplittingAcrossPages = design.contentOverflow().avoidSplittingAcrossPages;
        config.arrangements = {
            arrangement(LayoutArrangement::rows, SlotSizing::fitted(std::move(fitted)), {key(LayoutArrangement::rows)})};
    }
    config.consistentEnding.enabled = consistentEndingEnabled(section, continuous);
    config.contentLimit =
        contentLimit(design.lineLimit(), overflow ? ContentLimit::Mode::atATime : ContentLimit::Mode::absolute);
    // Empty font sizes do not end this builder as they do for waterfall and columns, so the first
    // size needs the fallback of 48.
    return finish(std::move(config), std::move(slots), section, continuous,
                  valueAt(fontSizes, 0, fallbackFontSize));
}

void applyLabels(TextLayoutConfig& config, LayoutLabels labels, const ProofSection& section,
                 const ProofSettings& settings, bool multiLineHeader) {
    // Both answers are taken before the labels are moved into the configuration, after which the
    // argument can no longer be relied on.
    const bool overview = labels.hasOverviewLabels();
    const bool inlineLabels = labels.hasAnyInlineLabels();
    config.labels = std::move(labels);
    const StandardMargins margins = standardMargins(settings);
    double top = 0;
    const auto yPosition = contentTopY(section);
    const double labelSpacing = ProofHeader::labelSpacing().points().valueInPoints();
    // A given content position wins over the header and inline labels, but not over overview
    // labels. A position of 0 counts as given.
    if (yPosition && !overview) {
        top = *yPosition;
    } else if (section.showsHeader()) {
        const double gap = overview ? ProofHeader::overviewLabelsGap
                                    : (inlineLabels ? ProofHeader::inlineLabelsGap : ProofHeader::noLabelsGap);
        // A multi-line header reserves two lines of label text: at a label size of 9 that is 18
        // points instead of 9, before the rule gap and the gap for the kind of labels are added.
        // Overview labels take precedence over inline ones in choosing that gap.
        top = labelSpacing + labelFontSize(settings) * (multiLineHeader ? 2 : 1) + ProofHeader::ruleGap + gap;
    } else if (overview) {
        top = labelSpacing;
    } else if (!inlineLabels || section.layout() == LayoutType::waterfall) {
        top = ProofHeader::defaultSpacing().points().valueInPoints();
    } else {
        top = labelSpacing;
    }
    config.pageMargins = {top, margins.left, margins.bottom, margins.right};
}

int64_t combinedPageLimit(int64_t configLimit, int64_t callerLimit, const ProofSection& section) {
    std::optional<int64_t> smallest;
    // Values below 1 mean no limit and are skipped, so 0 cannot win as the smallest: 0 and 5 give
    // 5, 3 and 5 give 3, and 0 and 0 leave configLimit.
    for (int64_t limit : {callerLimit, section.design.pageLimit()}) {
        if (limit >= 1) smallest = smallest ? std::min(*smallest, limit) : limit;
    }
    return smallest.value_or(configLimit);
}

}  // namespace kn::image_layout_rendering

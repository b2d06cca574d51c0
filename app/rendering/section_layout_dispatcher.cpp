/*
 * Builds the layout request of a section: the section's layout selects a builder, then labels,
 * page limit, top position and the debug switch are written into the configuration it made. Label
 * texts come from a callable passed in, and the shorter overloads supply the application's own.
 * Some builders must know about labels before the request exists, so for them the callable runs
 * once ahead of the builder and again afterwards for the labels themselves.
 */
#include "app/rendering/section_layout_dispatcher.hpp"

#include "app/foundation/user_defaults_extensions.hpp"
#include "app/proof/section_label_contents.hpp"
#include "app/rendering/section_page_geometry.hpp"

namespace kn::image_layout_rendering {

// Asks only whether a texts value exists; one whose texts are all empty still counts as content.
bool hasLabelContent(const ProofSection& section, const ProofSettings& settings, const SectionLabelTexts& labelTexts) {
    return labelTexts(section, mergedLabelContentSettings(section, settings), 0, true).has_value();
}

namespace {

// A waterfall's rows are labelled only by the label texts its settings give: labels switched on
// with every kind of text hidden give its rows none (a comparison's rows keep their fonts' names).
bool showsLabelText(const ProofSection& section, const ProofSettings& settings, const SectionLabelTexts& labelTexts) {
    const auto texts = labelTexts(section, mergedLabelContentSettings(section, settings), 0, true);
    // Stricter than hasLabelContent: texts that exist but are empty count as none here.
    return texts && !texts->isEmpty();
}

}  // namespace

std::optional<LayoutRequest> layoutConfiguration(const LayoutConfigurationInputs& inputs,
                                                 const SectionLabelTexts& labelTexts) {
    const ProofSection& section = inputs.section;
    const ProofSettings& settings = inputs.settings;
    std::optional<LayoutRequest> request;
    switch (section.layout()) {
        case LayoutType::simple:
            request = simpleLayoutConfiguration(section, inputs.currentFont, settings, inputs.multiLineHeader);
            break;
        case LayoutType::waterfall:
            request = waterfallLayoutConfiguration(section, inputs.currentFont, settings, inputs.multiLineHeader,
                                                   showsLabelText(section, settings, labelTexts));
            break;
        case LayoutType::columns:
            request = columnsLayoutConfiguration(section, inputs.currentFont, settings, inputs.multiLineHeader);
            break;
        case LayoutType::styleComparison:
            // This builder takes all fonts in use, where the others take only the current font.
            request = styleComparisonLayoutConfiguration(section, inputs.fontsInUse, settings, inputs.multiLineHeader,
                                                         hasLabelContent(section, settings, labelTexts));
            break;
        // A layout without a builder gives no request, and so does a builder that returns none;
        // nothing is applied in either case.
        default: return std::nullopt;
    }
    if (!request) return std::nullopt;
    // A reference into the request, not a copy: the changes below reach the caller through the
    // returned request.
    TextLayoutConfig& config = request->first;

    const bool styleComparison = section.layout() == LayoutType::styleComparison;
    // A style comparison asks with the number of its font names and false as the last argument;
    // the other layouts ask with 0 and true.
    const auto texts = labelTexts(section, mergedLabelContentSettings(section, settings),
                                  styleComparison ? static_cast<int64_t>(inputs.fontInfoLabels.size()) : 0,
                                  !styleComparison);
    // Without labels the configuration stays as the builder left it, and the steps below still
    // run.
    if (auto labels = layoutLabels(section, inputs.currentFont, settings, inputs.fontInfoLabels, texts)) {
        applyLabels(config, std::move(*labels), section, settings, inputs.multiLineHeader);
    }
    // The builder's own limit goes in as an argument before it is overwritten, so this must run
    // after the builder.
    config.pageLimit = combinedPageLimit(config.pageLimit, inputs.pageLimit, section);
    config.contentTopY = contentTopY(section);
    // A setting that was never stored counts as off.
    config.showDebugBoxes = user_defaults::optionalBool(showLayoutDebugBoxesKey).value_or(false);
    return request;
}

const SectionLabelTexts& sectionLabelTexts() {
    // Made once, on the first call, so the returned reference stays valid for later callers.
    static const SectionLabelTexts texts = section_label_contents::labelContents;
    return texts;
}

bool hasLabelContent(const ProofSection& section, const ProofSettings& settings) {
    return hasLabelContent(section, settings, sectionLabelTexts());
}

std::optional<LayoutRequest> layoutConfiguration(const ProofSection& section, const ProofFont& currentFont,
                                                 const std::vector<ProofFont>& fontsInUse, const ProofSettings& settings,
                                                 bool multiLineHeader, int64_t pageLimit,
                                                 const std::vector<std::string>& fontInfoLabels) {
    // The braces gather the arguments into one inputs value, which selects the two-argument
    // overload above. Their order must follow that of LayoutConfigurationInputs.
    return layoutConfiguration({section, currentFont, fontsInUse, settings, multiLineHeader, pageLimit, fontInfoLabels},
                               sectionLabelTexts());
}

}  // namespace kn::image_layout_rendering

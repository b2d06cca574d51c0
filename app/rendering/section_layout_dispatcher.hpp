#pragma once
// The one entry through which the live preview and the application's own PDF export turn a text
// section into the layout engine's request: the builder of the section's layout, then its labels
// with the top margin they call for, the page limit, contentTopY and the debug-box switch. Image
// and glyph grid sections get no request.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/rendering/layout_configuration.hpp"
#include "app/rendering/section_labels.hpp"

namespace kn::image_layout_rendering {

// The user default that draws the layout's boxes (absent counts as false).
inline constexpr const char* showLayoutDebugBoxesKey = "showLayoutDebugBoxes";

// The label texts of a section under merged label content settings: for a style comparison with the
// number of font information labels and without the design's slot count, else with none and with it.
using SectionLabelTexts = std::function<std::optional<LabelContent>(
    const ProofSection& section, const LabelContentSettings& settings, int64_t fontCount, bool usesDesignSlotCount)>;

struct LayoutConfigurationInputs {
    const ProofSection& section;
    const ProofFont& currentFont;
    const std::vector<ProofFont>& fontsInUse;
    const ProofSettings& settings;
    bool multiLineHeader = false;
    int64_t pageLimit = 0;  // the caller's cap: 3 for the preview, 0 (none) for the export
    const std::vector<std::string>& fontInfoLabels;
};

// Whether the section shows label texts at all (it chooses the row gaps).
bool hasLabelContent(const ProofSection& section, const ProofSettings& settings, const SectionLabelTexts& labelTexts);

std::optional<LayoutRequest> layoutConfiguration(const LayoutConfigurationInputs& inputs,
                                                 const SectionLabelTexts& labelTexts);

// The sections' own label texts (section_label_contents::labelContents).
const SectionLabelTexts& sectionLabelTexts();
bool hasLabelContent(const ProofSection& section, const ProofSettings& settings);
// The dispatcher with the sections' own label texts: the section, the current font, the fonts in
// use, the settings, whether the header takes two lines, the caller's page limit and the section's
// font information labels.
std::optional<LayoutRequest> layoutConfiguration(const ProofSection& section, const ProofFont& currentFont,
                                                 const std::vector<ProofFont>& fontsInUse, const ProofSettings& settings,
                                                 bool multiLineHeader, int64_t pageLimit,
                                                 const std::vector<std::string>& fontInfoLabels);

}  // namespace kn::image_layout_rendering

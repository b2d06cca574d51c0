#pragma once
// The labels of a section laid out by the layout engine: overview labels above the content and
// inline labels beside each text box (font size, tracking, font name and the user's prefixes and
// suffixes), the label font and the spacings the paginator places them with.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/headers/label_content_settings.hpp"
#include "app/layout/layout_labels.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"

namespace kn::image_layout_rendering {

// Between the parts of one inline label.
inline constexpr std::string_view labelPartSeparator = "    ";

// The application default, the proof's and the section's own label content settings (the own ones
// only when the section stores headerLabels), most specific first.
LabelContentSettings mergedLabelContentSettings(const ProofSection& section, const ProofSettings& settings);

// The labels made from a section's label texts; none without texts or when nothing would show.
std::optional<LayoutLabels> layoutLabels(const ProofSection& section, const ProofFont& font,
                                         const ProofSettings& settings, const std::vector<std::string>& fontInfoLabels,
                                         const std::optional<LabelContent>& texts);

// The label font: the current font (with currentFont and a font file), else the label settings'
// installed font by its PostScript name, at the label size.
FontStyleDescriptor labelFontDescriptor(const ProofFont& font, const ProofSettings& settings);
LabelMetrics labelMetrics(const ProofSection& section);

// The inline label makers; each adds at most one entry (none when no slot has a label).
using OptionalStrings = std::vector<std::optional<std::string>>;
void addWaterfallInlineLabels(int64_t count, LayoutLabels& into, const std::vector<std::string>& prefixes,
                              const std::vector<std::string>& fontSizes, const OptionalStrings& trackingValues,
                              const std::vector<std::string>& suffixes);
void addColumnInlineLabels(int64_t count, LayoutLabels& into, const std::vector<std::string>& fontSizes,
                           const std::vector<std::string>& prefixes, const OptionalStrings& trackingValues,
                           const std::vector<std::string>& suffixes);
void addStyleInlineLabels(LayoutArrangement arrangement, int64_t count, LayoutLabels& into,
                          const std::vector<std::string>& fontSizes, const std::vector<std::string>& prefixes,
                          const std::vector<std::string>& fontInfoLabels, const OptionalStrings& trackingValues,
                          const std::vector<std::string>& suffixes);

}  // namespace kn::image_layout_rendering

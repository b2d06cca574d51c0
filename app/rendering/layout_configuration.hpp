#pragma once
// The per-layout builders of a section's layout request: simple (one text box per page), waterfall
// (one row per font size), columns (one column per slot) and style comparison (one text box per
// font in use). Each returns the layout engine's configuration and content, or none when the
// section gives nothing to lay out; the dispatcher then adds labels, the page limit, contentTopY and
// the debug switch. Pure functions of values. Lists shorter than the slots never index past their
// end: a missing tracking value is the list's last one (0 for an empty list), a missing font size
// the last size (48 pt for an empty list).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/fonts/proof_font.hpp"
#include "app/headers/header_labels_options.hpp"
#include "app/layout/layout_content.hpp"
#include "app/layout/text_layout_config.hpp"
#include "app/proof/proof_section.hpp"
#include "app/proof/proof_settings.hpp"

namespace kn::image_layout_rendering {

using LayoutRequest = std::pair<TextLayoutConfig, LayoutContent>;

// The font size of sections without sizes.
inline constexpr double fallbackFontSize = 48;

std::optional<LayoutRequest> simpleLayoutConfiguration(const ProofSection& section, const ProofFont& font,
                                                       const ProofSettings& settings, bool multiLineHeader);
// hasLabelContent: whether the section shows label texts (it chooses the row gaps).
std::optional<LayoutRequest> waterfallLayoutConfiguration(const ProofSection& section, const ProofFont& font,
                                                          const ProofSettings& settings, bool multiLineHeader,
                                                          bool hasLabelContent);
std::optional<LayoutRequest> columnsLayoutConfiguration(const ProofSection& section, const ProofFont& font,
                                                        const ProofSettings& settings, bool multiLineHeader);
std::optional<LayoutRequest> styleComparisonLayoutConfiguration(const ProofSection& section,
                                                                const std::vector<ProofFont>& fonts,
                                                                const ProofSettings& settings, bool multiLineHeader,
                                                                bool hasLabelContent);

// --- Completing a builder's configuration.
// Stores the labels and computes the top margin anew (overview labels, inline labels, the header
// and yPosition decide it) with the standard side and bottom margins.
void applyLabels(TextLayoutConfig& config, LayoutLabels labels, const ProofSection& section,
                 const ProofSettings& settings, bool multiLineHeader);
// The smallest of the caller's page limit and the section's pageLimit among those of at least 1;
// else the configuration's own.
int64_t combinedPageLimit(int64_t configLimit, int64_t callerLimit, const ProofSection& section);

}  // namespace kn::image_layout_rendering

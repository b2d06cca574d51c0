#pragma once
// The printed forms of the section layout builder's results, shared by its knprobe commands.
#include <optional>
#include <vector>

#include "app/rendering/layout_configuration.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

// Points rounded to ten decimals, so that sums of decimal factors read as written.
double printedPoints(double value);
Json printedPointList(const std::vector<double>& values);

// {"layout", "config": null} without a request; else the request's projection.
Json layoutConfigJson(LayoutType layout, const std::optional<image_layout_rendering::LayoutRequest>& request);
// {"sequence": null or {"path", "isPDF", "pageNumbers", "pixelSize"}, "margin", "opacity",
// "opacityPercentage", "headerSpace", "contentTopY"}.
Json pageSequenceJson(const ProofSection& section, const ProofSettings& settings, bool multiLineHeader);

}  // namespace kn::probe

#pragma once
// The clustered glyph grid: each glyph character once per font style, the styles of one
// character grouped into a cluster (a small grid of its own) that takes one place in a line. The
// cluster pass lays a group's glyphs out in rows and columns, measures the cluster and splits one
// that does not fit the layout area; the page builder then breaks the clusters into lines and
// pages like glyph cells.
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_containers.hpp"
#include "app/glyphgrid/grid_content.hpp"
#include "app/glyphgrid/grid_page_layout.hpp"

namespace kn {
class FontLexicon;
}

namespace kn::GridLayout {

struct ClusterConfiguration {
    Size clusterGutters;  // between the columns (width) and rows (height) of a cluster
    Size gridGutters;     // carried for the caller
    WritingDirection writingDirection = WritingDirection::horizontalLTR;
    GridElementAlignment glyphAlignment;
    GridClusterArrangement clusterArrangement = GridClusterArrangement::columns(1);
    Size layoutArea;
    // Room left where the first cluster part goes (a width for rows, a height for columns); none:
    // the full layout area.
    std::optional<double> remainingLineSpace;
};

// The clusters of the groups, in order; an empty group gives none. A quantity below 1 counts as
// 1. Cancelled between groups (or lines of a group), the clusters made so far.
std::vector<Cluster<Glyph>> createGlyphClusters(const std::vector<GlyphGroup>& groups,
                                                const ClusterConfiguration& configuration,
                                                const CancellationCheck& cancelled = [] { return false; });

struct ClusteredGlyphGridPageData {
    std::vector<Page<Line<Cluster<Glyph>>>> pages;
    int64_t clusterCount = 0;  // groups that are not hidden, before the page limit
    Configuration config;      // adjusted to the first font lexicon
};

// The clustered pages of the content (none: all glyphs of the first font) in the font styles of
// the lexicons, in their order. None exactly when the task was cancelled; no lexicon gives no pages.
std::optional<ClusteredGlyphGridPageData> createClusteredGlyphGridPages(
    const std::optional<std::vector<ContentItem>>& content, const Configuration& gridConfiguration,
    const std::vector<const FontLexicon*>& charsets, std::stop_token stopToken = {});
std::optional<ClusteredGlyphGridPageData> createClusteredGlyphGridPages(
    const std::optional<std::vector<ContentItem>>& content, const Configuration& gridConfiguration,
    const std::vector<const FontLexicon*>& charsets, const CancellationCheck& cancelled);

}  // namespace kn::GridLayout

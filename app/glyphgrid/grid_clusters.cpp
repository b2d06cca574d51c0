/*
 * Builds a grid that compares several fonts: the glyphs of one character, one per font that has
 * it, form a group, and each group becomes one or more clusters that are then laid out in pages. A
 * quantity of at most 1 takes a direct path that cuts the group into single lines. Larger
 * quantities go through an index table that is cut where it outgrows the layout area, with
 * coordinates kept per glyph of the group until the clusters are built. Cancellation can leave
 * partial cluster lists behind, which the page function discards.
 */
#include "app/glyphgrid/grid_clusters.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>

#include "app/foundation/numeric_extensions.hpp"
#include "app/glyphgrid/glyph_grid_pages.hpp"
#include "app/foundation/console.hpp"
#include "app/typography/font_lexicon.hpp"

namespace kn::GridLayout {

namespace {

using Piece = ClusterOfIndexes;
using Indexes = std::vector<std::vector<int64_t>>;

// The parts of a piece cut before the given rows (or columns).
std::vector<Piece> split(const Piece& piece, std::vector<size_t> positions, bool atRows) {
    // The cut runs along one table and has to be repeated in the other, since rows and columns
    // hold the same glyph indexes. With rows {0,2,4} and {1,3}, a cut before column 2 gives a
    // second part with the column {4} and the row {4}; the row {1,3} ends before the cut and adds
    // nothing to that part.
    const Indexes& along = atRows ? piece.rows : piece.columns;
    const Indexes& across = atRows ? piece.columns : piece.rows;
    std::vector<size_t> bounds{0};
    std::sort(positions.begin(), positions.end());
    for (size_t p : positions) {
        // Positions at 0, past the end or given twice would make empty parts, so they are dropped.
        // Callers can therefore pass a position that cuts nothing and get the whole piece back.
        // The positions must be sorted first, as a duplicate is found by comparing with the last
        // bound alone.
        if (p > 0 && p < along.size() && p != bounds.back()) bounds.push_back(p);
    }
    bounds.push_back(along.size());
    if (bounds.size() == 2) return {piece};
    std::vector<Piece> parts;
    for (size_t b = 0; b + 1 < bounds.size(); ++b) {
        const size_t b0 = bounds[b], b1 = bounds[b + 1];
        Indexes own(along.begin() + static_cast<ptrdiff_t>(b0), along.begin() + static_cast<ptrdiff_t>(b1));
        Indexes other;
        for (const auto& line : across) {
            if (line.size() <= b0) continue;
            other.emplace_back(line.begin() + static_cast<ptrdiff_t>(b0),
                               line.begin() + static_cast<ptrdiff_t>(std::min(line.size(), b1)));
        }
        parts.push_back(atRows ? Piece(std::move(own), std::move(other)) : Piece(std::move(other), std::move(own)));
    }
    return parts;
}

// The working state of one group: its glyphs and the coordinates the pass gives them.
class ClusterPass {
public:
    // The group and the configuration are held by reference and must outlive the pass. The
    // coordinates are indexed by the glyph's place in the group, not in a piece, so the parts of a
    // split piece share these arrays without renumbering. NaN marks a glyph that has not been
    // placed yet.
    ClusterPass(const GlyphGroup& group, const ClusterConfiguration& configuration)
        : group_(group),
          config_(configuration),
          x_(group.glyphs.size(), std::numeric_limits<double>::quiet_NaN()),
          y_(group.glyphs.size(), std::numeric_limits<double>::quiet_NaN()),
          rightToLeft_(configuration.writingDirection == WritingDirection::horizontalRTL ||
                       configuration.writingDirection == WritingDirection::verticalRTL) {}

    // A piece with its measurements. The width and anchor come from the horizontal placement, the
    // height and topLine from measureRows, so both must have run before a cluster is built from
    // it.
    struct Finished {
        Piece piece;
        double width = 0;
        double height = 0;
        double topLine = 0;
        double anchor = 0;
    };

    // When fits is false, only failingColumn means something: it is the index of the column to cut
    // before, and the width and anchor are 0.
    struct Horizontal {
        bool fits = true;
        size_t failingColumn = 0;
        double width = 0;
        double anchor = 0;
    };

    const AlignableBox& box(int64_t index) const { return group_.glyphs[static_cast<size_t>(index)].reservedSpace; }

    // Rows on one alignment line each, one below the other; with splitting, a row that does not fit
    // the space left starts a new part.
    std::vector<Piece> placeVertically(const Piece& piece, bool splitting, double firstSpace) {
        // With splitting, the first part has firstSpace and later parts the full layout height.
        // For rows 40 high, a gap of 10 and 100 for both spaces, rows 0 and 1 start at 0 and 50.
        // Row 2 would end at 140, so it opens a new part and starts at 0 again.
        const double gap = config_.clusterGutters.height;
        double sum = 0;
        double space = firstSpace;
        std::vector<size_t> breaks;
        for (size_t r = 0; r < piece.rows.size(); ++r) {
            const auto& row = piece.rows[r];
            // The rows and gaps so far already exceed the space, so this row cannot start in the
            // current part.
            if (splitting && sum > space) {
                breaks.push_back(r);
                space = config_.layoutArea.height;
                sum = 0;
            }
            double line = 0;
            for (int64_t g : row) line = std::max(line, box(g).verticalAlignmentOffset);
            double top = std::numeric_limits<double>::infinity();
            double bottom = -std::numeric_limits<double>::infinity();
            for (int64_t g : row) {
                // The glyph with the largest offset starts at the top of the row and the others
                // are pushed down until their alignment lines meet.
                y(g) = line - box(g).verticalAlignmentOffset + sum;
                top = std::min(top, y(g));
                bottom = std::max(bottom, y(g) + box(g).height);
            }
            // An empty row would otherwise leave infinities in the running sum.
            if (row.empty()) top = bottom = 0;
            // A row that opens a part stays there even when it is taller than the space, which is
            // what sum != 0 ensures; moving it on would not give it a better place. The gap after
            // a row does not count here, since bottom is the edge of the glyphs themselves.
            if (splitting && bottom > space && sum != 0) {
                breaks.push_back(r);
                // The row was placed below the earlier rows of the old part, so that distance is
                // taken off again to make its coordinates relative to the new part.
                for (int64_t g : row) y(g) -= sum;
                space = config_.layoutArea.height;
                sum = 0;
            }
            sum += (bottom - top) + gap;
        }
        return split(piece, breaks, true);
    }

    // Columns side by side, each on its own alignment line; with a limit, reports the first
    // column that does not fit.
    Horizontal placeHorizontally(const Piece& piece, std::optional<double> limit) {
        // On failure the columns up to the failing one keep coordinates from an unfinished run,
        // which in right-to-left order have not been shifted to start at 0. The caller has to
        // place the resulting parts again before using x.
        Horizontal result;
        if (piece.columns.empty()) {
            console::printLine("⚠️ Error: A cluster has an empty columns array and will be skipped.\n\t" +
                               piece.debugDescription());
            return {false, 0, 0, 0};
        }
        const double gap = config_.clusterGutters.width;
        // Distance from the starting edge at 0 to the far side of the glyph: its right edge when
        // columns run to the right, its left edge, at a negative x, when they run to the left.
        const auto extent = [&](int64_t g) { return rightToLeft_ ? std::fabs(x(g)) : std::fabs(x(g) + box(g).width); };
        for (size_t c = 0; c < piece.columns.size(); ++c) {
            const auto& column = piece.columns[c];
            if (c == 0) {
                double line = 0;
                for (int64_t g : column) line = std::max(line, box(g).horizontalAlignmentOffset);
                for (int64_t g : column) x(g) = line - box(g).horizontalAlignmentOffset;
                // Right-to-left columns grow into negative x, so the first one is moved until its
                // right edge lies at 0.
                if (rightToLeft_) {
                    double end = -std::numeric_limits<double>::infinity();
                    for (int64_t g : column) end = std::max(end, x(g) + box(g).width);
                    for (int64_t g : column) x(g) -= end;
                }
            } else {
                const auto& previous = piece.columns[c - 1];
                for (size_t i = 0; i < column.size(); ++i) {
                    const int64_t g = column[i];
                    // The neighbour is the glyph of the same row in the previous column; if that
                    // column is shorter, its last glyph stands in.
                    const int64_t neighbour = previous[std::min(i, previous.size() - 1)];
                    x(g) = rightToLeft_ ? x(neighbour) - box(g).width - gap : x(neighbour) + box(neighbour).width + gap;
                }
                // The glyphs are first set one gap from their neighbours and then moved outwards
                // to a common line, so that aligning them never eats into the gap. With neighbours
                // ending at 30 and 50, a gap of 10 and offsets of 10 and 5, they start at 40 and
                // 60, the line is max(50, 65) = 65, and they end up at 55 and 60. Right to left,
                // the outermost line is the smallest.
                double line = rightToLeft_ ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
                for (int64_t g : column) {
                    const double anchor = x(g) + box(g).horizontalAlignmentOffset;
                    line = rightToLeft_ ? std::min(line, anchor) : std::max(line, anchor);
                }
                for (int64_t g : column) x(g) = line - box(g).horizontalAlignmentOffset;
            }
            if (limit) {
                for (int64_t g : column) {
                    if (*limit < extent(g)) return {false, c, 0, 0};
                }
            }
        }
        for (int64_t g : piece.columns.back()) result.width = std::max(result.width, extent(g));
        // Moves the range from -width to 0 over to 0 to width, so both directions give coordinates
        // measured from the left edge of the cluster.
        if (rightToLeft_) {
            for (const auto& column : piece.columns) {
                for (int64_t g : column) x(g) += result.width;
            }
        }
        result.anchor = anchorFraction(grid_element_alignment_position::absolute(config_.glyphAlignment.position)) *
                        result.width;
        return result;
    }

    // Needs the y values of placeVertically. The glyphs of the first row share one alignment line,
    // so the maximum over them is simply that line.
    void measureRows(Finished& finished) const {
        const auto& rows = finished.piece.rows;
        if (rows.empty()) return;
        for (int64_t g : rows.back()) finished.height = std::max(finished.height, y(g) + box(g).height);
        for (int64_t g : rows.front()) finished.topLine = std::max(finished.topLine, y(g) + box(g).verticalAlignmentOffset);
    }

    // Copies the glyphs out of the group row by row, whichever way the table was filled, and gives
    // each its final position. It reads the shared coordinates, so it has to come after both
    // placements of the piece.
    Cluster<Glyph> cluster(const Finished& finished) const {
        std::vector<Glyph> elements;
        for (const auto& row : finished.piece.rows) {
            for (int64_t g : row) {
                Glyph glyph = group_.glyphs[static_cast<size_t>(g)];
                glyph.position = Point{x(g), y(g)};
                elements.push_back(std::move(glyph));
            }
        }
        const auto count = static_cast<int64_t>(elements.size());
        return Cluster<Glyph>(group_.id, std::nullopt, std::move(elements), count,
                              grid_flow_direction::fromWritingDirection(config_.writingDirection), config_.clusterGutters,
                              {finished.width, finished.height, finished.topLine, finished.anchor}, finished.piece);
    }

private:
    double& x(int64_t g) { return x_[static_cast<size_t>(g)]; }
    double& y(int64_t g) { return y_[static_cast<size_t>(g)]; }
    double x(int64_t g) const { return x_[static_cast<size_t>(g)]; }
    double y(int64_t g) const { return y_[static_cast<size_t>(g)]; }

    const GlyphGroup& group_;
    const ClusterConfiguration& config_;
    std::vector<double> x_;
    std::vector<double> y_;
    bool rightToLeft_;
};

std::string spaceText(double space) { return "initialLayoutSpace " + floating_point::shortestText(space); }

// Quantity 1: every cluster is one line of the group's glyphs.
bool appendLineClusters(const GlyphGroup& group, const ClusterConfiguration& config, const CancellationCheck& cancelled,
                        std::vector<Cluster<Glyph>>& clusters) {
    // One row runs along the layout width in the writing direction, while one column always runs
    // from top to bottom along the layout height. The remaining line space of the configuration
    // plays no part on this path.
    const bool rows = config.clusterArrangement.isRows();
    const bool rightToLeft = config.writingDirection == WritingDirection::horizontalRTL ||
                             config.writingDirection == WritingDirection::verticalRTL;
    const GridFlowDirection flow = !rows ? GridFlowDirection::verticalTTB
                                         : (rightToLeft ? GridFlowDirection::horizontalRTL : GridFlowDirection::horizontalLTR);
    const double length = rows ? config.layoutArea.width : config.layoutArea.height;
    const double gutter = gutterAlong(config.clusterGutters, flow);
    const auto extent = [flow](const Glyph& glyph) { return extentAlong(glyph.reservedSpace, flow); };
    const KNHorizontalAlignment align = grid_element_alignment_position::absolute(config.glyphAlignment.position);
    for (size_t first = 0; first < group.glyphs.size();) {
        if (cancelled()) return false;
        // The loop depends on a count of at least 1: it moves first forward, and the code below
        // reads the front glyph.
        const size_t count = greedyCount(group.glyphs, first, length, gutter, extent);
        std::vector<Glyph> glyphs(group.glyphs.begin() + static_cast<ptrdiff_t>(first),
                                  group.glyphs.begin() + static_cast<ptrdiff_t>(first + count));
        first += count;
        const auto n = static_cast<int64_t>(count);
        const double main = extentSum(glyphs, n, flow, gutter);
        const CrossExtents cross = crossExtents(glyphs, flow);
        // The box takes width, height, vertical offset and horizontal offset. For a row the summed
        // length is the width and the cross offset the vertical one; for a column they swap roles,
        // and the vertical offset is that of the first glyph.
        const AlignableBox box = rows ? AlignableBox{main, cross.extent, cross.offset, anchorFraction(align) * main}
                                      : AlignableBox{cross.extent, main, glyphs.front().reservedSpace.verticalAlignmentOffset,
                                                     cross.offset};
        // Taken from the glyphs before they are moved into the cluster below. The id carries the
        // character with an empty style list, unlike the clusters of appendClusters, which keep
        // the id of their group.
        MultiStyleGlyphID id{glyphs.front().id.glyphCharacter, {}};
        Cluster<Glyph> cluster(std::move(id), std::nullopt, std::move(glyphs), n, flow,
                               config.clusterGutters, box, ClusterOfIndexes(n, 1, config.clusterArrangement.kind()));
        cluster.placeElements(std::nullopt, length, KNHorizontalAlignment::center, 50);
        clusters.push_back(std::move(cluster));
    }
    return true;
}

// Handles quantities above 1. The direction in which the cluster grows is settled first, because
// it decides where the table is cut; the other direction is placed per part afterwards, since its
// alignment lines depend on which glyphs share the part.
void appendClusters(const GlyphGroup& group, const ClusterConfiguration& config, std::vector<Cluster<Glyph>>& clusters) {
    const int64_t quantity = config.clusterArrangement.quantity();
    const auto count = static_cast<int64_t>(group.glyphs.size());
    ClusterPass pass(group, config);
    std::vector<ClusterPass::Finished> finished;
    const Piece table(count, quantity, config.clusterArrangement.kind());

    if (config.clusterArrangement.isColumns()) {
        const double start = config.remainingLineSpace.value_or(config.layoutArea.height);
        console::printLine(spaceText(start));
        bool tooWide = false;
        // This one call sets the y values of all the parts, each starting from its own top. The
        // loop then only has to measure them and place their columns.
        for (const Piece& piece : pass.placeVertically(table, true, start)) {
            ClusterPass::Finished done{piece};
            pass.measureRows(done);
            const auto horizontal = pass.placeHorizontally(piece, std::nullopt);
            if (!horizontal.fits) continue;
            done.width = horizontal.width;
            done.anchor = horizontal.anchor;
            // The number of columns is fixed, so a part that is too wide is reported but neither
            // cut nor dropped.
            tooWide = tooWide || done.width > config.layoutArea.width;
            finished.push_back(std::move(done));
        }
        if (tooWide) {
            console::printLine("ℹ️ With " + config.clusterArrangement.debugDescription() +
                               ", some clusters are wider than the page layout.");
        }
    } else {
        std::deque<Piece> pending{table};
        // Only the first part is limited to the space left on the line; once a remainder is put
        // back, the limit becomes the full layout width.
        double limit = config.remainingLineSpace.value_or(config.layoutArea.width);
        // The queue holds one piece at a time, the part not yet placed. For columns 40 wide, a gap
        // of 10 and a limit of 100, columns 0 and 1 end at 40 and 90 and column 2 would end at
        // 140, so the piece is cut before column 2. Each cut takes at least one column away, so
        // the loop ends.
        while (!pending.empty()) {
            auto horizontal = pass.placeHorizontally(pending.front(), limit);
            if (horizontal.fits) {
                finished.push_back({pending.front(), horizontal.width, 0, 0, horizontal.anchor});
                pending.pop_front();
                continue;
            }
            // A first column wider than the room is split off on its own and laid out without a
            // limit, as a glyph wider than a line still takes a line; it is never lost.
            const bool firstColumn = horizontal.failingColumn == 0 && !pending.front().columns.empty();
            auto parts = split(pending.front(), {firstColumn ? size_t{1} : horizontal.failingColumn}, false);
            // The first part is placed again because the failed attempt stopped early and left its
            // x values unfinished.
            horizontal = pass.placeHorizontally(parts.front(), firstColumn ? std::nullopt : std::optional<double>(limit));
            if (!horizontal.fits) {
                pending.pop_front();
                console::printLine("⚠️ Error: The first part of a split cluster should not be able to be split again.");
                continue;
            }
            finished.push_back({parts.front(), horizontal.width, 0, 0, horizontal.anchor});
            // A piece of a single column that is too wide: the cut before column 1 falls at its
            // end, so split returned the whole piece and there is no remainder to go on with.
            if (parts.size() == 1 && firstColumn) {
                pending.pop_front();
            } else if (parts.size() != 2) {
                pending.pop_front();
                console::printLine("⚠️ Error: Missing a remainder cluster.");
            } else {
                pending.front() = parts.back();
                limit = config.layoutArea.width;
            }
        }
        console::printLine(spaceText(config.remainingLineSpace.value_or(config.layoutArea.height)));
        bool tooTall = false;
        for (auto& done : finished) {
            // The returned parts are not needed, as nothing is cut without splitting; the call is
            // made for the y values. A part that is too tall is just reported, because the number
            // of rows is fixed.
            pass.placeVertically(done.piece, false, config.layoutArea.height);
            pass.measureRows(done);
            tooTall = tooTall || done.height > config.layoutArea.height;
        }
        if (tooTall) {
            console::printLine("ℹ️ With " + config.clusterArrangement.debugDescription() +
                               ", some clusters are taller than the page layout.");
        }
    }
    // The clusters can be built this late because the parts hold different glyphs of the group, so
    // placing one part does not overwrite the coordinates of another.
    for (const auto& done : finished) clusters.push_back(pass.cluster(done));
}

}  // namespace

// On cancellation the clusters made so far are returned with no sign that some are absent, so a
// caller has to ask the check itself before using the result.
std::vector<Cluster<Glyph>> createGlyphClusters(const std::vector<GlyphGroup>& groups,
                                                const ClusterConfiguration& configuration,
                                                const CancellationCheck& cancelled) {
    std::vector<Cluster<Glyph>> clusters;
    for (const auto& group : groups) {
        if (cancelled()) return clusters;
        // A group is empty when none of the fonts has the character. It yields no cluster, and the
        // later code can rely on at least one glyph.
        if (group.glyphs.empty()) continue;
        // A stored quantity of 0 or less is treated as 1 here.
        if (configuration.clusterArrangement.quantity() <= 1) {
            if (!appendLineClusters(group, configuration, cancelled, clusters)) return clusters;
        } else {
            appendClusters(group, configuration, clusters);
        }
    }
    return clusters;
}

std::optional<ClusteredGlyphGridPageData> createClusteredGlyphGridPages(
    const std::optional<std::vector<ContentItem>>& content, const Configuration& gridConfiguration,
    const std::vector<const FontLexicon*>& charsets, std::stop_token stopToken) {
    return createClusteredGlyphGridPages(content, gridConfiguration, charsets,
                                         [&stopToken] { return stopToken.stop_requested(); });
}

std::optional<ClusteredGlyphGridPageData> createClusteredGlyphGridPages(
    const std::optional<std::vector<ContentItem>>& content, const Configuration& gridConfiguration,
    const std::vector<const FontLexicon*>& charsets, const CancellationCheck& cancelled) {
    console::printLine("createClusteredGlyphGridPages (" + std::to_string(charsets.size()) + " font" +
                       (charsets.size() == 1 ? "" : "s") + ")");
    // Without fonts there is no lexicon to adjust the configuration to, so it is returned as
    // given.
    if (charsets.empty()) return ClusteredGlyphGridPageData{{}, 0, gridConfiguration};
    Configuration config = gridConfiguration;
    // The first font stands for the whole comparison: it sets the space reserved for slant,
    // supplies the characters when there is no content, and provides the placeholder glyph. The
    // order of the fonts therefore matters.
    const FontLexicon& first = *charsets.front();
    config.reserveSpaceForSlantAtLayoutEdges(first);

    std::vector<std::vector<GlyphGroup>> lists;
    for (const auto& characters : contentLines(content, first)) {
        auto& groups = lists.emplace_back();
        for (const auto& character : characters) {
            if (cancelled()) return std::nullopt;
            GlyphGroup group{{character, {}}, {}};
            for (const FontLexicon* lexicon : charsets) {
                // A font without a glyph for the character is left out, so the group closes up:
                // its second glyph may belong to the third font. Style ids and glyphs are added in
                // pairs and stay in step.
                if (auto glyph = Glyph::make(character, *lexicon, config)) {
                    group.id.fontStyleIDs.push_back(glyph->id.fontStyleID);
                    group.glyphs.push_back(std::move(*glyph));
                }
            }
            groups.push_back(std::move(group));
        }
    }
    if (cancelled()) return std::nullopt;

    // Wrapped in a group of one glyph, so that a blank content line passes through clustering like
    // any other.
    std::optional<GlyphGroup> placeholder;
    if (auto glyph = Glyph::placeholder(first, config)) {
        placeholder = GlyphGroup{{GlyphCharacter::unencodedGlyph("."), {first.id()}}, {std::move(*glyph)}};
    }
    fillEmptyLines(lists, placeholder);
    int64_t clusterCount = 0;
    for (const auto& groups : lists) {
        // Counts groups rather than the clusters made from them, so a character whose group is cut
        // into three parts still counts once.
        for (const auto& group : groups) clusterCount += group.isHidden() ? 0 : 1;
    }

    // The empty last value means that no group continues a partly filled line: the first part of
    // each has the full layout area, like the later ones.
    const ClusterConfiguration clusterConfiguration{config.innerGutters, config.mainGutters, config.writingDirection,
                                                    config.elementAlignment, config.clusterArrangement, config.layoutArea,
                                                    std::nullopt};
    std::vector<std::vector<Cluster<Glyph>>> clusterLists;
    for (const auto& groups : lists) clusterLists.push_back(createGlyphClusters(groups, clusterConfiguration, cancelled));
    // Has to stand between clustering and layout, since a cancelled clustering returns incomplete
    // lists that would otherwise be laid out as if they were the whole grid.
    if (cancelled()) return std::nullopt;

    auto pages = layOutPages(std::move(clusterLists), config, false, cancelled);
    if (!pages) return std::nullopt;
    return ClusteredGlyphGridPageData{std::move(*pages), clusterCount, std::move(config)};
}

}  // namespace kn::GridLayout

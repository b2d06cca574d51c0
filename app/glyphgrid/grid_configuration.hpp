#pragma once
// GridLayout::Configuration: everything the glyph grid needs to lay out and draw a section. Besides
// its fields it derives the band that the header and the overview labels take above the grid, the
// area the grid may fill, the font of the glyph-name labels and, once per layout, the extra margins
// that slanted glyphs need at the layout's edges. A value: copies share the immutable fonts.
#include <cstdint>
#include <optional>
#include <vector>

#include "app/foundation/alignment.hpp"
#include "app/glyphgrid/glyph_labels.hpp"
#include "app/glyphgrid/glyph_overlays.hpp"
#include "app/glyphgrid/grid_cluster_arrangement.hpp"
#include "app/glyphgrid/grid_debug_options.hpp"
#include "app/glyphgrid/grid_element_alignment.hpp"
#include "app/glyphgrid/grid_option_types.hpp"
#include "app/typography/side_bearings.hpp"
#include "app/typography/slant_offsets.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "app/units/multi_unit_measurement.hpp"
#include "app/units/unit_settings.hpp"
#include "platform/native/core/geometry.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

class Decoder;
class Encoder;
class FontLexicon;

namespace GridLayout {

// The label font of a configuration read from its stored form: the system's monospaced font at
// 10 pt. On Linux that is DejaVu Sans Mono, whose book weight stands in for a medium weight.
// Throws kn::Error when no such font is installed.
Font systemMonospacedLabelFont(double size = 10);

// A size as stored: [width, height].
std::vector<double> storedSize(const Size& size);
Size decodeSize(const Decoder& decoder);

struct Configuration {
    static constexpr double spaceBetweenHeaderAndLabels = 7;
    static constexpr double spaceBetweenLabelsAndLayout = 9;
    static constexpr double spaceBetweenHeaderAndLayout = 20;
    // The gap between labels and the grid when there is no header.
    static constexpr double spaceBetweenLabelsAndLayoutWithoutHeader = 6;
    // The opacity of drawn metric lines.
    static constexpr double metricLineOpacity = 0.65;
    static constexpr double defaultFixedRowVerticalAlignmentOffset = 65;
    // The glyph-name label font is never smaller than this.
    static constexpr double smallestGlyphInfoFontSize = 0.1;
    // 0.4 in / 10 mm above the content of a page without header and labels.
    static const MultiUnitMeasurement& spaceAboveIfNoHeaderOrLabels();

    // What the configuration is made from, in the order of the fields.
    struct Arguments {
        Size pageSize;
        SideBearings layoutMarginsWithoutLabels;
        double fontSize = 0;
        GridClusterArrangement clusterArrangement = GridClusterArrangement::columns(1);
        int64_t columnQuantity = 0;
        int64_t rowQuantity = 0;
        std::optional<double> fixedRowVerticalAlignmentOffset;  // none: 65
        ReserveSpaceForNegativeSideBearingsOption reserveSpaceForNegativeSideBearings =
            ReserveSpaceForNegativeSideBearingsOption::all;
        ReserveSpaceForSlantOption reserveSpaceForSlant = ReserveSpaceForSlantOption::onlyAtLayoutEdges;
        GridLineAlignment lineAlignment = GridLineAlignment::justified;
        GridElementAlignment elementAlignment;
        WritingDirection writingDirection = WritingDirection::horizontalLTR;
        Size mainGutters;
        Size innerGutters;
        int64_t pageLimit = 0;
        bool ignoreEmBox = false;
        bool showHeader = false;
        OverviewLabels overviewLabels = OverviewLabels::defaultValue;
        GlyphInfoLabels glyphInfoLabels;
        Font standardLabelFont;
        GlyphOverlays glyphOverlays;
        bool slantSideBearings = true;
        SlantedSideBearingOrigin slantOrigin = SlantedSideBearingOrigin::baseline;
        UnitSettings units;
        DebugOptions debug;
    };

    explicit Configuration(const Arguments& arguments);

    SideBearings layoutMarginsWithoutLabels;  // page margins around the grid, without the label band
    Size layoutArea;                          // page size less the margins and the label band
    double fontSize = 0;
    GridClusterArrangement clusterArrangement = GridClusterArrangement::columns(1);
    int64_t columnQuantity = 0;  // 0 or less: automatic
    int64_t rowQuantity = 0;     // 0 or less: automatic
    double fixedRowVerticalAlignmentOffset = defaultFixedRowVerticalAlignmentOffset;  // percent from the row's top
    ReserveSpaceForNegativeSideBearingsOption reserveSpaceForNegativeSideBearings =
        ReserveSpaceForNegativeSideBearingsOption::all;
    ReserveSpaceForSlantOption reserveSpaceForSlant = ReserveSpaceForSlantOption::onlyAtLayoutEdges;
    GridLineAlignment lineAlignment = GridLineAlignment::justified;
    GridElementAlignment elementAlignment;
    WritingDirection writingDirection = WritingDirection::horizontalLTR;
    Size mainGutters;   // between cells and lines
    Size innerGutters;  // between the glyphs of a cluster
    int64_t pageLimit = 0;  // 0: no limit
    bool ignoreEmBox = false;
    bool showHeader = false;
    OverviewLabels overviewLabels = OverviewLabels::defaultValue;
    GlyphInfoLabels glyphInfoLabels;
    Font standardLabelFont;
    Font glyphInfoFont;
    GlyphOverlays glyphOverlays;
    bool slantSideBearings = true;
    SlantedSideBearingOrigin slantOrigin = SlantedSideBearingOrigin::baseline;
    bool onlyOneElementInCurrentContainer = false;
    // Cells keep the layout of their one-line labels for drawing (not stored): for pages that are
    // drawn soon after they are made and let go of then, as an export's streamed pages are.
    bool keepsLabelLayouts = false;
    std::optional<SlantOffsets> slantOffsetsAffectingMargins;
    UnitSettings units;
    DebugOptions debug;

    bool hasFixedColumns() const { return columnQuantity > 0; }
    bool hasFixedRows() const { return rowQuantity > 0; }
    // The band above the grid for the header and the overview labels.
    double labelBand() const;
    // The margins with the label band added to the top.
    SideBearings layoutMargins() const;
    // The margins, the label band and the layout area together.
    Size pageSize() const;

    // The size of the glyph-name label font for a label font size and a grid font size:
    // min(label size, grid size ÷ 10.2 + 0.2), never below 0.1 pt.
    static double glyphInfoFontSize(double labelFontSize, double gridFontSize);

    // Widens the margins by the slant of the font at the layout's edges (unless the columns are
    // fixed, the font is upright, side bearings are not slanted or room for slant is not made only
    // at the edges), narrowing the layout area by as much.
    void reserveSpaceForSlantAtLayoutEdges(const FontLexicon& fontLexicon);

    // The stored form keeps the page size but not the fonts: a configuration read back has the
    // 10 pt monospaced label font and its layout area follows from it.
    void encode(Encoder& encoder) const;
    static Configuration decode(const Decoder& decoder);

    friend bool operator==(const Configuration&, const Configuration&) = default;
};

}  // namespace GridLayout
}  // namespace kn

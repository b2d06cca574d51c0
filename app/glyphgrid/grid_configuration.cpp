/*
 * Turns page size, margins, fonts and display options into the geometry that a glyph grid is laid
 * out in, and stores and restores those settings. The constructor takes the margins and a band for
 * header and labels off the page to get the layout area; the page size itself is not kept, so
 * pageSize() adds the same parts up again. Slant reservation later moves width from the layout
 * area to the side margins, which leaves that sum unchanged. Decoding gathers the stored values
 * into Arguments and goes through the same constructor, so derived values are computed afresh
 * rather than read.
 */
#include "app/glyphgrid/grid_configuration.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/coding/coding.hpp"
#include "app/foundation/console.hpp"
#include "app/foundation/proof_header.hpp"
#include "app/typography/font_lexicon.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/system_fonts.hpp"

namespace kn::GridLayout {

namespace {

// Tried before the lookup by PostScript name below; both have to lead to the same face, or label
// metrics would depend on which one succeeded.
constexpr const char* monospacedFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* monospacedPostScriptName = "DejaVuSansMono";

// With 10 pt labels the band is 10 + 7 + 9 = 26 under a header and 10 + 6 + 9 = 25 without one. A
// header alone takes 20, and with neither the grid starts right at the top margin.
double labelBandFor(double labelFontSize, const OverviewLabels& overviewLabels, bool showHeader) {
    if (overviewLabels.someAreVisible()) {
        const double gap = showHeader ? Configuration::spaceBetweenHeaderAndLabels
                                      : Configuration::spaceBetweenLabelsAndLayoutWithoutHeader;
        return labelFontSize + gap + Configuration::spaceBetweenLabelsAndLayout;
    }
    return showHeader ? Configuration::spaceBetweenHeaderAndLayout : 0;
}

// Has to remain the exact inverse of pageSize(). Nothing is clamped, so margins larger than the
// page give a negative width or height.
Size layoutAreaFor(Size pageSize, const SideBearings& margins, double band) {
    return {pageSize.width - margins.left - margins.right, pageSize.height - band - margins.top - margins.bottom};
}

}  // namespace

Font systemMonospacedLabelFont(double size) {
    // The lookup runs once per process and its outcome is kept, a failure included: after a miss,
    // each later call throws without searching again. Only the resizing is done per call.
    static const std::optional<Font> font = []() -> std::optional<Font> {
        if (auto file = FontFile::open(monospacedFontPath)) {
            // A file that opens but yields no font falls through to the system lookup instead of
            // failing.
            if (auto found = file->font(0)) return found;
        }
        return SystemFonts::fontWithPostScriptName(monospacedPostScriptName);
    }();
    if (!font) throw Error("GridLayoutError", 0, "The monospaced label font (DejaVu Sans Mono) is not installed.");
    return font->withSize(size);
}

std::vector<double> storedSize(const Size& size) { return {size.width, size.height}; }

Size decodeSize(const Decoder& decoder) {
    const auto elements = decoder.elements();
    // The count is checked first because both elements are then read by index; a longer list is
    // refused too, not cut short.
    if (elements.size() != 2) throw decoder.dataCorruptedError("Expected a size of two numbers, width and height.");
    return {elements[0].decode<double>(), elements[1].decode<double>()};
}

const MultiUnitMeasurement& Configuration::spaceAboveIfNoHeaderOrLabels() {
    // Built on the first call, so it doesn't depend on the initialization order of statics in
    // other source files.
    static const MultiUnitMeasurement value = ProofHeader::defaultSpacing();
    return value;
}

// The derived members are computed from the arguments, not from sibling members, so they don't
// depend on declaration order. They are not refreshed afterwards: changing the label font size or
// the grid font size later leaves glyphInfoFont as it was.
Configuration::Configuration(const Arguments& a)
    : layoutMarginsWithoutLabels(a.layoutMarginsWithoutLabels),
      layoutArea(layoutAreaFor(a.pageSize, a.layoutMarginsWithoutLabels,
                               labelBandFor(a.standardLabelFont.size(), a.overviewLabels, a.showHeader))),
      fontSize(a.fontSize),
      clusterArrangement(a.clusterArrangement),
      columnQuantity(a.columnQuantity),
      rowQuantity(a.rowQuantity),
      fixedRowVerticalAlignmentOffset(a.fixedRowVerticalAlignmentOffset.value_or(defaultFixedRowVerticalAlignmentOffset)),
      reserveSpaceForNegativeSideBearings(a.reserveSpaceForNegativeSideBearings),
      reserveSpaceForSlant(a.reserveSpaceForSlant),
      lineAlignment(a.lineAlignment),
      elementAlignment(a.elementAlignment),
      writingDirection(a.writingDirection),
      mainGutters(a.mainGutters),
      innerGutters(a.innerGutters),
      pageLimit(a.pageLimit),
      ignoreEmBox(a.ignoreEmBox),
      showHeader(a.showHeader),
      overviewLabels(a.overviewLabels),
      glyphInfoLabels(a.glyphInfoLabels),
      standardLabelFont(a.standardLabelFont),
      glyphInfoFont(a.standardLabelFont.withSize(glyphInfoFontSize(a.standardLabelFont.size(), a.fontSize))),
      glyphOverlays(a.glyphOverlays),
      slantSideBearings(a.slantSideBearings),
      slantOrigin(a.slantOrigin),
      units(a.units),
      debug(a.debug) {}

double Configuration::glyphInfoFontSize(double labelFontSize, double gridFontSize) {
    // A font of size 0 would become a 12 pt font, so the size never reaches 0.
    const double size = std::min(labelFontSize, gridFontSize / 10.2 + 0.2);
    // For a grid size of 51 and 10 pt labels this gives min(10, 5 + 0.2) = 5.2; from a grid size
    // of about 100 upwards the label size wins. std::min returns its first argument when a
    // comparison with NaN fails, so a NaN label size arrives here and is replaced by the minimum.
    return std::isnan(size) ? smallestGlyphInfoFontSize : std::max(smallestGlyphInfoFontSize, size);
}

// Computed from the current fields, while layoutArea keeps the band of construction time.
// Switching the header or labels on an existing configuration therefore changes pageSize() and not
// the layout area.
double Configuration::labelBand() const { return labelBandFor(standardLabelFont.size(), overviewLabels, showHeader); }

SideBearings Configuration::layoutMargins() const {
    SideBearings margins = layoutMarginsWithoutLabels;
    margins.top += labelBand();
    return margins;
}

Size Configuration::pageSize() const {
    const SideBearings& m = layoutMarginsWithoutLabels;
    return {m.left + layoutArea.width + m.right, m.top + labelBand() + layoutArea.height + m.bottom};
}

// Call at most once per configuration: the widening adds to the current margins, so a second call
// would reserve the room again. Each early return leaves margins, area and
// slantOffsetsAffectingMargins untouched.
void Configuration::reserveSpaceForSlantAtLayoutEdges(const FontLexicon& fontLexicon) {
    if (columnQuantity > 0) return;
    const auto& metrics = fontLexicon.info.verticalMetrics;
    // Comes before the test of the slant options, so the message is printed even where those
    // options would have skipped the reservation.
    if (!metrics) {
        console::printLine("Font lexicon shouldn’t lack slantOffsets (and vertical metrics) at this late stage.");
        return;
    }
    const SlantOffsets offsets(static_cast<double>(fontLexicon.info.upm), fontLexicon.info.slantValue(),
                               metrics->ascender, metrics->capHeight, metrics->xHeight, metrics->descender);
    if (offsets.ascender == 0 && offsets.descender == 0) return;
    if (!slantSideBearings || reserveSpaceForSlant != ReserveSpaceForSlantOption::onlyAtLayoutEdges) return;
    double left = std::fabs(offsets.ascender);
    double right = std::fabs(offsets.descender);
    // The larger reach belongs on the side the ascenders lean to, and the descender's sign tells
    // which. Offsets of 120 and -40 start as left 120, right 40 and are swapped to left 40, right
    // 120; offsets of -120 and 40 stay at left 120, right 40.
    if (offsets.descender < 0) std::swap(left, right);
    layoutMarginsWithoutLabels.left += left;
    layoutMarginsWithoutLabels.right += right;
    // Takes off exactly what the margins gained, 160 in that example, so the page keeps its width.
    layoutArea.width -= left + right;
    slantOffsetsAffectingMargins = offsets;
}

void Configuration::encode(Encoder& encoder) const {
    // The page size is written in place of the layout area, since the area depends on a label font
    // that is not stored. Margins go out as they stand, with any slant widening already in them.
    encoder.encode("pageSize", storedSize(pageSize()));
    encoder.encode("layoutMarginsWithoutLabels", layoutMarginsWithoutLabels);
    encoder.encode("fontSize", fontSize);
    encoder.encode("clusterArrangement", clusterArrangement);
    encoder.encode("columnQuantity", columnQuantity);
    encoder.encode("rowQuantity", rowQuantity);
    encoder.encode("fixedRowVerticalAlignmentOffset", fixedRowVerticalAlignmentOffset);
    encoder.encode("reserveSpaceForNegativeSideBearings", reserveSpaceForNegativeSideBearings);
    encoder.encode("reserveSpaceForSlant", reserveSpaceForSlant);
    encoder.encode("lineAlignment", lineAlignment);
    encoder.encode("elementAlignment", elementAlignment);
    encoder.encode("writingDirection", writingDirection);
    // The key differs from the field name; decode() reads mainGutters back under this same key.
    encoder.encode("gridGutters", storedSize(mainGutters));
    encoder.encode("innerGutters", storedSize(innerGutters));
    encoder.encode("pageLimit", pageLimit);
    encoder.encode("showHeader", showHeader);
    encoder.encode("overviewLabels", overviewLabels);
    encoder.encode("glyphInfoLabels", glyphInfoLabels);
    encoder.encode("glyphOverlays", glyphOverlays);
    encoder.encode("slantSideBearings", slantSideBearings);
    encoder.encode("slantOrigin", slantOrigin);
    encoder.encode("units", units);
    encoder.encode("debug", debug);
}

// Stored page size and margins survive a round trip, but the layout area can change with the label
// font. Saved with a header and 14 pt labels, the band was 30; read back at 10 pt it is 26, so the
// area grows 4 taller. Throws when the monospaced label font can't be found, even if the stored
// data is sound.
Configuration Configuration::decode(const Decoder& decoder) {
    // Three keys may be absent: clusterArrangement falls back to one column, pageLimit to 0 for no
    // limit, and fixedRowVerticalAlignmentOffset stays empty so that the constructor fills in 65.
    // ignoreEmBox is not stored and always comes back false.
    const Arguments a{
        .pageSize = decodeSize(decoder.nested("pageSize")),
        .layoutMarginsWithoutLabels = decoder.decode<SideBearings>("layoutMarginsWithoutLabels"),
        .fontSize = decoder.decode<double>("fontSize"),
        .clusterArrangement = decoder.decodeIfPresent<GridClusterArrangement>("clusterArrangement")
                                  .value_or(GridClusterArrangement::columns(1)),
        .columnQuantity = decoder.decode<int64_t>("columnQuantity"),
        .rowQuantity = decoder.decode<int64_t>("rowQuantity"),
        .fixedRowVerticalAlignmentOffset = decoder.decodeIfPresent<double>("fixedRowVerticalAlignmentOffset"),
        .reserveSpaceForNegativeSideBearings =
            decoder.decode<ReserveSpaceForNegativeSideBearingsOption>("reserveSpaceForNegativeSideBearings"),
        .reserveSpaceForSlant = decoder.decode<ReserveSpaceForSlantOption>("reserveSpaceForSlant"),
        .lineAlignment = decoder.decode<GridLineAlignment>("lineAlignment"),
        .elementAlignment = decoder.decode<GridElementAlignment>("elementAlignment"),
        .writingDirection = decoder.decode<WritingDirection>("writingDirection"),
        .mainGutters = decodeSize(decoder.nested("gridGutters")),
        .innerGutters = decodeSize(decoder.nested("innerGutters")),
        .pageLimit = decoder.decodeIfPresent<int64_t>("pageLimit").value_or(0),
        .ignoreEmBox = false,
        .showHeader = decoder.decode<bool>("showHeader"),
        .overviewLabels = decoder.decode<OverviewLabels>("overviewLabels"),
        .glyphInfoLabels = decoder.decode<GlyphInfoLabels>("glyphInfoLabels"),
        .standardLabelFont = systemMonospacedLabelFont(),
        .glyphOverlays = decoder.decode<GlyphOverlays>("glyphOverlays"),
        .slantSideBearings = decoder.decode<bool>("slantSideBearings"),
        .slantOrigin = decoder.decode<SlantedSideBearingOrigin>("slantOrigin"),
        .units = decoder.decode<UnitSettings>("units"),
        .debug = decoder.decode<DebugOptions>("debug"),
    };
    return Configuration(a);
}

}  // namespace kn::GridLayout

#pragma once
// Glyph measurements of one font: advances, glyphs without visible extent, side bearings (upright
// or measured along the font's slant) and glyph metrics. Lengths are in points at the font's size,
// or in font units when asked for (measured on a copy of the font at its units-per-em size).
//
// A glyph list that is absent means every glyph of the font, in glyph order.
#include <optional>
#include <set>
#include <stop_token>
#include <string_view>
#include <vector>

#include "app/typography/glyph_metrics.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn::font {

using GlyphList = std::optional<std::vector<GlyphID>>;

// One advance width per glyph, in order.
std::vector<double> advances(const Font& font, const GlyphList& glyphs, bool inFontUnits = false);
// The advances of the glyphs of the text's scalars.
std::vector<double> advancesForText(const Font& font, std::string_view text, bool inFontUnits = false);
std::optional<double> advance(const Font& font, GlyphID glyph, bool inFontUnits = false);

// The glyphs whose bounding rectangle is empty, always measured on the font itself.
std::set<GlyphID> emptyGlyphs(const Font& font, const GlyphList& glyphs = std::nullopt);

// The side bearings of each glyph in order: `emptyGlyph` for a glyph without outline. With
// `slanted` the outline is first deslanted by the font's slant angle about the origin's height.
// Cancelled, the list made so far.
std::vector<PossibleSideBearings> sideBearings(const Font& font, const GlyphList& glyphs, bool slanted,
                                               SlantedSideBearingOrigin origin, bool inFontUnits = false,
                                               std::stop_token stopToken = {});
std::optional<PossibleSideBearings> sideBearingsForGlyph(const Font& font, GlyphID glyph, bool slanted,
                                                         SlantedSideBearingOrigin origin, bool inFontUnits = false,
                                                         std::stop_token stopToken = {});

// The metrics of each glyph by glyph ID; a glyph listed twice keeps its last metrics. Empty, with
// a console line, when not every glyph was measured (the task was cancelled).
GlyphMetricsTable glyphMetrics(const Font& font, const GlyphList& glyphs, bool slanted, SlantedSideBearingOrigin origin,
                               bool inFontUnits = false, std::stop_token stopToken = {});
std::optional<GlyphMetrics> glyphMetricsForGlyph(const Font& font, GlyphID glyph, bool slanted,
                                                 SlantedSideBearingOrigin origin, bool inFontUnits = false,
                                                 std::stop_token stopToken = {});

}  // namespace kn::font

namespace kn::glyph_metrics {

// Widths and side bearings paired position by position, as many as the shorter list holds.
std::vector<GlyphMetrics> list(const std::vector<double>& widths, const std::vector<PossibleSideBearings>& sideBearings);

}  // namespace kn::glyph_metrics

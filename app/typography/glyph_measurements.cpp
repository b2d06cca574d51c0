#include "app/typography/glyph_measurements.hpp"

#include <cmath>

#include "app/typography/console.hpp"
#include "app/typography/font_readers.hpp"
#include "app/typography/geometry_helpers.hpp"
#include "app/typography/glyph_access.hpp"
#include "app/typography/vertical_metrics.hpp"
#include "platform/native/core/number_format.hpp"

namespace kn::font {

namespace {

std::vector<GlyphID> glyphsOrAll(const Font& font, const GlyphList& glyphs) { return glyphs ? *glyphs : allGlyphs(font); }

// The console line written when a measurement does not cover its glyphs: the glyph count in the
// current locale's integer form, or "all".
void reportMetricsCountMismatch(const std::optional<size_t>& requestedCount) {
    const std::string count =
        requestedCount ? number_formatter::groupedInteger()->string(static_cast<int64_t>(*requestedCount)).value_or(std::to_string(*requestedCount))
                       : std::string("all");
    console::printLine("There should be as many metrics as glyphs in the result. (" + count + " glyphs)");
}

}  // namespace

std::vector<double> advances(const Font& font, const GlyphList& glyphs, bool inFontUnits) {
    const Font measuring = inFontUnits ? font.atUnitsPerEmSize() : font;
    return measuring.advances(glyphsOrAll(font, glyphs));
}

std::vector<double> advancesForText(const Font& font, std::string_view text, bool inFontUnits) {
    return advances(font, glyphs(font, text), inFontUnits);
}

std::optional<double> advance(const Font& font, GlyphID glyph, bool inFontUnits) {
    const auto result = advances(font, std::vector<GlyphID>{glyph}, inFontUnits);
    if (result.empty()) return std::nullopt;
    return result.front();
}

std::set<GlyphID> emptyGlyphs(const Font& font, const GlyphList& glyphs) {
    const std::vector<GlyphID> list = glyphsOrAll(font, glyphs);
    const std::vector<Rect> rects = font.boundingRects(list);
    std::set<GlyphID> result;
    for (size_t i = 0; i < list.size() && i < rects.size(); ++i) {
        if (rects[i] == Rect{}) result.insert(list[i]);
    }
    return result;
}

std::vector<PossibleSideBearings> sideBearings(const Font& font, const GlyphList& glyphs, bool slanted,
                                               SlantedSideBearingOrigin origin, bool inFontUnits,
                                               std::stop_token stopToken) {
    const std::vector<GlyphID> list = glyphsOrAll(font, glyphs);
    const Font pathFont = inFontUnits ? font.atUnitsPerEmSize() : font;

    // The vertical references always come from the caller's font itself.
    const double ascender = std::fabs(typographicAscender(font));
    const double descender = std::fabs(typographicDescender(font));
    const VerticalMetrics metrics(ascender, std::fabs(font.capHeight()), std::fabs(font.xHeight()), -descender);
    const double originOffset = slanted_side_bearing_origin::offset(origin, font.slantAngle(), metrics);

    // Deslanting maps (x, y) to (x + tan(angle)·y + originOffset, y).
    const AffineTransform transform =
        slanted ? affine_transform::translated(affine_transform::skew(font.slantAngle(), 0), originOffset, 0)
                : AffineTransform{};

    std::vector<PossibleSideBearings> result;
    result.reserve(list.size());
    for (GlyphID glyph : list) {
        if (stopToken.stop_requested()) break;
        const auto bounds = pathFont.outlineBounds(glyph, transform);
        if (!bounds) {
            result.push_back(PossibleSideBearings::emptyGlyph());
            continue;
        }
        const Rect& box = *bounds;
        // The advance alone, never slanted, from the same font as the outline.
        const double width = pathFont.advance(glyph);
        result.push_back(PossibleSideBearings::withSideBearings(
            SideBearings(box.minX(), width - box.maxX(), ascender - box.maxY(), box.minY() + descender)));
    }
    return result;
}

std::optional<PossibleSideBearings> sideBearingsForGlyph(const Font& font, GlyphID glyph, bool slanted,
                                                         SlantedSideBearingOrigin origin, bool inFontUnits,
                                                         std::stop_token stopToken) {
    const auto result = sideBearings(font, std::vector<GlyphID>{glyph}, slanted, origin, inFontUnits, stopToken);
    if (result.empty()) return std::nullopt;
    return result.front();
}

std::unordered_map<GlyphID, GlyphMetrics> glyphMetrics(const Font& font, const GlyphList& glyphs, bool slanted,
                                                       SlantedSideBearingOrigin origin, bool inFontUnits,
                                                       std::stop_token stopToken) {
    const std::vector<GlyphID> list = glyphsOrAll(font, glyphs);
    const size_t expected = glyphs ? glyphs->size() : font.glyphCount();
    const std::vector<GlyphMetrics> metrics =
        glyph_metrics::list(advances(font, list, inFontUnits),
                            sideBearings(font, list, slanted, origin, inFontUnits, stopToken));
    if (metrics.size() != expected) {
        reportMetricsCountMismatch(glyphs ? std::optional<size_t>(glyphs->size()) : std::nullopt);
        return {};
    }
    std::unordered_map<GlyphID, GlyphMetrics> result;
    result.reserve(metrics.size());
    for (size_t i = 0; i < metrics.size(); ++i) result[list[i]] = metrics[i];
    return result;
}

std::optional<GlyphMetrics> glyphMetricsForGlyph(const Font& font, GlyphID glyph, bool slanted,
                                                 SlantedSideBearingOrigin origin, bool inFontUnits,
                                                 std::stop_token stopToken) {
    const auto map = glyphMetrics(font, std::vector<GlyphID>{glyph}, slanted, origin, inFontUnits, stopToken);
    auto it = map.find(glyph);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace kn::font

namespace kn::glyph_metrics {

std::vector<GlyphMetrics> list(const std::vector<double>& widths, const std::vector<PossibleSideBearings>& sideBearings) {
    std::vector<GlyphMetrics> result;
    const size_t count = std::min(widths.size(), sideBearings.size());
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) result.emplace_back(widths[i], sideBearings[i]);
    return result;
}

}  // namespace kn::glyph_metrics

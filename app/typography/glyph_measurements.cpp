#include "app/typography/glyph_measurements.hpp"

#include <algorithm>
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
    std::set<GlyphID> result;
    const size_t count = glyphs ? glyphs->size() : font.glyphCount();
    for (size_t i = 0; i < count; ++i) {
        const GlyphID glyph = glyphs ? (*glyphs)[i] : static_cast<GlyphID>(i);
        if (font.boundingRectIsEmpty(glyph)) result.insert(result.end(), glyph);
    }
    return result;
}

namespace {

// Measures side bearings glyph by glyph, with the vertical references and the deslanting of one font.
class SideBearingsMeasure {
public:
    SideBearingsMeasure(const Font& font, bool slanted, SlantedSideBearingOrigin origin, bool inFontUnits)
        : pathFont_(inFontUnits ? font.atUnitsPerEmSize() : font),
          // The vertical references always come from the caller's font itself.
          ascender_(std::fabs(typographicAscender(font))),
          descender_(std::fabs(typographicDescender(font))) {
        const VerticalMetrics metrics(ascender_, std::fabs(font.capHeight()), std::fabs(font.xHeight()), -descender_);
        const double originOffset = slanted_side_bearing_origin::offset(origin, font.slantAngle(), metrics);
        // Deslanting maps (x, y) to (x + tan(angle)·y + originOffset, y).
        if (slanted) transform_ = affine_transform::translated(affine_transform::skew(font.slantAngle(), 0), originOffset, 0);
    }

    PossibleSideBearings operator()(GlyphID glyph) const {
        // The advance alone, never slanted, from the same font as the outline.
        return (*this)(glyph, pathFont_.advance(glyph));
    }
    // With the glyph's advance in the measuring font, when the caller has it already.
    PossibleSideBearings operator()(GlyphID glyph, double width) const {
        return fromBounds(pathFont_.outlineBounds(glyph, transform_), width);
    }
    // The outlines' bounds of `count` glyphs, for fromBounds.
    void bounds(const GlyphID* glyphs, size_t count, std::optional<Rect>* out) const {
        pathFont_.outlineBounds(glyphs, count, transform_, out);
    }
    PossibleSideBearings fromBounds(const std::optional<Rect>& bounds, double width) const {
        if (!bounds) return PossibleSideBearings::emptyGlyph();
        const Rect& box = *bounds;
        return PossibleSideBearings::withSideBearings(
            SideBearings(box.minX(), width - box.maxX(), ascender_ - box.maxY(), box.minY() + descender_));
    }

private:
    Font pathFont_;
    double ascender_;
    double descender_;
    AffineTransform transform_{};
};

}  // namespace

std::vector<PossibleSideBearings> sideBearings(const Font& font, const GlyphList& glyphs, bool slanted,
                                               SlantedSideBearingOrigin origin, bool inFontUnits,
                                               std::stop_token stopToken) {
    const std::vector<GlyphID> list = glyphsOrAll(font, glyphs);
    const SideBearingsMeasure measure(font, slanted, origin, inFontUnits);
    std::vector<PossibleSideBearings> result;
    result.reserve(list.size());
    for (GlyphID glyph : list) {
        if (stopToken.stop_requested()) break;
        result.push_back(measure(glyph));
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

GlyphMetricsTable glyphMetrics(const Font& font, const GlyphList& glyphs, bool slanted, SlantedSideBearingOrigin origin,
                               bool inFontUnits, std::stop_token stopToken) {
    const size_t expected = glyphs ? glyphs->size() : font.glyphCount();
    const Font measuring = inFontUnits ? font.atUnitsPerEmSize() : font;
    const SideBearingsMeasure measure(font, slanted, origin, inFontUnits);
    // Measured in list order straight into one array (every glyph: no list of them is made); the
    // table sorts it when the list was not ascending, and a glyph listed again takes its last metrics.
    std::vector<GlyphMetricsTable::value_type> entries;
    entries.reserve(expected);
    // Advances and outline bounds a few hundred glyphs at a time (a cancellation is seen between
    // them). The measuring font is the outline's font: one advance serves both.
    constexpr size_t chunk = 256;
    GlyphID ids[chunk];
    double widths[chunk];
    std::optional<Rect> bounds[chunk];
    size_t count = 0;
    for (size_t start = 0; start < expected && !stopToken.stop_requested(); start += chunk) {
        const size_t n = std::min(chunk, expected - start);
        for (size_t i = 0; i < n; ++i) ids[i] = glyphs ? (*glyphs)[start + i] : static_cast<GlyphID>(start + i);
        measuring.advances(ids, n, widths);
        measure.bounds(ids, n, bounds);
        for (size_t i = 0; i < n; ++i, ++count) {
            entries.emplace_back(ids[i], GlyphMetrics(widths[i], measure.fromBounds(bounds[i], widths[i])));
        }
    }
    if (count != expected) {
        reportMetricsCountMismatch(glyphs ? std::optional<size_t>(glyphs->size()) : std::nullopt);
        return {};
    }
    return GlyphMetricsTable(std::move(entries));
}

std::optional<GlyphMetrics> glyphMetricsForGlyph(const Font& font, GlyphID glyph, bool slanted,
                                                 SlantedSideBearingOrigin origin, bool inFontUnits,
                                                 std::stop_token stopToken) {
    const auto table = glyphMetrics(font, std::vector<GlyphID>{glyph}, slanted, origin, inFontUnits, stopToken);
    auto it = table.find(glyph);
    if (it == table.end()) return std::nullopt;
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

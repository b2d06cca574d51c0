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
    // A few hundred glyphs at a time.
    constexpr size_t chunk = 256;
    GlyphID ids[chunk];
    bool empty[chunk];
    for (size_t start = 0; start < count; start += chunk) {
        const size_t n = std::min(chunk, count - start);
        for (size_t i = 0; i < n; ++i) ids[i] = glyphs ? (*glyphs)[start + i] : static_cast<GlyphID>(start + i);
        font.boundingRectsAreEmpty(ids, n, empty);
        for (size_t i = 0; i < n; ++i) {
            if (empty[i]) result.insert(result.end(), ids[i]);
        }
    }
    return result;
}

namespace {

// Measures side bearings, with the vertical references and the deslanting of one font.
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

    // Measures `count` glyphs, the listed ones or else 0, 1, 2..., calling each(glyph, advance,
    // side bearings) in order; answers how many it measured. Advances and outline bounds are taken
    // a few hundred glyphs at a time, and a cancellation is seen between them. The advance is never
    // slanted and comes from the outline's own font.
    template <class Each>
    size_t measure(const GlyphList& glyphs, size_t count, std::stop_token stopToken, Each each) const {
        constexpr size_t chunk = 256;
        GlyphID ids[chunk];
        double widths[chunk];
        std::optional<Rect> bounds[chunk];
        size_t measured = 0;
        for (size_t start = 0; start < count && !stopToken.stop_requested(); start += chunk) {
            const size_t n = std::min(chunk, count - start);
            for (size_t i = 0; i < n; ++i) ids[i] = glyphs ? (*glyphs)[start + i] : static_cast<GlyphID>(start + i);
            pathFont_.advances(ids, n, widths);
            pathFont_.outlineBounds(ids, n, transform_, bounds);
            for (size_t i = 0; i < n; ++i, ++measured) each(ids[i], widths[i], fromBounds(bounds[i], widths[i]));
        }
        return measured;
    }

private:
    PossibleSideBearings fromBounds(const std::optional<Rect>& bounds, double width) const {
        if (!bounds) return PossibleSideBearings::emptyGlyph();
        const Rect& box = *bounds;
        return PossibleSideBearings::withSideBearings(
            SideBearings(box.minX(), width - box.maxX(), ascender_ - box.maxY(), box.minY() + descender_));
    }

    Font pathFont_;
    double ascender_;
    double descender_;
    AffineTransform transform_{};
};

}  // namespace

std::vector<PossibleSideBearings> sideBearings(const Font& font, const GlyphList& glyphs, bool slanted,
                                               SlantedSideBearingOrigin origin, bool inFontUnits,
                                               std::stop_token stopToken) {
    const size_t count = glyphs ? glyphs->size() : font.glyphCount();
    std::vector<PossibleSideBearings> result;
    result.reserve(count);
    SideBearingsMeasure(font, slanted, origin, inFontUnits)
        .measure(glyphs, count, stopToken,
                 [&](GlyphID, double, PossibleSideBearings sideBearings) { result.push_back(std::move(sideBearings)); });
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
    // Measured in list order straight into one array (every glyph: no list of them is made); the
    // table sorts it when the list was not ascending, and a glyph listed again takes its last metrics.
    std::vector<GlyphMetricsTable::value_type> entries;
    entries.reserve(expected);
    // The measuring font is the outline's font: one advance serves both.
    const SideBearingsMeasure measure(font, slanted, origin, inFontUnits);
    const size_t count =
        measure.measure(glyphs, expected, stopToken, [&](GlyphID glyph, double width, PossibleSideBearings bearings) {
            entries.emplace_back(glyph, GlyphMetrics(width, std::move(bearings)));
        });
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

/*
 * Gathers one font's facts, character map, inkless glyphs and glyph metrics into a single value,
 * moves that value between point sizes and hashes it. In build each of the last three parts is
 * either taken from the inputs or computed, and the order matters: the character map turns the
 * content into glyph ids, and those ids limit both the emptiness check and the measuring. A stop
 * request noticed between stages gives no lexicon instead of a partial one. Resizing replaces the
 * font first, because the new vertical metrics and slant are read from it.
 */
#include "app/typography/font_lexicon.hpp"

#include "app/typography/font_readers.hpp"
#include "app/typography/glyph_measurements.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn {

namespace {

// The glyphs of the content that the map knows, each once.
std::vector<GlyphID> glyphsOfContent(const DistilledContent& content, const GlyphCharacterMap& map) {
    std::set<GlyphID> glyphs;
    for (char32_t c : content.characters) {
        if (auto glyph = map.glyphFor(c)) glyphs.insert(*glyph);
    }
    for (const auto& name : content.glyphNames) {
        if (auto glyph = map.glyphNamed(name)) glyphs.insert(*glyph);
    }
    // Ids given directly skip the map's lookups, so they are checked against its count here: with
    // 500 glyphs, 499 is kept and 500 is dropped.
    for (GlyphID glyph : content.glyphIDs) {
        if (glyph < map.glyphCount()) glyphs.insert(glyph);
    }
    return {glyphs.begin(), glyphs.end()};
}

}  // namespace

FontLexicon::FontLexicon(const Uuid& id, FontInfo info, const Font& font, std::filesystem::path file)
    : info(std::move(info)), ctFont(font), file(std::move(file)), id_(id) {}

std::optional<FontLexicon> FontLexicon::build(const Font& font, const Uuid& id, const std::filesystem::path& file,
                                              Inputs inputs, std::stop_token stopToken) {
    FontLexicon lexicon(id, FontInfo(font, file), font, file);
    // Set before the measuring below, which reads both values back from the lexicon.
    lexicon.useSlantedSideBearings = inputs.useSlantedSideBearings;
    lexicon.slantOrigin = inputs.slantOrigin;

    if (inputs.characterMap) {
        lexicon.characterMap = std::move(*inputs.characterMap);
    } else {
        auto map = GlyphCharacterMap::fromFont(font, inputs.glyphNames, stopToken);
        if (!map) return std::nullopt;
        lexicon.characterMap = std::move(*map);
    }
    if (stopToken.stop_requested()) return std::nullopt;
    // A big face is drawn from a copy of the glyphs drawn: those of the content are known now.
    const bool someGlyphs = inputs.content && !inputs.content->allGlyphs;
    // Empty also when every glyph is wanted, so someGlyphs, not the list's size, decides what is
    // passed on: content that matches no glyph still passes an empty list, absent content passes
    // nullopt.
    const std::vector<GlyphID> contentGlyphs =
        someGlyphs ? glyphsOfContent(*inputs.content, lexicon.characterMap) : std::vector<GlyphID>{};
    if (someGlyphs) font.prepareGlyphs(contentGlyphs);

    // Of the content's glyphs only, when it needs some: each glyph's emptiness is its outline read.
    if (inputs.emptyGlyphs) {
        lexicon.emptyGlyphs = std::move(*inputs.emptyGlyphs);
    } else {
        lexicon.emptyGlyphs = font::emptyGlyphs(font, someGlyphs ? font::GlyphList(contentGlyphs) : std::nullopt);
    }
    if (stopToken.stop_requested()) return std::nullopt;

    if (inputs.glyphMetrics) {
        lexicon.glyphMetrics = std::move(*inputs.glyphMetrics);
    } else {
        // The glyphs the content needs, or every glyph. Measured in full, glyph i maps to the
        // metrics of glyph i; a measurement that misses glyphs (cancelled) leaves the table empty.
        lexicon.glyphMetrics = font::glyphMetrics(
            font, someGlyphs ? font::GlyphList(contentGlyphs) : std::nullopt,
            lexicon.useSlantedSideBearings, lexicon.slantOrigin, false, stopToken);
    }
    // Turns a measurement cut short, with its empty table, into no lexicon at all.
    if (stopToken.stop_requested()) return std::nullopt;
    return lexicon;
}

void FontLexicon::resize(double size, bool recomputeGlyphMetrics, std::stop_token stopToken) {
    // Read before the font is replaced, since the scaling below needs both the old and the new
    // size.
    const double oldSize = ctFont.size();
    ctFont = ctFont.withSize(size);
    info.verticalMetrics = font::verticalMetrics(ctFont);
    info.fontSlant = ctFont.slantAngle();

    if (!recomputeGlyphMetrics) {
        for (auto& [glyph, metrics] : glyphMetrics) metrics.scale(oldSize, ctFont.size());
        return;
    }
    // Measuring goes into a copy that replaces the table only at the end. Its keys decide which
    // glyphs are measured, so none is added.
    GlyphMetricsTable measured = glyphMetrics;
    for (auto& [glyph, metrics] : measured) {
        if (stopToken.stop_requested()) return;  // the old metrics stay, whole
        const auto width = font::advance(ctFont, glyph);
        if (!width) continue;
        metrics = GlyphMetrics(*width, font::sideBearingsForGlyph(ctFont, glyph, useSlantedSideBearings, slantOrigin,
                                                                  false, stopToken));
    }
    glyphMetrics = std::move(measured);
}

FontLexicon FontLexicon::resized(double size, bool recomputeGlyphMetrics, std::stop_token stopToken) const {
    FontLexicon copy = *this;
    copy.resize(size, recomputeGlyphMetrics, stopToken);
    return copy;
}

size_t FontLexicon::hash() const {
    size_t seed = std::hash<Uuid>{}(id_);
    hashing::combineRaw(seed, info.hash());
    // Entries are hashed one by one and added up, so the table's iteration order cannot change the
    // result; the unsigned sum wraps on overflow.
    size_t metricsSum = 0;
    for (const auto& [glyph, metrics] : glyphMetrics) {
        size_t entry = glyph;
        hashing::combineRaw(entry, metrics.hash());
        metricsSum += entry;
    }
    hashing::combineRaw(seed, metricsSum);
    // A std::set iterates in ascending order, so equal sets are folded in the same sequence and
    // need no sum.
    for (GlyphID glyph : emptyGlyphs) hashing::combineRaw(seed, glyph);
    hashing::combine(seed, useSlantedSideBearings);
    hashing::combine(seed, std::string(slanted_side_bearing_origin::rawValue(slantOrigin)));
    hashing::combineRaw(seed, characterMap.hash());
    hashing::combineRaw(seed, ctFont.hash());
    hashing::combine(seed, file.string());
    return seed;
}

}  // namespace kn

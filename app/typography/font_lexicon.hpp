#pragma once
// FontLexicon: everything known of one font at one point size, gathered once so that layout and
// drawing need not ask the font again: its facts, the map between its characters and glyphs, the
// glyphs without ink and the metrics of its glyphs (advance and side bearings, possibly measured
// along the slant). A plain value: copies share the immutable font.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "app/typography/distilled_content.hpp"
#include "app/typography/font_info.hpp"
#include "app/typography/glyph_character_map.hpp"
#include "app/typography/glyph_metrics.hpp"
#include "app/typography/slanted_side_bearing_origin.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

// What the builder is given besides the font, its identity and its file. Each of the last
// three that is given is stored as it is; each that is absent is computed.
struct FontLexiconInputs {
    // The glyphs a proof's content needs; used only when glyphMetrics is not given. Absent,
    // or wanting all glyphs: every glyph is measured.
    std::optional<DistilledContent> content;
    // Glyph names for the character map builder when characterMap is not given.
    std::optional<std::vector<std::string>> glyphNames;
    bool useSlantedSideBearings = false;
    SlantedSideBearingOrigin slantOrigin = SlantedSideBearingOrigin::baseline;
    std::optional<GlyphCharacterMap> characterMap;
    std::optional<std::set<GlyphID>> emptyGlyphs;
    std::optional<GlyphMetricsTable> glyphMetrics;
};

class FontLexicon {
public:
    using Inputs = FontLexiconInputs;

    // Builds the lexicon of a font at its point size. None when the character map cannot be
    // built or when the task is cancelled.
    static std::optional<FontLexicon> build(const Font& font, const Uuid& id, const std::filesystem::path& file,
                                            Inputs inputs = {}, std::stop_token stopToken = {});

    const Uuid& id() const { return id_; }

    // Changes the lexicon to another point size: the font, its vertical metrics and slant follow
    // the size; the glyph metrics are scaled, or measured again for the glyphs that have them
    // (cancelled, the old metrics are kept whole).
    void resize(double size, bool recomputeGlyphMetrics = false, std::stop_token stopToken = {});
    FontLexicon resized(double size, bool recomputeGlyphMetrics = false, std::stop_token stopToken = {}) const;

    FontInfo info;
    // Advance and side bearings in points at the lexicon's size, of all glyphs or of those a
    // proof needs.
    GlyphMetricsTable glyphMetrics;
    // The glyphs without ink: of all glyphs, or of those a proof needs when it was built for them
    // (and was given no set).
    std::set<GlyphID> emptyGlyphs;
    bool useSlantedSideBearings = false;
    SlantedSideBearingOrigin slantOrigin = SlantedSideBearingOrigin::baseline;
    GlyphCharacterMap characterMap;
    Font ctFont;
    std::filesystem::path file;

    friend bool operator==(const FontLexicon&, const FontLexicon&) = default;
    size_t hash() const;

private:
    FontLexicon(const Uuid& id, FontInfo info, const Font& font, std::filesystem::path file);
    Uuid id_;
};

}  // namespace kn

template <>
struct std::hash<kn::FontLexicon> {
    size_t operator()(const kn::FontLexicon& value) const noexcept { return value.hash(); }
};

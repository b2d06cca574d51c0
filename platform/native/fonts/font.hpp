#pragma once
// Font: an immutable font at a point size, with a matrix, a variation and feature settings,
// over HarfBuzz (facts, metrics, glyphs, outlines, shaping) and FreeType (drawing through Cairo).
//
// A Font is a small value: copies share one immutable state and may be used from any thread.
// Fonts of one face at one variation share one hb_font_t (scale = units per em × 1024, so that
// variable advances are not rounded) and one FreeType face for drawing.
//
// Lengths are in points at the font's size unless a call says font units; y grows upwards.
// Equality and hashing go by face identity (file and face index), size, matrix, variation and
// feature settings.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/font_types.hpp"
#include "platform/native/fonts/glyph_outline.hpp"

struct hb_font_t;
struct hb_face_t;
struct hb_feature_t;

namespace kn {

class FreeTypeFace;
struct FontInstance;

class Font {
public:
    // The size of a font made with size 0.
    static constexpr double defaultSize = 12.0;
    // HarfBuzz units per font unit of harfBuzzFont().
    static constexpr int harfBuzzSubunits = 1024;

    struct State;

    // --- Copies ------------------------------------------------------------------------------
    // A copy at another point size (0 means 12); matrix, variation and features are kept.
    Font withSize(double size) const;
    // A copy whose point size equals its units per em: lengths read from it are in font units.
    Font atUnitsPerEmSize() const;
    // A copy with another matrix.
    Font withMatrix(const AffineTransform& matrix) const;
    // A copy with these feature settings in this order (replacing the font's list).
    Font withFeatureSettings(std::vector<FontFeatureSetting> settings) const;
    // A copy with the tags of `on` set to 1, then each tag of `off` not in `on` set to 0.
    Font withFeatures(const std::vector<std::string>& on, const std::vector<std::string>& off) const;
    // A copy at these axis values: every axis of the font is set, from the map or to its default;
    // values are clamped to the axis range; tags the font has no axis for are ignored. An empty map
    // or a font without axes gives the font itself.
    Font withVariation(const FontVariation& values) const;

    // --- Identity -----------------------------------------------------------------------------
    const std::shared_ptr<const FontFile>& file() const;
    unsigned faceIndex() const;
    // The named instance whose coordinates equal the font's variation exactly, if any.
    std::optional<unsigned> namedInstance() const;
    // The descriptor this font was made from (with its current variation).
    FontDescriptor descriptor() const;

    // --- Facts --------------------------------------------------------------------------------
    double size() const;
    const AffineTransform& matrix() const;
    unsigned unitsPerEm() const;
    size_t glyphCount() const;
    // hhea (or OS/2 typo when USE_TYPO_METRICS is set) with MVAR applied; positive distances.
    double ascent() const;
    double descent() const;  // positive: the distance below the baseline
    double leading() const;
    // OS/2 sCapHeight / sxHeight (version 2 and later) with MVAR applied; when the table lacks them
    // the top of the glyph of 'H' / 'x'; 0 when that is missing too.
    double capHeight() const;
    double xHeight() const;
    // post.italicAngle in degrees (negative leans right).
    double slantAngle() const;
    double underlinePosition() const;   // post.underlinePosition (negative below the baseline)
    double underlineThickness() const;
    // head's font bounding box.
    Rect boundingBox() const;
    // Points per font unit along x: size ÷ units per em × matrix.a.
    double unitScale() const;

    // --- Names --------------------------------------------------------------------------------
    std::optional<std::string> name(FontNameKey key) const;
    // The text of a 'name' ID, English first: Windows en-US, then other Windows English, then
    // Macintosh English, then the first record of another language.
    std::optional<std::string> nameRecord(unsigned nameID) const;
    std::string postScriptName() const;  // empty when the font has none
    std::string familyName() const;      // empty when the font has none

    // --- Tables -------------------------------------------------------------------------------
    // The table's bytes as stored in the file; absent when the font has no such table.
    std::optional<std::vector<uint8_t>> table(uint32_t tag) const;
    std::optional<std::vector<uint8_t>> table(std::string_view tag) const { return table(fontTagCode(tag)); }
    bool hasTable(uint32_t tag) const;
    // The tags of all tables, in the order of the file's table directory.
    std::vector<uint32_t> tableTags() const;

    // --- Variations ---------------------------------------------------------------------------
    // The variation axes in 'fvar' order; empty for a static font.
    std::vector<FontAxis> variationAxes() const;
    // The current value of every axis; empty for a static font.
    FontVariation variation() const;
    // The named instances of the face: coordinates of every axis, in 'fvar' order.
    std::vector<FontVariation> namedInstanceVariations() const;

    // --- Glyphs -------------------------------------------------------------------------------
    // The glyph name from 'post' (formats 1, 2) or the CFF charset; absent when the font has none.
    std::optional<std::string> glyphName(GlyphID glyph) const;
    // The name glyphName() gives each glyph, for every glyph in glyph order: `take(glyph, name)`,
    // the name absent for a glyph without one (and valid only during the call); stops when `take`
    // returns false. The names the 'post' table holds are read from it in one go; only a glyph it
    // does not name in a font with a CFF charset is asked for on its own.
    void forEachGlyphName(const std::function<bool(GlyphID, std::optional<std::string_view>)>& take) const;
    // The same names a run of glyphs at a time: `take(first, names)` gets the names of the glyphs
    // from `first` on, in order (valid only during the call); stops when it returns false.
    void forEachGlyphNameRun(
        const std::function<bool(GlyphID first, std::span<const std::optional<std::string_view>> names)>& take) const;
    // The glyph of a glyph name; absent when no glyph has it.
    std::optional<GlyphID> glyphWithName(std::string_view name) const;
    // Whether the font carries glyph names at all.
    bool hasGlyphNames() const;
    // Every code point the 'cmap' maps to a glyph the font holds, ascending.
    std::vector<char32_t> characterSet() const;
    // The same characters, each with its glyph, looked up once.
    std::vector<std::pair<char32_t, GlyphID>> characterGlyphs() const;
    // The nominal glyph of a code point; 0 when the font has none (or the 'cmap' names a glyph
    // beyond the font's glyphs).
    GlyphID glyphForCharacter(char32_t codePoint) const;
    // The glyph of a code point followed by a variation selector; 0 when the font has none.
    GlyphID glyphForCharacter(char32_t codePoint, char32_t variationSelector) const;
    // Glyphs for UTF-16 text, one per code unit as Core Text gives them: a surrogate pair maps to
    // the glyph followed by 0. Returns whether every character has a glyph.
    bool glyphsForCharacters(const std::u16string& text, std::vector<GlyphID>& glyphs) const;
    // Horizontal advance in points (the matrix is not applied).
    double advance(GlyphID glyph) const;
    std::vector<double> advances(const std::vector<GlyphID>& glyphs) const;
    // The advances of `count` glyphs into `out`, as advance() gives them, asked of HarfBuzz a
    // few hundred at a time.
    void advances(const GlyphID* glyphs, size_t count, double* out) const;
    // The advance in font units (fractional for variable fonts).
    double advanceInFontUnits(GlyphID glyph) const;
    // The ink bounding rectangle in points (the matrix is not applied); an empty rectangle for a
    // glyph without ink.
    Rect boundingRect(GlyphID glyph) const;
    // Whether boundingRect(glyph) is the empty rectangle, told by the outline tables alone where
    // they can tell it.
    bool boundingRectIsEmpty(GlyphID glyph) const;
    // The same for `count` glyphs into `out`.
    void boundingRectsAreEmpty(const GlyphID* glyphs, size_t count, bool* out) const;
    std::vector<Rect> boundingRects(const std::vector<GlyphID>& glyphs) const;
    // The outline in points at the font's size, the font's matrix applied and then `transform`;
    // absent for a glyph without contours (such as a space) or out of range.
    std::optional<GlyphOutline> outline(GlyphID glyph, const AffineTransform& transform = {}) const;
    // outline(glyph, transform)->bounds() without keeping the outline; absent where outline() is.
    std::optional<Rect> outlineBounds(GlyphID glyph, const AffineTransform& transform = {}) const;
    // The same for `count` glyphs into `out`, the font's state looked up once.
    void outlineBounds(const GlyphID* glyphs, size_t count, const AffineTransform& transform,
                       std::optional<Rect>* out) const;
    // The outline in font units, no matrix applied.
    std::optional<GlyphOutline> outlineInFontUnits(GlyphID glyph) const;

    // --- Features -----------------------------------------------------------------------------
    const std::vector<FontFeatureSetting>& featureSettings() const;
    // The OpenType feature tags of the font's GSUB and GPOS tables, sorted, without repeats.
    std::vector<std::string> featureTags() const;

    // --- Engines ------------------------------------------------------------------------------
    // The HarfBuzz font of this face and variation: immutable, shared, valid while this Font (or
    // a copy) lives; take hb_font_reference() to keep it longer. Scale: unitsPerEm × 1024 on both
    // axes, no ppem, no ptem. Multiply its values by harfBuzzToPoints() to get points.
    hb_font_t* harfBuzzFont() const;
    hb_face_t* harfBuzzFace() const;
    double harfBuzzToPoints() const;
    // The feature settings as HarfBuzz features covering the whole text.
    std::vector<hb_feature_t> harfBuzzFeatures() const;
    // The FreeType face of this face and variation for drawing (see free_type_face.hpp): one per
    // face and variation, made on first use, shared by every font of that variation. A face whose
    // outlines take many bytes (a CJK face) is drawn from copies of the glyphs drawn only: this is
    // then the face last made for the glyphs prepared or drawn, if there is one, else the face of
    // every glyph.
    std::shared_ptr<const FreeTypeFace> freeTypeFace() const;
    // A face for drawing that draws at least `glyphs`: for a face of many outline bytes the face of
    // a copy of the glyphs prepared and drawn so far (glyph ids kept, the others empty), made anew
    // when one of `glyphs` is not in it (a few times, then the face of every glyph serves); for any
    // other face, freeTypeFace().
    std::shared_ptr<const FreeTypeFace> freeTypeFaceFor(const GlyphID* glyphs, size_t count) const;
    std::shared_ptr<const FreeTypeFace> freeTypeFaceFor(const std::vector<GlyphID>& glyphs) const {
        return freeTypeFaceFor(glyphs.data(), glyphs.size());
    }
    // Notes glyphs that are about to be drawn, so that the first face made for drawing holds them
    // (a PDF then embeds one font of the face): the glyphs of a proof's content, known before its
    // text is laid out. Glyphs that text layout may substitute for them come along.
    void prepareGlyphs(const GlyphID* glyphs, size_t count) const;
    void prepareGlyphs(const std::vector<GlyphID>& glyphs) const { prepareGlyphs(glyphs.data(), glyphs.size()); }

    // --- Comparison ---------------------------------------------------------------------------
    friend bool operator==(const Font& l, const Font& r);
    size_t hash() const;

    // Fonts are made from files: FontFile::font, FontDescriptor::font, SystemFonts.
    explicit Font(std::shared_ptr<const State> state);
    const State& state() const { return *state_; }

private:
    static std::shared_ptr<const FreeTypeFace> everyGlyphFace(const FontInstance& instance);
    std::shared_ptr<const State> state_;
};

}  // namespace kn

template <>
struct std::hash<kn::Font> {
    size_t operator()(const kn::Font& font) const { return font.hash(); }
};

#pragma once
// Whether a glyph draws nothing, and whether that emptiness is expected (a space, a control
// character) or not (a letter whose outline is missing). Asked by the content model per glyph name
// and by the page layout per character.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace kn {

class FontLexicon;

struct GlyphEmptiness {
    enum class Kind { empty, metricsMissing, notInFont, notEmpty };
    Kind kind = Kind::notEmpty;
    bool isExpected = false;  // meaningless for notEmpty

    static GlyphEmptiness empty(bool expected) { return {Kind::empty, expected}; }
    static GlyphEmptiness metricsMissing(bool expected) { return {Kind::metricsMissing, expected}; }
    static GlyphEmptiness notInFont(bool expected) { return {Kind::notInFont, expected}; }
    static GlyphEmptiness notEmpty() { return {Kind::notEmpty, false}; }

    friend bool operator==(const GlyphEmptiness& a, const GlyphEmptiness& b) {
        return a.kind == b.kind && (a.kind == Kind::notEmpty || a.isExpected == b.isExpected);
    }
};

namespace glyph_emptiness {
// "empty", "metricsMissing", "notInFont", "notEmpty".
std::string_view name(GlyphEmptiness::Kind kind);
}  // namespace glyph_emptiness

namespace font_lexicon {

// ".null", "null", ".notdef", "nonmarkingreturn" and the like.
const std::unordered_set<std::string>& expectedEmptyGlyphNames();
// Forty code points that draw nothing.
const std::unordered_set<char32_t>& blankCharacters();
// Control and format code points a font is not expected to have a glyph for.
const std::unordered_set<char32_t>& glyphlessCharacters();

GlyphEmptiness emptiness(const FontLexicon& lexicon, std::string_view glyphName);
// With the glyph name the character maps to, or its production name when the font has no glyph.
std::pair<GlyphEmptiness, std::string> emptiness(const FontLexicon& lexicon, char32_t character);

}  // namespace font_lexicon

}  // namespace kn

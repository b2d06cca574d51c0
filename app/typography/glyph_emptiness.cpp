/*
 * Classifies a glyph as empty, not empty, lacking metrics or absent from the font, and says
 * whether emptiness was to be expected. Both lookups, by glyph name and by character, first
 * resolve a glyph ID through the lexicon's character map, then work out the expectation from
 * constant sets built on first use. One shared step gives the verdict from the glyph's side
 * bearings.
 */
#include "app/typography/glyph_emptiness.hpp"

#include "app/foundation/console.hpp"
#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_name_rules.hpp"

namespace kn {

namespace glyph_emptiness {
std::string_view name(GlyphEmptiness::Kind kind) {
    switch (kind) {
        case GlyphEmptiness::Kind::empty: return "empty";
        case GlyphEmptiness::Kind::metricsMissing: return "metricsMissing";
        case GlyphEmptiness::Kind::notInFont: return "notInFont";
        case GlyphEmptiness::Kind::notEmpty: return "notEmpty";
    }
    return {};
}
}  // namespace glyph_emptiness

namespace font_lexicon {

namespace {

// Decides from the glyph's metrics; prints the warning when they are missing.
GlyphEmptiness decide(const FontLexicon& lexicon, GlyphID glyph, bool expected) {
    auto it = lexicon.glyphMetrics.find(glyph);
    // Absent side bearings leave the question open, unlike side bearings marked as an empty glyph,
    // which answer it below.
    if (it == lexicon.glyphMetrics.end() || !it->second.sideBearings) {
        console::printLine("\u26a0\ufe0f Cannot determine if glyph is empty. Missing glyph metrics.");
        return GlyphEmptiness::metricsMissing(expected);
    }
    if (it->second.sideBearings->isEmptyGlyph()) return GlyphEmptiness::empty(expected);
    return GlyphEmptiness::notEmpty();
}

}  // namespace

const std::unordered_set<std::string>& expectedEmptyGlyphNames() {
    static const std::unordered_set<std::string> names{".null", "null", "NULL", "Null", "nul",
                                                        "Nul",   "NUL",  ".notdef", "nonmarkingreturn"};
    return names;
}

const std::unordered_set<char32_t>& blankCharacters() {
    static const std::unordered_set<char32_t> characters = [] {
        std::unordered_set<char32_t> set{0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680};
        // Adds the eleven code points U+2000 to U+200A; with the nine above and the twenty below
        // they make forty.
        for (char32_t c = 0x2000; c <= 0x200A; ++c) set.insert(c);
        for (char32_t c : {0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0x180E, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F,
                           0x2060, 0xFEFF, 0x2800, 0x3164, 0x115F, 0x1160, 0xFFA0, 0x007F, 0x0000}) {
            set.insert(c);
        }
        return set;
    }();
    return characters;
}

const std::unordered_set<char32_t>& glyphlessCharacters() {
    // Each of these is also in blankCharacters(), but not the reverse: a font without a glyph for
    // U+200B is expected, one without a glyph for U+0020 is not.
    static const std::unordered_set<char32_t> characters{0x0009, 0x000A, 0x000B, 0x000C, 0x000D,
                                                         0x0085, 0x2029, 0x200B, 0x200C, 0x200D,
                                                         0x200E, 0x200F, 0x2060, 0xFEFF, 0x007F};
    return characters;
}

GlyphEmptiness emptiness(const FontLexicon& lexicon, std::string_view glyphName) {
    const auto glyph = lexicon.characterMap.glyphNamed(glyphName);
    // With no glyph there is no character to judge by, so a missing name counts as unexpected.
    if (!glyph) return GlyphEmptiness::notInFont(false);
    bool expected = false;
    if (auto characters = lexicon.characterMap.charactersForGlyphNamed(glyphName)) {
        // One blank character is enough: a glyph reached from both U+0041 and U+00A0 is expected
        // to be empty.
        for (char32_t c : *characters) {
            if (blankCharacters().contains(c)) {
                expected = true;
                break;
            }
        }
    }
    // Glyph 0 is expected to be empty whatever its name. Names must match the set exactly,
    // including case.
    if (!expected) expected = *glyph == 0 || expectedEmptyGlyphNames().contains(std::string(glyphName));
    return decide(lexicon, *glyph, expected);
}

std::pair<GlyphEmptiness, std::string> emptiness(const FontLexicon& lexicon, char32_t character) {
    const bool glyphless = glyphlessCharacters().contains(character);
    const auto name = lexicon.characterMap.glyphNameFor(character);
    // Either step can fail, character to name or name to glyph ID, and both failures end in
    // notInFont.
    const auto glyph = name ? lexicon.characterMap.glyphNamed(*name) : std::nullopt;
    if (!glyph) return {GlyphEmptiness::notInFont(glyphless), unicode_scalar::uniGlyphName(character)};
    // Judged by the requested character alone, not by others sharing the glyph: for a glyph
    // reached from U+0041 and U+00A0, asking with U+0041 does not make emptiness expected.
    const bool expected = expectedEmptyGlyphNames().contains(*name) || blankCharacters().contains(character);
    return {decide(lexicon, *glyph, expected), *name};
}

}  // namespace font_lexicon

}  // namespace kn

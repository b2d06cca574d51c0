/*
 * Checks how a lexicon judges a glyph, asked by glyph name or by character: empty, not empty,
 * lacking metrics or not in the font, each with a flag for whether that was to be expected. Both
 * lookups run on one fixture whose glyph list, empty set and metrics are handed in, so the
 * expected results follow from those tables. The last test pins the sizes of the fixed sets.
 */
#include <gtest/gtest.h>

#include "app/typography/font_lexicon.hpp"
#include "app/typography/glyph_emptiness.hpp"
#include "platform/native/text/text_font.hpp"

namespace kn {

// Sits in kn itself, outside the unnamed namespace, so that GoogleTest finds it by
// argument-dependent lookup and prints readable values on a failure.
void PrintTo(const GlyphEmptiness& value, std::ostream* out) {
    *out << glyph_emptiness::name(value.kind) << (value.isExpected ? " (expected)" : "");
}

namespace {

// A lexicon of DejaVu Sans with its own glyph list and metrics: B has no metrics, ghost is empty
// without any reason to be.
FontLexicon fixtureLexicon() {
    const auto font = text::font_access::fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
    FontLexicon::Inputs inputs;
    // Glyph IDs are positions in this list: .notdef 0, space 1, A 2, B 3, nbsp.alt 4, ghost 5. The
    // empty set and the metrics table below use these numbers, so inserting an entry means
    // renumbering both.
    inputs.characterMap = GlyphCharacterMap(CharactersPerGlyph{{".notdef", {}},
                                                               {"space", {U'\u0020'}},
                                                               {"A", {U'A'}},
                                                               {"B", {U'B'}},
                                                               {"nbsp.alt", {U'\u00A0'}},
                                                               {"ghost", {}}});
    inputs.emptyGlyphs = std::set<GlyphID>{0, 1, 4, 5};
    const auto empty = PossibleSideBearings::emptyGlyph();
    inputs.glyphMetrics = GlyphMetricsTable{
        {0, GlyphMetrics(0, empty)},
        {1, GlyphMetrics(3, empty)},
        {2, GlyphMetrics(8, PossibleSideBearings::withSideBearings(SideBearings::all(1)))},
        {4, GlyphMetrics(3, empty)},
        {5, GlyphMetrics(3, empty)}};
    return *FontLexicon::build(*font, Uuid(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", inputs);
}

TEST(GlyphEmptinessTest, ByGlyphName) {
    const auto lexicon = fixtureLexicon();
    const std::pair<const char*, GlyphEmptiness> cases[] = {
        {"space", GlyphEmptiness::empty(true)},      {"A", GlyphEmptiness::notEmpty()},
        {".notdef", GlyphEmptiness::empty(true)},            {"B", GlyphEmptiness::metricsMissing(false)}, {"missing", GlyphEmptiness::notInFont(false)},
        {"ghost", GlyphEmptiness::empty(false)},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(font_lexicon::emptiness(lexicon, std::string_view(name)), expected) << name;
}

TEST(GlyphEmptinessTest, ByCharacter) {
    const auto lexicon = fixtureLexicon();
    struct Case {
        char32_t character;
        GlyphEmptiness expected;
        const char* name;
    };
    // A mapped character returns the name from the glyph list; an unmapped one gets a name made
    // from its code, as U+0043 gives uni0043. U+200B and C are both absent, yet only the first is
    // expected to be.
    const Case cases[] = {
        {U'\u0020', GlyphEmptiness::empty(true), "space"},
        {U'\u00A0', GlyphEmptiness::empty(true), "nbsp.alt"},
        {U'\u200B', GlyphEmptiness::notInFont(true), "uni200B"},
        {U'C', GlyphEmptiness::notInFont(false), "uni0043"},
        {U'B', GlyphEmptiness::metricsMissing(false), "B"},
        {U'A', GlyphEmptiness::notEmpty(), "A"},
    };
    for (const auto& c : cases) {
        const auto [emptiness, name] = font_lexicon::emptiness(lexicon, c.character);
        EXPECT_EQ(emptiness, c.expected) << c.name;
        EXPECT_EQ(name, c.name);
    }
}

TEST(GlyphEmptinessTest, FixedSets) {
    EXPECT_EQ(font_lexicon::blankCharacters().size(), 40u);
    EXPECT_EQ(font_lexicon::glyphlessCharacters().size(), 15u);
    EXPECT_EQ(font_lexicon::expectedEmptyGlyphNames().size(), 9u);
}

}  // namespace
}  // namespace kn

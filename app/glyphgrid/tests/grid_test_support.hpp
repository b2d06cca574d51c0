#pragma once
// Fonts, lexicons and configurations for the glyph grid tests. KnGridMono has 1000 units per em,
// ascender 800, descender -200 and every glyph 600 wide (box 50 to 550, 0 to 700).
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/glyphgrid/grid_configuration.hpp"
#include "app/glyphgrid/grid_content.hpp"
#include "app/typography/font_lexicon.hpp"
#include "platform/native/fonts/font_file.hpp"
#include "tests/support/test_support.hpp"

namespace kn::test {

inline Font gridFont(double size, const std::string& name = "KnGridMono.ttf") {
    return FontFile::open(fixturePath(name))->font(0, size).value();
}

// The lexicon of a fixture font at a size, every glyph measured.
inline FontLexicon gridLexicon(double size, const std::string& name = "KnGridMono.ttf", bool slanted = false) {
    return FontLexicon::build(gridFont(size, name), Uuid::random(), fixturePath(name),
                              {.useSlantedSideBearings = slanted})
        .value();
}

// A configuration without labels or header: a 600 × 800 page, margins 50, grid size 100, no gutters.
inline GridLayout::Configuration::Arguments gridArguments() {
    return {.pageSize = {600, 800},
            .layoutMarginsWithoutLabels = {50, 50, 50, 50},
            .fontSize = 100,
            .mainGutters = {0, 0},
            .innerGutters = {0, 0},
            .overviewLabels = GridLayout::OverviewLabels::none,
            .standardLabelFont = GridLayout::systemMonospacedLabelFont(10)};
}

// Grid content of one glyph a character, "\n" a line break.
inline std::vector<GridLayout::ContentItem> gridItems(const std::u32string& text) {
    std::vector<GridLayout::ContentItem> result;
    for (char32_t c : text) {
        result.push_back(c == U'\n' ? GridLayout::ContentItem::lineBreak()
                                    : GridLayout::ContentItem::glyph(GlyphCharacter::character(c)));
    }
    return result;
}

}  // namespace kn::test

#pragma once
// Glyph runs of plain ASCII text for the drawing tests, without a shaper.
#include <string>

#include "platform/native/fonts/font.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn::test {

// One glyph a character, advancing by the glyph advances, clusters at each character.
inline GlyphRun simpleRun(const Font& font, const std::string& text, Point origin) {
    GlyphRun run(font);
    run.text = text;
    double x = origin.x;
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphID glyph = font.glyphForCharacter(static_cast<unsigned char>(text[i]));
        run.glyphs.push_back(glyph);
        run.positions.push_back({x, origin.y});
        run.clusters.push_back(static_cast<uint32_t>(i));
        x += font.advance(glyph);
    }
    return run;
}

}  // namespace kn::test

#pragma once
// A run of glyphs of one font drawn as real text: PDFs embed (subsets of) the font and keep the
// text, so that it can be searched and extracted.
//
// The font brings its size, matrix and variation (a variable font is drawn from a FreeType face at
// the instance's coordinates, so PDFs embed the instance's outlines); glyphs are drawn unhinted.
// Positions are glyph origins in the canvas's user space (y up). The text and its cluster map are
// optional: clusters[i] is the byte offset in the UTF-8 text where the cluster of glyph i starts
// (HarfBuzz clusters of a UTF-8 buffer); they either never decrease (left to right) or never
// increase (right to left). A run whose clusters do not fit the text is drawn with the whole text
// as one cluster; invalid UTF-8 text is left out and only the glyphs are drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn {

struct GlyphRun {
    explicit GlyphRun(Font runFont) : font(std::move(runFont)) {}

    Font font;
    std::vector<GlyphID> glyphs;
    std::vector<Point> positions;
    std::string text;
    std::vector<uint32_t> clusters;
};

}  // namespace kn

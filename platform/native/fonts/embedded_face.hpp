#pragma once
// The bytes of a face that drawing libraries are given: the face re-written by HarfBuzz's
// subsetter, which parses every table it keeps and writes it anew, so that FreeType and Cairo's
// PDF font subsetters never read a damaged table of the original file.
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kn {

struct EmbeddedFace {
    // A single font (face index 0) with every glyph of the original under its own glyph id, its
    // variation tables, names and layout tables: `length` bytes at `data`, kept alive by `owner`;
    // null when HarfBuzz could not re-write the face.
    std::shared_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t length = 0;
    // Why the face could not be re-written; empty when it was.
    std::string problem;
};

// Re-writes face `face` (which has `glyphCount` glyphs).
EmbeddedFace rewriteFace(hb_face_t* face, unsigned glyphCount);

}  // namespace kn

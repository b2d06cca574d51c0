#pragma once
// The bytes of a face that drawing libraries are given: the face re-written by HarfBuzz's
// subsetter, which parses every table it keeps and writes it anew, so that FreeType and Cairo's
// PDF font subsetters never read a damaged table of the original file.
#include <hb.h>

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/fonts/stored_face_bytes.hpp"

namespace kn {

struct EmbeddedFace {
    // A single font (face index 0) with every glyph of the original under its own glyph id, its
    // variation tables, names and layout tables: `length` bytes at `data`, kept alive by `owner`;
    // null when HarfBuzz could not re-write the face, or when the bytes are `stored` instead.
    std::shared_ptr<const void> owner;
    const uint8_t* data = nullptr;
    size_t length = 0;
    // The same bytes kept on disk (a copy of at least StoredFaceBytes::storedLength bytes, where a
    // folder takes it); data is then null.
    std::shared_ptr<const StoredFaceBytes> stored;
    // Why the face could not be re-written; empty when it was.
    std::string problem;
};

// Re-writes face `face` (which has `glyphCount` glyphs). A copy of storedLength bytes or more is
// stored in the first of `storeFolders` that takes it (none: kept in memory). Given `onlyGlyphs`
// (glyph ids below glyphCount), the copy holds the outlines of those glyphs, the first and the
// last glyph only: every other glyph keeps its id and is empty, so the copy still counts
// glyphCount glyphs and draws the given ones as the whole copy would.
EmbeddedFace rewriteFace(hb_face_t* face, unsigned glyphCount, const std::vector<std::filesystem::path>& storeFolders = {},
                         const std::vector<unsigned>* onlyGlyphs = nullptr);

}  // namespace kn

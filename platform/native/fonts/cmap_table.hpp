#pragma once
// The characters a 'cmap' maps to glyphs, read straight from the table as HarfBuzz reads it (its
// choice of subtable, the characters it collects and the glyph it finds for each), for the two
// subtables fonts use: segments of 16-bit characters (format 4) and groups of 32-bit ones (format
// 12). A table whose chosen subtable is of another format, a symbol or Macintosh subtable, or one
// damaged or out of order in any way that HarfBuzz would read otherwise is left to HarfBuzz.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kn::cmap_table {

// Each character with its glyph, ascending, for glyphs below `glyphCount`; `faceGlyphCount` is
// the face's own count, which HarfBuzz collects the characters by. None when the table is left to
// HarfBuzz. Bounds are checked.
std::optional<std::vector<std::pair<char32_t, uint16_t>>> characterGlyphs(const uint8_t* data, size_t length,
                                                                          unsigned glyphCount, unsigned faceGlyphCount);

}  // namespace kn::cmap_table

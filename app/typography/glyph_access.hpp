#pragma once
// Glyph IDs of characters and of a whole font: the font's nominal glyph of each Unicode scalar
// (no shaping), one glyph per scalar, 0 where the font has no glyph.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/native/fonts/font.hpp"

namespace kn::font {

// One glyph per Unicode scalar of the text, in text order.
std::vector<GlyphID> glyphs(const Font& font, std::string_view text);
// One glyph per scalar, in order; 0 (with a console line) where the font has no glyph.
std::vector<GlyphID> glyphsForScalars(const Font& font, const std::vector<char32_t>& scalars);
// The glyph of the one or two UTF-16 code units of one scalar; `index` is the scalar's position
// in its list and is used only in the console line written when the answer is 0.
GlyphID glyphForUTF16(const Font& font, const std::u16string& codeUnits, size_t index);
// The half-open range of the font's glyph IDs: 0 up to the glyph count.
std::pair<int64_t, int64_t> glyphRange(const Font& font);
// Every glyph ID of the font, ascending.
std::vector<GlyphID> allGlyphs(const Font& font);

}  // namespace kn::font

namespace kn::string {

// The Unicode scalar values of a UTF-8 text, in order.
std::vector<uint32_t> scalarValues(std::string_view text);
// For each scalar of the text, its Unicode Name property; none where the scalar has no name.
std::vector<std::optional<std::string>> scalarNames(std::string_view text);

}  // namespace kn::string

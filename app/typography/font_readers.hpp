#pragma once
// The typography kit's readers over the font layer: the facts the rest of the system asks of a
// font, the typographic ascender and descender from the OS/2 table, the variation axes, fonts
// made from a file and a face index, and glyph drawing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/typography/font_table_tag.hpp"
#include "app/typography/variable_font_axis.hpp"
#include "app/typography/vertical_metrics.hpp"
#include "platform/native/core/error.hpp"
#include "platform/native/fonts/font.hpp"
#include "platform/native/core/geometry.hpp"

namespace kn {

class Canvas;

// The errors of the font-file readers. Their text is the case name.
class CustomCTFontError : public Error {
public:
    enum class Code : int64_t { fileDoesNotExist = 0, noFontDescriptors = 1, issueCastingCFArray = 2 };
    explicit CustomCTFontError(Code code);
    Code errorCode() const { return static_cast<Code>(code()); }
    friend bool operator==(const CustomCTFontError& l, const CustomCTFontError& r) { return l.code() == r.code(); }
};

// The value of an OpenType 16.16 fixed-point number.
double doubleFromFixed(int32_t fixed);

namespace font {

double size(const Font& font);
const AffineTransform& matrix(const Font& font);
int64_t unitsPerEm(const Font& font);
int64_t glyphCount(const Font& font);
double capHeight(const Font& font);
double xHeight(const Font& font);
double slantAngle(const Font& font);
std::string postScriptName(const Font& font);
// Points per font unit along x: size ÷ units per em × matrix.a.
double unitScale(const Font& font);
// A copy at another size (matrix, variation and features kept).
Font withSize(const Font& font, double size);
// A copy whose size equals its units per em, so that its metrics are in font units.
Font atUnitsPerEmSize(const Font& font);
// The table's bytes as stored; none when the font has no such table.
std::optional<std::vector<uint8_t>> table(const Font& font, FontTableTag tag);

// sTypoAscender from the OS/2 table, scaled to the font's size; the font's ascent when the font
// has no OS/2 table, and (with a console line) when the table is too short.
double typographicAscender(const Font& font);
// −|sTypoDescender| scaled to the font's size; the font's descent (a positive distance) when the
// table is missing or too short.
double typographicDescender(const Font& font);
// |ascender|, |cap height|, |x-height|, −|descender| at the font's size.
VerticalMetrics verticalMetrics(const Font& font);
// The variation axes; an axis whose name the font does not give is left out with a console line.
std::vector<VariableFontAxis> variableFontAxes(const Font& font);

// The font of entry `index` of the file's font list at `size` points (0 means 12). An index past
// the end gives the last entry, a negative one the first. Throws CustomCTFontError, or FontFileError
// for a file that cannot be read (a pipe, a file beyond 2 GiB) or whose faces are damaged.
Font fromFile(const std::filesystem::path& path, long index, double size);

// Draws glyphs at positions (glyph origins) with the font's size and matrix. `count` defaults to
// the number of glyphs; positions must hold at least as many points as glyphs are drawn.
void draw(const Font& font, const std::vector<GlyphID>& glyphs, const std::vector<Point>& positions,
          std::optional<size_t> count, Canvas& canvas);
void draw(const Font& font, GlyphID glyph, Point position, Canvas& canvas);

}  // namespace font

namespace font_descriptor {
// The descriptor of entry `index` of the file's font list (clamped as in font::fromFile).
// Throws CustomCTFontError.
FontDescriptor fromFile(const std::filesystem::path& path, long index);
}  // namespace font_descriptor

}  // namespace kn

#include "app/typography/font_readers.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/byte_reader.hpp"
#include "app/foundation/special_characters.hpp"
#include "app/typography/console.hpp"
#include "platform/native/files/paths.hpp"
#include "platform/native/graphics/canvas.hpp"
#include "platform/native/graphics/glyph_run.hpp"

namespace kn {

namespace {
const char* customCTFontErrorText(CustomCTFontError::Code code) {
    switch (code) {
        case CustomCTFontError::Code::fileDoesNotExist: return "fileDoesNotExist";
        case CustomCTFontError::Code::noFontDescriptors: return "noFontDescriptors";
        case CustomCTFontError::Code::issueCastingCFArray: return "issueCastingCFArray";
    }
    return "";
}
}  // namespace

CustomCTFontError::CustomCTFontError(Code code)
    : Error("CustomCTFontError", static_cast<int64_t>(code), customCTFontErrorText(code)) {}

double doubleFromFixed(int32_t fixed) { return static_cast<double>(fixed) * 0.0000152587890625; }

namespace font {

double size(const Font& font) { return font.size(); }
const AffineTransform& matrix(const Font& font) { return font.matrix(); }
int64_t unitsPerEm(const Font& font) { return static_cast<int64_t>(font.unitsPerEm()); }
int64_t glyphCount(const Font& font) { return static_cast<int64_t>(font.glyphCount()); }
double capHeight(const Font& font) { return font.capHeight(); }
double xHeight(const Font& font) { return font.xHeight(); }
double slantAngle(const Font& font) { return font.slantAngle(); }
std::string postScriptName(const Font& font) { return font.postScriptName(); }
double unitScale(const Font& font) { return font.unitScale(); }
Font withSize(const Font& font, double size) { return font.withSize(size); }
Font atUnitsPerEmSize(const Font& font) { return font.atUnitsPerEmSize(); }

std::optional<std::vector<uint8_t>> table(const Font& font, FontTableTag tag) {
    return font.table(font_table_tag::code(tag));
}

namespace {

// A signed 16-bit OS/2 field at `offset`, in font units; none without an OS/2 table. A table too
// short for the field is reported on the console with the field's name and gives none as well.
std::optional<int16_t> readOS2Field(const Font& font, int64_t offset, const char* fieldName) {
    auto os2 = table(font, FontTableTag::OS2);
    if (!os2) return std::nullopt;
    ByteReader reader{std::move(*os2)};
    try {
        reader.skip(offset);
        return reader.read<int16_t>();
    } catch (const ByteReaderError& error) {
        console::printLine("\u26A0\uFE0F " + font.postScriptName() + ": failed to read " + fieldName +
                           " from OS/2 table " + string::emDash + " " +
                           error.description());
        return std::nullopt;
    }
}

// Points per font unit at the font's size. Scaling by size ÷ units per em gives the factor of the
// ratio of the font's ascent to its units-per-em copy's ascent wherever that ratio is defined,
// and stays defined for fonts whose ascent is 0.
double pointsPerUnit(const Font& font) { return font.size() / static_cast<double>(font.unitsPerEm()); }

}  // namespace

double typographicAscender(const Font& font) {
    auto value = readOS2Field(font, 68, "sTypoAscender");
    if (!value) return font.ascent();
    return *value * pointsPerUnit(font);
}

double typographicDescender(const Font& font) {
    auto value = readOS2Field(font, 70, "sTypoDescender");
    if (!value) return font.descent();
    return -std::fabs(*value * pointsPerUnit(font));
}

VerticalMetrics verticalMetrics(const Font& font) {
    // Read in this order, so that console lines about the OS/2 table come ascender first.
    double ascender = typographicAscender(font);
    double descender = typographicDescender(font);
    return VerticalMetrics(ascender, font.capHeight(), font.xHeight(), descender);
}

std::vector<VariableFontAxis> variableFontAxes(const Font& font) {
    std::vector<VariableFontAxis> result;
    for (const FontAxis& axis : font.variationAxes()) {
        if (!axis.name) {
            console::printLine("Could not get some essential info about this VF axis");
            continue;
        }
        result.push_back(VariableFontAxis{axis.tag, *axis.name, axis.defaultValue, axis.minimumValue,
                                          axis.maximumValue, axis.hidden});
    }
    return result;
}

Font fromFile(const std::filesystem::path& path, long index, double size) {
    return font_descriptor::fromFile(path, index).font(size);
}

void draw(const Font& font, const std::vector<GlyphID>& glyphs, const std::vector<Point>& positions,
          std::optional<size_t> count, Canvas& canvas) {
    size_t n = std::min({count.value_or(glyphs.size()), glyphs.size(), positions.size()});
    GlyphRun run(font);
    run.glyphs.assign(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(n));
    run.positions.assign(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(n));
    canvas.drawGlyphs(run);
}

void draw(const Font& font, GlyphID glyph, Point position, Canvas& canvas) {
    draw(font, std::vector<GlyphID>{glyph}, std::vector<Point>{position}, std::nullopt, canvas);
}

}  // namespace font

namespace font_descriptor {

FontDescriptor fromFile(const std::filesystem::path& path, long index) {
    if (!paths::fileExists(path)) throw CustomCTFontError(CustomCTFontError::Code::fileDoesNotExist);
    std::string problem;
    auto file = FontFile::open(path, problem);
    if (!file) throw FontFileError(FontFileError::Code::unreadableFile, problem);
    // A file with no font at all has no descriptors; a damaged face says what is wrong with it.
    if (file->descriptorCount() == 0 && file->problem() != "no font") {
        throw FontFileError(FontFileError::Code::unusableFont, file->problem());
    }
    if (file->descriptorCount() == 0) throw CustomCTFontError(CustomCTFontError::Code::noFontDescriptors);
    auto descriptors = file->descriptors();
    // A negative index selects the first entry, one past the end the last.
    size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), descriptors.size() - 1);
    return descriptors[i];
}

}  // namespace font_descriptor

}  // namespace kn

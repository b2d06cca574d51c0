/*
 * Maps text and scalars to glyph IDs, lists the IDs of a font and looks up character names. Text
 * is decoded to scalars, and each one is put to the font directly; only when that yields 0 does
 * glyphForUTF16 ask again in UTF-16 form and report a glyph that is still missing. The two string
 * functions supply the values and names for that report. Missing glyphs keep their place as 0, so
 * entry i of a result belongs to scalar i.
 */
#include "app/typography/glyph_access.hpp"

#include <unicode/uchar.h>

#include "app/typography/console.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::font {

namespace {

// Gives "[65, 66]" for two values and "[]" for none.
template <typename T>
std::string listText(const std::vector<T>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(values[i]);
    }
    return text + "]";
}


}  // namespace

std::vector<GlyphID> glyphs(const Font& font, std::string_view text) {
    const std::u32string scalars = unicode::codePoints(text);
    return glyphsForScalars(font, std::vector<char32_t>(scalars.begin(), scalars.end()));
}

std::vector<GlyphID> glyphsForScalars(const Font& font, const std::vector<char32_t>& scalars) {
    std::vector<GlyphID> result;
    result.reserve(scalars.size());
    for (size_t i = 0; i < scalars.size(); ++i) {
        // A Unicode scalar is one character of its UTF-16 form: asked for directly, without the
        // form. A character without a glyph takes the full path, which reports it.
        const char32_t scalar = scalars[i];
        // Values above 0x10FFFF lie outside Unicode and are not put to the font here; they count
        // as 0 and take the second path.
        const GlyphID glyph = scalar <= 0x10FFFF ? font.glyphForCharacter(scalar) : 0;
        result.push_back(glyph != 0 ? glyph : glyphForUTF16(font, unicode::utf16(scalar), i));
    }
    return result;
}

GlyphID glyphForUTF16(const Font& font, const std::u16string& codeUnits, size_t index) {
    // One slot per code unit, because a scalar beyond U+FFFF takes two: U+1F600 is D83D DE00, so
    // the buffer has two entries and the first is taken as the glyph. Empty input gives 0.
    std::vector<GlyphID> buffer(codeUnits.size(), 0);
    font.glyphsForCharacters(codeUnits, buffer);
    const GlyphID glyph = buffer.empty() ? 0 : buffer.front();
    if (glyph == 0) {
        // The names are looked up only for a missing glyph, so a found one costs no name lookup.
        const std::string text = unicode::utf8(codeUnits);
        std::string names = "[";
        bool first = true;
        for (const auto& name : string::scalarNames(text)) {
            if (!first) names += ", ";
            first = false;
            names += name ? "Optional(\"" + *name + "\")" : std::string("nil");
        }
        names += "]";
        // For a missing letter A at position 0 the line reads: 0 Character [65] matches glyph
        // index zero [65], [Optional("LATIN CAPITAL LETTER A")]
        console::printLine(std::to_string(index) + " Character " +
                           listText(std::vector<unsigned>(codeUnits.begin(), codeUnits.end())) +
                           " matches glyph index zero " + listText(string::scalarValues(text)) + ", " + names);
    }
    return glyph;
}

std::pair<int64_t, int64_t> glyphRange(const Font& font) { return {0, static_cast<int64_t>(font.glyphCount())}; }

std::vector<GlyphID> allGlyphs(const Font& font) {
    // Limits the list to the IDs 0 to 65535, the span of a 16-bit number; glyphRange reports the
    // count without this limit.
    const size_t count = std::min<size_t>(font.glyphCount(), 65536);
    std::vector<GlyphID> result;
    result.reserve(count);
    for (size_t i = 0; i < count; ++i) result.push_back(static_cast<GlyphID>(i));
    return result;
}

}  // namespace kn::font

namespace kn::string {

std::vector<uint32_t> scalarValues(std::string_view text) {
    const std::u32string scalars = unicode::codePoints(text);
    return {scalars.begin(), scalars.end()};
}

std::vector<std::optional<std::string>> scalarNames(std::string_view text) {
    std::vector<std::optional<std::string>> result;
    for (char32_t scalar : unicode::codePoints(text)) {
        char buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_charName(static_cast<UChar32>(scalar), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
        // Both tests are needed: a control character such as U+000A has no name and gives length 0
        // without an error, while a name too long for the buffer gives a failure status. The empty
        // entry keeps the list in step with the scalars.
        if (U_FAILURE(status) || length <= 0) {
            result.emplace_back();
        } else {
            result.emplace_back(std::string(buffer, static_cast<size_t>(length)));
        }
    }
    return result;
}

}  // namespace kn::string

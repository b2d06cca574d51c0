/*
 * Answers the layout's questions about an optional font by passing them on to the font layer. An
 * absent font gives a null pointer, zero, false or an empty result instead of an error.
 */
#include "platform/native/text/text_font.hpp"

#include "platform/native/fonts/font_file.hpp"
#include "platform/native/fonts/system_fonts.hpp"

namespace kn::text::font_access {

FontRef defaultFont() {
    // Looked up on the first call and kept for the life of the process, including an empty result.
    static const FontRef font = [] {
        FontRef f = fontFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
        if (!f) f = SystemFonts::fontWithPostScriptName("DejaVuSans", 12);
        return f;
    }();
    return font;
}

FontRef fontFromFile(const std::string& path, double size, unsigned index) {
    const auto file = FontFile::open(path);
    if (!file) return std::nullopt;
    return file->font(static_cast<long>(index), size);
}

hb_font_t* harfBuzzFont(const FontRef& font) { return font ? font->harfBuzzFont() : nullptr; }

double pointsPerUnit(const FontRef& font) { return font ? font->harfBuzzToPoints() : 0; }

FontLineMetrics lineMetrics(const FontRef& font) {
    if (!font) return {};
    return {font->ascent(), font->descent(), font->leading()};
}

bool mapsCharacter(const FontRef& font, char32_t character) {
    // Glyph 0 is the missing-glyph slot, so it counts as not mapped.
    return font && font->glyphForCharacter(character) != 0;
}

std::vector<hb_feature_t> features(const FontRef& font) {
    return font ? font->harfBuzzFeatures() : std::vector<hb_feature_t>{};
}

FontRef fallbackFont(const FontRef& font, char32_t character) {
    if (!font) return std::nullopt;
    auto fallback = SystemFonts::fallbackFont(*font, character);
    // The system's suggestion is checked against its own character map, so a font without the
    // character is never returned.
    if (fallback && !mapsCharacter(fallback, character)) return std::nullopt;
    return fallback;
}

}  // namespace kn::text::font_access

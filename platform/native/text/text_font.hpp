#pragma once
// What the text layout asks of a font. The layout holds fonts of the font layer; everything it reads
// of them goes through these few functions.
#include <hb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/fonts/font.hpp"

namespace kn::text {

// A font of the font layer, or none (the layout then uses its default font).
using FontRef = std::optional<Font>;

struct FontLineMetrics {
    double ascent = 0;   // above the baseline, positive
    double descent = 0;  // below the baseline, positive
    double leading = 0;
};

namespace font_access {

// The layout's default font: DejaVu Sans at 12 pt (none only when that font is missing).
FontRef defaultFont();
// A font of a file at a size (none when the file cannot be read).
FontRef fontFromFile(const std::string& path, double size, unsigned index = 0);

// The HarfBuzz font of the font at its size and variation, and the factor that turns its positions
// into points.
hb_font_t* harfBuzzFont(const FontRef& font);
double pointsPerUnit(const FontRef& font);
FontLineMetrics lineMetrics(const FontRef& font);
bool mapsCharacter(const FontRef& font, char32_t character);
// The font's own feature settings, applied to every shaping with it.
std::vector<hb_feature_t> features(const FontRef& font);
// A font that maps the character, of the same size, from the installed fonts; none when none does.
FontRef fallbackFont(const FontRef& font, char32_t character);

}  // namespace font_access
}  // namespace kn::text

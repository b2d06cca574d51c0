#pragma once
// Fonts by file path or by name, as drawBot's font() takes them.
#include <optional>
#include <string>

#include "platform/native/fonts/font.hpp"

namespace kn::drawbot {

struct FontLookup {
    Font font;
    // The name matched no installed font; `font` is fontconfig's best match for it.
    bool substituted = false;
};

// An existing font file gives its first face at its default location (a variable font's default
// instance, not its first named instance). A name gives the installed font whose PostScript
// name, full name or family name (its regular style first) equals it, tried in that order; a name
// no installed font carries gives fontconfig's best match, marked as substituted. Absent only when
// no font at all can be found.
std::optional<FontLookup> lookupFont(const std::string& nameOrPath, double size);

// The font text starts in: DejaVu Sans.
Font defaultFont(double size);

// The font moved to these axis values, every other axis kept where the font has it; tags the font
// has no axis for are ignored, and no values give the font itself.
Font variedFont(const Font& font, const FontVariation& values);

}  // namespace kn::drawbot

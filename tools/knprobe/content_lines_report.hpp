#pragma once
// A section content's lines of glyphs for a font file as knprobe prints them: "lineBreak" between
// lines, {"glyph": name} for each glyph and {"glyph": name, "unencoded": true} for glyphs without
// a character.
#include <string>

#include "app/content/content_container.hpp"
#include "tools/knprobe/knprobe.hpp"

namespace kn::probe {

// A font file that does not open, or whose glyphs cannot be read, is a ProbeError.
Json contentLinesReport(const content::ContentContainer& content, bool removeEmptyGlyphs, bool removeMissingGlyphs,
                        const std::string& fontPath);

}  // namespace kn::probe

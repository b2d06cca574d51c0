#pragma once
// A static TrueType copy of a face, made from FreeType's outlines, for PDF writers.
//
// Cairo writes a font's widths in whole thousandths of an em, cut from the face's own advances, and
// places glyphs by them; it writes a variable face at any other than its default outlines as a
// font of its own making, with a made-up name. The copy has, for every glyph id of the face, the
// outline FreeType gives at the face's variation, in units of an em of 1,000 times a whole number
// (so that the outlines keep their shape to a fraction of a unit of the original), and an advance
// of whole thousandths of an em, the nearest to the face's own: its widths are written whole, and
// Cairo's own advances are the PDF's. Its character map is the face's; its names are the face's
// own, or, for a copy at an instance, the instance's PostScript name.
#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kn {

// The copy of `face` (TrueType outlines only: glyf and loca) at its current variation, or empty when
// the face has other outlines, colour or bitmap glyphs, an outline that does not fit the copy's
// units, or a table missing.
// `postScriptName`, when not empty, names the copy (family name, full name and PostScript name);
// else the face's own name table is kept. FreeType calls on `face` are the caller's to guard.
std::vector<uint8_t> staticTrueTypeCopy(FT_Face face, const std::string& postScriptName);

// The PostScript name of a variable face at its current design coordinates, by the rules for
// variable fonts: a named instance's own PostScript name, or the family's prefix (name 25, else the
// family name without spaces) and the instance's style ("Family-SemiBold"); any other instance the
// prefix and each axis off its default ("Family_650wght_75wdth"). At its default outlines the name
// of the named instance there (the roman and italic files of one family then differ, "Family-Regular"
// and "Family-Italic", where both name themselves "Family"); empty without such an instance, and for a
// face that is not variable.
std::string instancePostScriptName(FT_Face face);

// Whether the face is variable and drawn at other than its default outlines.
bool isAtNonDefaultInstance(FT_Face face);

}  // namespace kn

#pragma once
// The character map of a drawing copy, as Cairo's PDF writer reads it. For every glyph it embeds,
// Cairo looks for a character of the glyph in the face's Windows Unicode BMP subtable (3, 1) of
// format 4, reading the subtable from the face anew and going through all its segments: for the
// 65,535 glyphs of a CJK face that was an eighth of a glyph chart's work. Cairo wants the character
// only to tell the glyphs it writes with single-byte codes (those of a Windows Latin character)
// from the others, and as the glyph's text where the text drawn gives none. So the copy's format 4
// subtables map each glyph whose own character (the lowest one the map gives it) is a Windows Latin
// character to that character, and nothing else, while the full map stays in the face's UCS-4
// subtables (format 12), which FreeType and HarfBuzz choose first. The text of every glyph drawn
// comes from the text handed to Cairo, as before.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

// Bytes that replace as many bytes of a font file at `offset`.
struct ByteReplacement {
    size_t offset = 0;
    std::vector<uint8_t> bytes;
};

// Whether Cairo's PDF writer can write the character with a single byte (WinAnsiEncoding): the
// printable characters of Windows code page 1252.
bool isWindowsLatinCharacter(char32_t character);

// For a single font of `length` bytes at `data` (not a collection): the replacements of its 'cmap'
// table and of that table's checksum that give its format 4 Unicode subtables only the glyphs'
// Windows Latin own characters, in no more room than the table had. None (the font keeps its map)
// when the map has no format 4 subtable of (3, 1), no UCS-4 subtable of format 12 holding the full
// map, or anything the writer does not read; the table's length and every other table stay as
// they are.
std::vector<ByteReplacement> drawingCharacterMap(const uint8_t* data, size_t length);

}  // namespace kn

#pragma once
// The glyph-name text rules: which texts are glyph names, the glyph names found in a typed text,
// and the production ("uni") name of a character.
#include <string>
#include <string_view>
#include <vector>

namespace kn::character_set {

// The digits, the ASCII letters and "_", ".", "-".
inline constexpr std::string_view glyphNameCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_.-";
// The ASCII letters.
inline constexpr std::string_view glyphNameStartCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace kn::character_set

namespace kn::unicode_scalar {

bool isGlyphNameCharacter(char32_t c);
bool isGlyphNameStartCharacter(char32_t c);
// The code point in upper-case hexadecimal: "uni" and four digits or more below U+10000
// (uni0041), "u" and the digits from U+10000 on (u1F600).
std::string uniGlyphName(char32_t c);

}  // namespace kn::unicode_scalar

namespace kn::string {

// Not empty, at most 100 characters, and ".notdef" or glyph-name characters only, starting with a
// letter.
bool isGlyphName(std::string_view text);
// Whether every character is a glyph-name character (true for the empty text).
bool consistsOfGlyphNameCharacters(std::string_view text);

}  // namespace kn::string

namespace kn {

// The glyph names in a typed text, in order and with repeats: the text is cut at every character
// that is not a glyph-name character and the pieces that are glyph names are kept.
std::vector<std::string> glyphNames(std::string_view text);

}  // namespace kn

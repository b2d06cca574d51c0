/*
 * Looks up glyph names in the bytes of a 'post' table without copying them. The constructor
 * decides once whether the table can be used and, for version 2.0, notes where each of its own
 * names begins, so that name() can go from glyph to index to name without walking the list. Names
 * from the table are views into the caller's data, while standard names are views of static text.
 */
#include "platform/native/fonts/post_table.hpp"

#include <array>
#include <cstring>

#include "platform/native/fonts/table_bytes.hpp"

namespace kn::post_table {

namespace {

// The position is the meaning: version 1.0 looks names up by glyph number and version 2.0 by
// index, so the order must not change. A missing entry would still compile, leaving an empty name
// at the end and shifting those after the gap.
constexpr std::array<std::string_view, 258> standardNames{
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less",
    "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright",
    "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde",
    "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis", "Udieresis", "aacute", "agrave",
    "acircumflex", "adieresis", "atilde", "aring", "ccedilla", "eacute", "egrave", "ecircumflex", "edieresis",
    "iacute", "igrave", "icircumflex", "idieresis", "ntilde", "oacute", "ograve", "ocircumflex", "odieresis",
    "otilde", "uacute", "ugrave", "ucircumflex", "udieresis", "dagger", "degree", "cent", "sterling", "section",
    "bullet", "paragraph", "germandbls", "registered", "copyright", "trademark", "acute", "dieresis", "notequal",
    "AE", "Oslash", "infinity", "plusminus", "lessequal", "greaterequal", "yen", "mu", "partialdiff", "summation",
    "product", "pi", "integral", "ordfeminine", "ordmasculine", "Omega", "ae", "oslash", "questiondown",
    "exclamdown", "logicalnot", "radical", "florin", "approxequal", "Delta", "guillemotleft", "guillemotright",
    "ellipsis", "nonbreakingspace", "Agrave", "Atilde", "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft",
    "quotedblright", "quoteleft", "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis", "fraction",
    "currency", "guilsinglleft", "guilsinglright", "fi", "fl", "daggerdbl", "periodcentered", "quotesinglbase",
    "quotedblbase", "perthousand", "Acircumflex", "Ecircumflex", "Aacute", "Edieresis", "Egrave", "Iacute",
    "Icircumflex", "Idieresis", "Igrave", "Oacute", "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex",
    "Ugrave", "dotlessi", "circumflex", "tilde", "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut",
    "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron", "zcaron", "brokenbar", "Eth", "eth",
    "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply", "onesuperior", "twosuperior", "threesuperior",
    "onehalf", "onequarter", "threequarters", "franc", "Gbreve", "gbreve", "Idotaccent", "Scedilla", "scedilla",
    "Cacute", "cacute", "Ccaron", "ccaron", "dcroat"};

constexpr uint32_t postVersion1 = 0x00010000;
constexpr uint32_t postVersion2 = 0x00020000;
// The fixed header before a version 2.0 table's glyph count.
constexpr size_t postHeaderLength = 32;
// HarfBuzz indexes no more of a table's own names.
constexpr size_t mostOwnNames = 65535;

}  // namespace

GlyphNames::GlyphNames(const uint8_t* data, size_t length) : data_(data), length_(length) {
    // Each early return leaves version_ at none, so name() then answers with nothing for every
    // glyph.
    if (!data || length < postHeaderLength) return;
    const uint32_t version = bigEndian32(data);
    if (version == postVersion1) {
        version_ = Version::standard;
        return;
    }
    // The two extra bytes are the glyph count, read on the next line.
    if (version != postVersion2 || length < postHeaderLength + 2) return;
    const unsigned count = bigEndian16(data + postHeaderLength);
    // The list has two bytes per glyph: with 3 glyphs the names start at 32 + 2 + 6 = 40.
    const size_t namesStart = postHeaderLength + 2 + size_t{count} * 2;
    // A table whose index list does not fit is one HarfBuzz takes to have no names.
    if (namesStart > length) return;
    // Set only once the whole index list is known to fit; name() relies on this and reads a
    // glyph's index without checking the length again.
    version_ = Version::indexed;
    indexedGlyphs_ = count;
    // A name counts when all its bytes are in the table.
    for (size_t at = namesStart; nameOffsets_.size() < mostOwnNames && at < length && at + data[at] < length;
         at += 1 + size_t{data[at]}) {
        // Names starting at 40 with the bytes 1 A 2 f i give the offsets 40 and 42. If the table
        // ended after the f, the second name would be left out and the walk would stop. Names of
        // length zero are recorded too, since skipping them would shift the indices of all that
        // follow.
        nameOffsets_.push_back(static_cast<uint32_t>(at));
    }
}

std::optional<std::string_view> GlyphNames::name(unsigned glyph) const {
    if (version_ == Version::standard) {
        // Version 1.0 covers just the standard set, so a glyph past its end has no name here.
        if (glyph >= standardNames.size()) return std::nullopt;
        return standardNames[glyph];
    }
    if (version_ != Version::indexed || glyph >= indexedGlyphs_) return std::nullopt;
    unsigned index = bigEndian16(data_ + postHeaderLength + 2 + size_t{glyph} * 2);
    if (index < standardNames.size()) return standardNames[index];
    // The table's own names are numbered on from the standard ones: index 258 is its first and 260
    // its third. The test above keeps this from going below zero.
    index -= standardNames.size();
    if (index >= nameOffsets_.size()) return std::nullopt;
    const uint8_t* entry = data_ + nameOffsets_[index];
    const size_t length = entry[0];
    // An empty name is no name; a name is read up to a zero byte within it.
    if (length == 0) return std::nullopt;
    const char* text = reinterpret_cast<const char*>(entry + 1);
    const void* zero = std::memchr(text, 0, length);
    // The stored text has no terminator, so the length must come from here. An entry 5 a b 0 c d
    // gives "ab".
    return std::string_view(text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : length);
}

}  // namespace kn::post_table

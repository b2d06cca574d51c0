#pragma once
// Small value types of the font layer: glyph identifiers, axes, feature settings, variations,
// name keys and four-character tags. Geometry comes from the core layer.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/core/geometry.hpp"

namespace kn {

// A glyph identifier of a font; glyph 0 is the font's .notdef glyph.
using GlyphID = uint16_t;

// Axis values of a variable font: four-letter axis tag → value in the axis's own units.
using FontVariation = std::map<std::string, double>;

// One variation axis of a font, in the order of its 'fvar' table.
struct FontAxis {
    std::string tag;                  // four characters, e.g. "wght"
    std::optional<std::string> name;  // the axis name from the 'name' table (English first); absent when missing
    double minimumValue = 0;
    double defaultValue = 0;
    double maximumValue = 0;
    bool hidden = false;              // the axis is flagged as hidden from users
    friend bool operator==(const FontAxis&, const FontAxis&) = default;
};

// One OpenType feature setting: a four-letter tag and a value (0 off, 1 on, n selects an alternate).
struct FontFeatureSetting {
    std::string tag;
    uint32_t value = 1;
    friend bool operator==(const FontFeatureSetting&, const FontFeatureSetting&) = default;
};

// The names of a font that Core Text offers by key. Each reads the English entry first
// (Windows en-US, then other Windows English, then Macintosh English, then the first entry).
enum class FontNameKey {
    copyright,          // ID 0
    family,             // ID 16, else ID 1
    subFamily,          // ID 2
    style,              // the named instance's subfamily name; else ID 17; else ID 2
    uniqueIdentifier,   // ID 3
    full,               // named instance: family + " " + its subfamily name; else ID 4
    version,            // ID 5
    postScript,         // named instance: its PostScript name (or the derived one); else ID 6
    trademark,          // ID 7
    manufacturer,       // ID 8
    designer,           // ID 9
    description,        // ID 10
    vendorURL,          // ID 11
    designerURL,        // ID 12
    license,            // ID 13
    licenseURL,         // ID 14
    sampleText,         // ID 19
};

// The 32-bit code of a tag of up to four characters, padded with blanks ("CFF" → 'CFF ').
uint32_t fontTagCode(std::string_view tag);
// The four characters of a 32-bit tag code, as bytes (0x77676874 → "wght").
std::string fontTagString(uint32_t code);

}  // namespace kn

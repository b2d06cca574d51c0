#include "app/typography/glyph_name_rules.hpp"

#include <cstdio>

namespace kn::unicode_scalar {

bool isGlyphNameCharacter(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' ||
           c == '-';
}

bool isGlyphNameStartCharacter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string uniGlyphName(char32_t c) {
    char buffer[16];
    if (c < 0x10000) {
        std::snprintf(buffer, sizeof buffer, "uni%04X", static_cast<unsigned>(c));
    } else {
        std::snprintf(buffer, sizeof buffer, "u%X", static_cast<unsigned>(c));
    }
    return buffer;
}

}  // namespace kn::unicode_scalar

namespace kn::string {

// Glyph-name characters are ASCII, so a byte of a multi-byte character is never one of them.
bool consistsOfGlyphNameCharacters(std::string_view text) {
    for (char c : text) {
        if (!unicode_scalar::isGlyphNameCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool isGlyphName(std::string_view text) {
    if (text.empty()) return false;
    // Any text longer than 100 bytes either has more than 100 characters or holds non-ASCII ones,
    // which fail the character rule below all the same.
    if (text.size() > 100) return false;
    if (text == ".notdef") return true;
    return consistsOfGlyphNameCharacters(text) &&
           unicode_scalar::isGlyphNameStartCharacter(static_cast<unsigned char>(text.front()));
}

}  // namespace kn::string

namespace kn {

std::vector<std::string> glyphNames(std::string_view text) {
    std::vector<std::string> result;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && unicode_scalar::isGlyphNameCharacter(static_cast<unsigned char>(text[i]))) continue;
        const std::string_view piece = text.substr(start, i - start);
        if (!piece.empty() && string::isGlyphName(piece)) result.emplace_back(piece);
        start = i + 1;
    }
    return result;
}

}  // namespace kn

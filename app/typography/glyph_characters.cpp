#include "app/typography/glyph_characters.hpp"

#include <cstdio>

#include "app/typography/console.hpp"
#include "app/typography/unicode_scalar_helpers.hpp"

namespace kn::glyph_characters_detail {

std::string joinedText(const std::vector<char32_t>& characters) { return unicode_scalars::joined(characters, " "); }

std::string debugForm(char32_t c) {
    std::string text = "\"";
    switch (c) {
    case U'"': text += "\\\""; break;
    case U'\\': text += "\\\\"; break;
    case U'\t': text += "\\t"; break;
    case U'\n': text += "\\n"; break;
    case U'\r': text += "\\r"; break;
    default:
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(c));
            text += buffer;
        } else {
            text += unicode_scalar::text(c);
        }
    }
    return text + "\"";
}

std::string debugForm(const std::vector<char32_t>& characters) {
    std::string text = "[";
    for (size_t i = 0; i < characters.size(); ++i) {
        if (i > 0) text += ", ";
        text += debugForm(characters[i]);
    }
    return text + "]";
}

void log(bool verbose, const std::string& line) {
    if (verbose) console::printLine(line);
}

void flushCurrentCombo(std::vector<char32_t>& currentCombo, bool verbose, std::vector<GlyphCharacter>& pending) {
    if (!currentCombo.empty()) {
        if (verbose) log(true, "\t\t Adding character or combo " + joinedText(currentCombo) + " " + debugForm(currentCombo));
        pending.push_back(*GlyphCharacter::fromCharacters(currentCombo));
    }
    currentCombo.clear();
}

void appendUnsplit(const GlyphCharacterMap& map, size_t index, bool verbose, std::vector<GlyphCharacter>& result) {
    const CharactersPerGlyph& perGlyph = map.charactersPerGlyph();
    const std::string& name = perGlyph.key(index);
    const std::vector<char32_t>& characters = perGlyph.value(index);
    if (verbose) log(true, "\t " + name + " " + joinedText(characters) + " " + debugForm(characters));
    if (characters.size() == 1) {
        result.push_back(GlyphCharacter::character(characters.front()));
        if (verbose) log(true, "\t\t Adding character " + joinedText(characters) + " " + debugForm(characters.front()));
    } else if (characters.size() > 1) {
        result.push_back(GlyphCharacter::characterCombo(characters));
        if (verbose) log(true, "\t\t Adding combo " + joinedText(characters) + " " + debugForm(characters));
    } else if (auto associated = associatedCharacter(name, perGlyph)) {
        result.push_back(GlyphCharacter::unencodedGlyphWithAssociatedCharacter(name, *associated));
        if (verbose) {
            log(true, "\t\t Adding unencoded glyph associated with " + joinedText({*associated}) + " " +
                          debugForm(*associated));
        }
    } else {
        result.push_back(GlyphCharacter::unencodedGlyph(name));
        log(verbose, "\t\t Adding unencoded glyph");
    }
}

}  // namespace kn::glyph_characters_detail

namespace kn {

std::vector<GlyphCharacter> glyphCharacters(const GlyphCharacterMap& map, bool verbose, std::stop_token stopToken) {
    namespace detail = glyph_characters_detail;
    const CharactersPerGlyph& perGlyph = map.charactersPerGlyph();
    detail::log(verbose, "Creating glyph characters for a set of " + std::to_string(perGlyph.size()) + " glyphs...");
    std::vector<GlyphCharacter> result;
    result.reserve(perGlyph.size());
    for (size_t i = 0; i < perGlyph.size(); ++i) {
        if (stopToken.stop_requested()) break;
        detail::appendUnsplit(map, i, verbose, result);
    }
    detail::log(verbose, "Finished creating " + std::to_string(result.size()) + " glyph characters...");
    return result;
}

}  // namespace kn

/*
 * Turns each glyph of a map into glyph characters, in glyph-index order, and can break combos
 * apart on the way. A glyph with one character or none gives one entry; a glyph with several gives
 * one combo or, under a split, the list that the separation step returns. That step keeps finished
 * entries apart from the combo still open, and flushes the open one before adding a separate
 * character so that the order holds. In verbose mode the decisions are also printed as they are
 * made.
 */
#include "app/typography/glyph_characters.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/typography/console.hpp"
#include "app/typography/unicode_scalar_helpers.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

using SeparationPolicy = SplitCharacterCombos::SeparationPolicy;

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
            text += unicode::utf8(c);
        }
    }
    return text + "\"";
}

// A list of A and a tab is shown as ["A", "\t"], and an empty list as [].
std::string debugForm(const std::vector<char32_t>& characters) {
    std::string text = "[";
    for (size_t i = 0; i < characters.size(); ++i) {
        if (i > 0) text += ", ";
        text += debugForm(characters[i]);
    }
    return text + "]";
}

// The text and the debug form of a character or a list, as the log lines show them.
std::string shown(char32_t c) { return unicode::utf8(c) + " " + debugForm(c); }
std::string shown(const std::vector<char32_t>& characters) {
    return joinedText(characters) + " " + debugForm(characters);
}

// The line is built before this test runs, so callers that format characters check the flag
// themselves first and only cheap lines depend on the test here.
void log(bool verbose, const std::string& line) {
    if (verbose) console::printLine(line);
}

// Appends the current combo (one character: `character`, more: `characterCombo`) and empties it.
void flushCurrentCombo(std::vector<char32_t>& currentCombo, bool verbose, std::vector<GlyphCharacter>& pending) {
    if (!currentCombo.empty()) {
        if (verbose) log(true, "\t\t Adding character or combo " + shown(currentCombo));
        // fromCharacters returns an optional, and dereferencing it relies on the list not being
        // empty, as tested above.
        pending.push_back(*GlyphCharacter::fromCharacters(currentCombo));
    }
    currentCombo.clear();
}

// The entries of one combo glyph with the characters L under a split.
std::vector<GlyphCharacter> separated(const std::vector<char32_t>& characters, const SplitCharacterCombos& split,
                                      SeparationPolicy policy, bool verbose) {
    std::vector<GlyphCharacter> pending;
    std::vector<char32_t> currentCombo;
    for (char32_t c : characters) {
        if (verbose) log(true, "\t\t\t Looking up character " + shown(c));
        // The open combo was taken whole when its first character turned up, so its other
        // characters are already covered. With A, B, C, where C is separated and A B remains a
        // combo, A opens the combo, B is skipped here, and C closes it: the result is A B, then C.
        if (std::find(currentCombo.begin(), currentCombo.end(), c) != currentCombo.end()) {
            if (verbose) log(true, "\t\t\t Skipping already-added character " + shown(c));
            continue;
        }
        if (split.separatedCharacters.count(c)) {
            if (policy == SeparationPolicy::togetherOrAllSeparate) {
                log(verbose, "\t\t\t Adding all characters individually (breaking it up due to separation policy)");
                // One separated character is enough to replace what was collected with single
                // entries for all the characters. Clearing first means that a second separated
                // character rebuilds the same list instead of doubling it.
                pending.clear();
                for (char32_t each : characters) pending.push_back(GlyphCharacter::character(each));
                currentCombo.clear();
            } else {
                // The open combo began earlier in the list, so it has to be added before this
                // character.
                flushCurrentCombo(currentCombo, verbose, pending);
                pending.push_back(GlyphCharacter::character(c));
                if (verbose) log(true, "\t\t\t Adding character " + shown(c));
            }
            continue;
        }
        // The first remaining combo that contains the character wins. A character that is neither
        // separated nor part of a remaining combo adds no entry.
        const auto combo = std::find_if(split.remainingCombos.begin(), split.remainingCombos.end(), [c](const auto& combo) {
            return std::find(combo.begin(), combo.end(), c) != combo.end();
        });
        if (combo != split.remainingCombos.end()) {
            flushCurrentCombo(currentCombo, verbose, pending);
            // The combo is taken as the split holds it, without cutting it down to this glyph's
            // characters.
            currentCombo = *combo;
            if (verbose) log(true, "\t\t\t\t Found a matching combo " + shown(currentCombo));
        }
    }
    // No later character closes the last open combo, so it would be lost without this call.
    flushCurrentCombo(currentCombo, verbose, pending);
    return pending;
}

}  // namespace

std::vector<GlyphCharacter> glyphCharacters(const GlyphCharacterMap& map, const std::optional<SplitCharacterCombos>& split,
                                            SeparationPolicy separationPolicy, bool verbose, std::stop_token stopToken) {
    // A split with no separated characters counts as no split: combos stay whole and its remaining
    // combos are not consulted.
    const bool splitting = split && !split->separatedCharacters.empty();
    const CharactersPerGlyph& perGlyph = map.charactersPerGlyph();
    log(verbose, "Creating glyph characters for a set of " + std::to_string(perGlyph.size()) + " glyphs...");
    std::vector<GlyphCharacter> result;
    result.reserve(perGlyph.size());
    for (size_t i = 0; i < perGlyph.size(); ++i) {
        // A stop keeps the entries made so far, and the closing log line then counts only those.
        if (stopToken.stop_requested()) break;
        const std::string& name = perGlyph.key(i);
        const CharacterList characters = perGlyph.value(i);
        if (verbose) log(true, "\t " + name + " " + shown(characters.vector()));
        // Without a split, these cases give the same entries as the map's own list of glyph
        // characters.
        if (characters.size() == 1) {
            result.push_back(GlyphCharacter::character(characters.front()));
            if (verbose) log(true, "\t\t Adding character " + shown(characters.front()));
        } else if (characters.size() > 1 && splitting) {
            // One glyph may add several entries here, so positions in the result no longer match
            // glyph indexes, and the size reserved above is only a starting point.
            const std::vector<GlyphCharacter> pending = separated(characters.vector(), *split, separationPolicy, verbose);
            result.insert(result.end(), pending.begin(), pending.end());
        } else if (characters.size() > 1) {
            result.push_back(GlyphCharacter::characterCombo(characters.vector()));
            if (verbose) log(true, "\t\t Adding combo " + shown(characters.vector()));
        } else if (auto associated = associatedCharacter(name, perGlyph)) {
            result.push_back(GlyphCharacter::unencodedGlyphWithAssociatedCharacter(name, *associated));
            if (verbose) log(true, "\t\t Adding unencoded glyph associated with " + shown(*associated));
        } else {
            result.push_back(GlyphCharacter::unencodedGlyph(name));
            log(verbose, "\t\t Adding unencoded glyph");
        }
    }
    log(verbose, "Finished creating " + std::to_string(result.size()) + " glyph characters...");
    return result;
}

}  // namespace kn

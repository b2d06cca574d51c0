#pragma once
// The glyph characters that stand for all glyphs of a font, in glyph-index order: one entry per
// glyph, except that a split of the characters (a SplitCharacterCombos) may break a glyph reached
// by several characters into several entries. With `verbose` every decision is written to standard
// output. Cancellation is checked before each glyph; a cancelled run gives the entries made so far.
#include <algorithm>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/typography/glyph_character_map.hpp"

namespace kn::glyph_characters_detail {

std::string joinedText(const std::vector<char32_t>& characters);
std::string debugForm(char32_t character);
std::string debugForm(const std::vector<char32_t>& characters);
void log(bool verbose, const std::string& line);
// Appends the current combo (one character: `character`, more: `characterCombo`) and empties it.
void flushCurrentCombo(std::vector<char32_t>& currentCombo, bool verbose, std::vector<GlyphCharacter>& pending);
// The entry of a glyph with no or one character, or of a combo glyph without a split.
void appendUnsplit(const GlyphCharacterMap& map, size_t index, bool verbose, std::vector<GlyphCharacter>& result);

}  // namespace kn::glyph_characters_detail

namespace kn {

// Without a split: one entry per glyph.
std::vector<GlyphCharacter> glyphCharacters(const GlyphCharacterMap& map, bool verbose = false,
                                            std::stop_token stopToken = {});

// With a split (SplitCharacterCombos: separatedCharacters, a set of characters; remainingCombos,
// a set of character lists; and its SeparationPolicy).
template <typename Split>
std::vector<GlyphCharacter> glyphCharacters(const GlyphCharacterMap& map, const std::optional<Split>& split,
                                            typename Split::SeparationPolicy separationPolicy, bool verbose = false,
                                            std::stop_token stopToken = {}) {
    namespace detail = glyph_characters_detail;
    if (!split || split->separatedCharacters.empty()) return glyphCharacters(map, verbose, stopToken);
    const bool allSeparate = separationPolicy == Split::SeparationPolicy::togetherOrAllSeparate;
    const CharactersPerGlyph& perGlyph = map.charactersPerGlyph();
    detail::log(verbose, "Creating glyph characters for a set of " + std::to_string(perGlyph.size()) + " glyphs...");
    std::vector<GlyphCharacter> result;
    for (size_t i = 0; i < perGlyph.size(); ++i) {
        if (stopToken.stop_requested()) break;
        const std::vector<char32_t>& characters = perGlyph.value(i);
        if (characters.size() < 2) {
            detail::appendUnsplit(map, i, verbose, result);
            continue;
        }
        if (verbose) {
            detail::log(true, "\t " + perGlyph.key(i) + " " + detail::joinedText(characters) + " " +
                                  detail::debugForm(characters));
        }
        std::vector<GlyphCharacter> pending;
        std::vector<char32_t> currentCombo;
        for (char32_t c : characters) {
            if (verbose) {
                detail::log(true, "\t\t\t Looking up character " + detail::joinedText({c}) + " " + detail::debugForm(c));
            }
            if (std::find(currentCombo.begin(), currentCombo.end(), c) != currentCombo.end()) {
                if (verbose) {
                    detail::log(true, "\t\t\t Skipping already-added character " + detail::joinedText({c}) + " " +
                                          detail::debugForm(c));
                }
                continue;
            }
            if (split->separatedCharacters.count(c)) {
                if (allSeparate) {
                    detail::log(verbose, "\t\t\t Adding all characters individually (breaking it up due to separation policy)");
                    pending.clear();
                    for (char32_t each : characters) pending.push_back(GlyphCharacter::character(each));
                    currentCombo.clear();
                } else {
                    detail::flushCurrentCombo(currentCombo, verbose, pending);
                    pending.push_back(GlyphCharacter::character(c));
                    if (verbose) {
                        detail::log(true, "\t\t\t Adding character " + detail::joinedText({c}) + " " + detail::debugForm(c));
                    }
                }
                continue;
            }
            for (const auto& combo : split->remainingCombos) {
                if (std::find(combo.begin(), combo.end(), c) == combo.end()) continue;
                detail::flushCurrentCombo(currentCombo, verbose, pending);
                currentCombo.assign(combo.begin(), combo.end());
                if (verbose) {
                    detail::log(true, "\t\t\t\t Found a matching combo " + detail::joinedText(currentCombo) + " " +
                                          detail::debugForm(currentCombo));
                }
                break;
            }
        }
        detail::flushCurrentCombo(currentCombo, verbose, pending);
        result.insert(result.end(), pending.begin(), pending.end());
    }
    detail::log(verbose, "Finished creating " + std::to_string(result.size()) + " glyph characters...");
    return result;
}

}  // namespace kn

/*
 * Computes the hashes of the glyph identities and the readable name of an identity shared by
 * several styles. Both hashes start from the glyph character and then mix in the remaining fields
 * that equality compares.
 */
#include "app/glyphgrid/grid_element_ids.hpp"

#include "app/typography/unicode_scalar_helpers.hpp"
#include "platform/native/core/hashing.hpp"

namespace kn::GridLayout {

size_t SingleStyleGlyphID::hash() const {
    size_t seed = glyphCharacter.hash();
    hashing::combine(seed, static_cast<int>(glyphIndex));
    hashing::combine(seed, glyphName);
    hashing::combineRaw(seed, std::hash<Uuid>{}(fontStyleID));
    return seed;
}

std::string MultiStyleGlyphID::name() const {
    if (const auto* character = glyphCharacter.as<GlyphCharacter::Character>()) {
        return unicode_scalar::codePointText(character->character);
    }
    if (const auto* combo = glyphCharacter.as<GlyphCharacter::CharacterCombo>()) {
        std::string text;
        // The space goes only before the second and later code points; a combination without
        // characters yields an empty text.
        for (char32_t c : combo->characters) text += (text.empty() ? "" : " ") + unicode_scalar::codePointText(c);
        return text;
    }
    if (const auto* glyph = glyphCharacter.as<GlyphCharacter::UnencodedGlyphWithAssociatedCharacter>()) {
        return glyph->glyphName;
    }
    // The three other kinds have returned by now, so the pointer is used without a test. A further
    // kind needs its own branch above.
    return glyphCharacter.as<GlyphCharacter::UnencodedGlyph>()->glyphName;
}

size_t MultiStyleGlyphID::hash() const {
    size_t seed = glyphCharacter.hash();
    hashing::combineRaw(seed, fontStyleIDs.size());
    for (const auto& id : fontStyleIDs) hashing::combineRaw(seed, std::hash<Uuid>{}(id));
    return seed;
}

}  // namespace kn::GridLayout

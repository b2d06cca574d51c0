/*
 * Builds, prints, hashes and compares a value that is one of four variant cases. The list-based
 * factories choose the case from the number of characters, and the overload with a glyph name
 * covers the empty list. Printing and hashing visit the variant with one overload per case, so a
 * case added without its overload does not compile. Equality and hash both take in the case and
 * its contents, and must keep doing so together for hashed containers to work.
 */
#include "app/typography/glyph_character.hpp"

#include "platform/native/core/hashing.hpp"
#include "app/typography/unicode_scalar_helpers.hpp"

namespace kn {

std::optional<GlyphCharacter> GlyphCharacter::fromCharacters(std::vector<char32_t> characters) {
    if (characters.empty()) return std::nullopt;
    // A single character must not become a combo of one. Equality also compares the case, so the
    // two forms of the same character would be unequal and hash from different starts.
    if (characters.size() == 1) return character(characters.front());
    return characterCombo(std::move(characters));
}

GlyphCharacter GlyphCharacter::fromCharacters(std::vector<char32_t> characters, std::string glyphName) {
    if (characters.empty()) return unencodedGlyph(std::move(glyphName));
    // The dereference holds because the list is not empty here, and the other overload returns
    // none only for an empty list. The glyph name is dropped on this path.
    return *fromCharacters(std::move(characters));
}

std::string GlyphCharacter::description() const {
    struct Visitor {
        std::string operator()(const Character& c) const {
            return "character(" + unicode_scalar::codePointText(c.character) + ")";
        }
        std::string operator()(const CharacterCombo& c) const {
            std::string text = "characterCombo(";
            for (size_t i = 0; i < c.characters.size(); ++i) {
                if (i > 0) text += ", ";
                text += unicode_scalar::codePointText(c.characters[i]);
            }
            return text + ")";
        }
        std::string operator()(const UnencodedGlyphWithAssociatedCharacter& c) const {
            return "unencodedGlyphWithAssociatedCharacter(" + c.glyphName + ", " +
                   unicode_scalar::codePointText(c.character) + ")";
        }
        std::string operator()(const UnencodedGlyph& c) const { return "unencodedGlyph(" + c.glyphName + ")"; }
    };
    return std::visit(Visitor{}, value_);
}

size_t GlyphCharacter::hash() const {
    size_t seed = 0;
    // The case goes in first, so contents that look alike, such as one character alone and the
    // same one in a combo, are hashed from different starting values.
    hashing::combine(seed, static_cast<long long>(caseNumber()));
    struct Visitor {
        // Held by reference so that the const call operators can still update the caller's seed; a
        // copy would lose their work.
        size_t& seed;
        void operator()(const Character& c) const { hashing::combineRaw(seed, static_cast<uint32_t>(c.character)); }
        void operator()(const CharacterCombo& c) const {
            // The length goes in before the characters, which follow in order, as order also
            // counts in equality.
            hashing::combineRaw(seed, c.characters.size());
            for (char32_t ch : c.characters) hashing::combineRaw(seed, static_cast<uint32_t>(ch));
        }
        void operator()(const UnencodedGlyphWithAssociatedCharacter& c) const {
            hashing::combine(seed, c.glyphName);
            hashing::combineRaw(seed, static_cast<uint32_t>(c.character));
        }
        void operator()(const UnencodedGlyph& c) const { hashing::combine(seed, c.glyphName); }
    };
    std::visit(Visitor{seed}, value_);
    return seed;
}

GlyphCharacter::GlyphCharacter(const GlyphCharacter& other) = default;
// Being noexcept lets std::vector move its elements instead of copying them when it grows.
GlyphCharacter::GlyphCharacter(GlyphCharacter&& other) noexcept = default;
GlyphCharacter& GlyphCharacter::operator=(const GlyphCharacter& other) = default;
GlyphCharacter& GlyphCharacter::operator=(GlyphCharacter&& other) noexcept = default;
GlyphCharacter::~GlyphCharacter() = default;

// The variant compares the case first and the contents only when the cases agree, so an unencoded
// glyph with an associated character never equals a plain unencoded glyph of the same name.
bool operator==(const GlyphCharacter& a, const GlyphCharacter& b) { return a.value_ == b.value_; }

}  // namespace kn

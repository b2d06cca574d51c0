#pragma once
// GlyphCharacterMap: for one font, which characters reach which glyph and what to call a glyph
// that no character reaches. Built once from the font (or from a ready ordered map) and then only
// read; any number of threads may read a map at once. Copies share the built tables, so a map
// handed to every lexicon of a font costs one build.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/typography/characters_per_glyph.hpp"
#include "app/typography/glyph_character.hpp"
#include "platform/native/fonts/font.hpp"

namespace kn {

class GlyphCharacterMap {
public:
    // A map with no glyphs.
    GlyphCharacterMap() = default;
    // Copies share the tables; a map moved from keeps them too, so it stays whole.
    GlyphCharacterMap(const GlyphCharacterMap&) = default;
    GlyphCharacterMap& operator=(const GlyphCharacterMap&) = default;

    // The map of a font. `glyphNames`, when given, names the glyphs in glyph-index order and must
    // hold exactly one name per glyph (else there is no map); repeated names in it are made unique
    // as the names read from the font are. Without names they are read from the font. No map when
    // the names cannot be had or the build is cancelled before the characters' glyphs are known;
    // cancelled later, the map lacks the glyph characters of the glyphs not reached.
    static std::optional<GlyphCharacterMap> fromFont(const Font& font,
                                                     const std::optional<std::vector<std::string>>& glyphNames = std::nullopt,
                                                     std::stop_token stopToken = {});

    // A map from a ready ordered map: ".notdef" is moved (or added) to the front unless the map is
    // empty; no cleaning rules apply.
    explicit GlyphCharacterMap(CharactersPerGlyph charactersPerGlyph, std::stop_token stopToken = {});

    // --- Fields ---------------------------------------------------------------------------------
    // The glyph names in glyph-index order.
    const std::vector<std::string>& glyphNames() const { return data_->charactersPerGlyph.keys(); }
    // Every glyph in glyph-index order with the characters that reach it, ascending.
    const CharactersPerGlyph& charactersPerGlyph() const { return data_->charactersPerGlyph; }
    // A character and the index of the glyph it reaches.
    struct CharacterGlyph {
        char32_t character = 0;
        uint32_t glyph = 0;
        friend bool operator==(const CharacterGlyph&, const CharacterGlyph&) = default;
    };
    // Every character that reaches a glyph with that glyph, ascending by character.
    const std::vector<CharacterGlyph>& glyphPerCharacter() const { return data_->glyphPerCharacter; }
    // The glyph character of every glyph in glyph-index order (of the glyphs reached before a
    // cancellation: then possibly fewer than the glyphs). Made when first asked for; a lookup of
    // one glyph character makes only that one.
    const std::vector<GlyphCharacter>& glyphCharactersPerGlyph() const { return data_->glyphCharacters(); }
    // The font's character set (ascending), unchanged by the cleaning rules.
    const std::vector<char32_t>& characterSet() const { return data_->characterSet; }
    int64_t glyphCount() const { return data_->glyphCount; }
    // The glyphs reached by more than one character: each such character with its glyph's name, and
    // each such glyph's name with its characters. Made when first asked for.
    const std::unordered_map<char32_t, std::string>& characterComboGlyphNamesByCharacter() const {
        return data_->combos().glyphNamesByCharacter;
    }
    const std::unordered_map<std::string, std::vector<char32_t>>& characterCombosByGlyphName() const {
        return data_->combos().charactersByGlyphName;
    }

    // --- Lookups (none is the absent result) -----------------------------------------------------
    // The glyph index of a name; none for an unknown name and for a position past the 16-bit range.
    std::optional<GlyphID> glyphNamed(std::string_view name) const;
    std::optional<GlyphID> glyphFor(char32_t character) const;
    // Characters: the glyph of the (first) character; unencoded glyphs: the glyph of the name.
    std::optional<GlyphID> glyphForGlyphCharacter(const GlyphCharacter& glyphCharacter) const;
    std::optional<std::string> glyphNameFor(char32_t character) const;
    // None when the index is negative or not below glyphCount.
    std::optional<std::string> glyphNameAt(int64_t index) const;
    std::optional<std::string> glyphNameForGlyph(GlyphID glyph) const { return glyphNameAt(glyph); }
    std::optional<std::string> glyphNameForGlyphCharacter(const GlyphCharacter& glyphCharacter) const;
    std::optional<GlyphCharacter> glyphCharacterForGlyphNamed(std::string_view name) const;
    std::optional<GlyphCharacter> glyphCharacterAt(int64_t index) const;
    std::optional<GlyphCharacter> glyphCharacterFor(char32_t character) const;
    std::optional<std::vector<char32_t>> charactersForGlyphNamed(std::string_view name) const;
    bool containsGlyph(GlyphID glyph) const { return glyph < data_->glyphCount; }

    // Equal tables, whether shared or built apart.
    friend bool operator==(const GlyphCharacterMap& a, const GlyphCharacterMap& b) {
        return a.data_ == b.data_ || *a.data_ == *b.data_;
    }
    size_t hash() const;
    // Whether two maps share one build (copies of each other).
    bool sharesTablesWith(const GlyphCharacterMap& other) const { return data_ == other.data_; }

private:
    // The tables, never changed once a map holds them (the glyph characters and the combos, which
    // follow from charactersPerGlyph, are made once on first use).
    struct Tables {
        CharactersPerGlyph charactersPerGlyph;
        std::vector<CharacterGlyph> glyphPerCharacter;
        // The glyphs that have a glyph character: the first ones, all of them unless the build was
        // cancelled before they were reached.
        size_t glyphCharacterCount = 0;
        std::vector<char32_t> characterSet;
        int64_t glyphCount = 0;

        struct Combos {
            std::unordered_map<char32_t, std::string> glyphNamesByCharacter;
            std::unordered_map<std::string, std::vector<char32_t>> charactersByGlyphName;
        };
        const Combos& combos() const;
        const std::vector<GlyphCharacter>& glyphCharacters() const;
        std::optional<uint32_t> glyphIndexFor(char32_t character) const;
        friend bool operator==(const Tables& a, const Tables& b) {
            return a.charactersPerGlyph == b.charactersPerGlyph && a.glyphPerCharacter == b.glyphPerCharacter &&
                   a.glyphCharacterCount == b.glyphCharacterCount && a.characterSet == b.characterSet &&
                   a.glyphCount == b.glyphCount;
        }

    private:
        mutable std::once_flag combosOnce_;
        mutable Combos combos_;
        mutable std::once_flag glyphCharactersOnce_;
        mutable std::vector<GlyphCharacter> glyphCharacters_;
    };
    static std::shared_ptr<const Tables> emptyTables();
    // The glyph a character reaches; none when it reaches none.
    std::optional<uint32_t> glyphIndexFor(char32_t character) const;

    std::shared_ptr<const Tables> data_ = emptyTables();
};

// The glyph character of every glyph of an ordered map; cancelled, the entries made so far.
std::unordered_map<std::string, GlyphCharacter> glyphCharactersPerGlyph(const CharactersPerGlyph& charactersPerGlyph,
                                                                        std::stop_token stopToken = {});
// The first character of the encoded glyph whose name, followed by ".", "_" or "-", begins the
// given name (the shortest such prefix wins); none when there is none.
std::optional<char32_t> associatedCharacter(std::string_view unencodedGlyphName,
                                            const CharactersPerGlyph& charactersPerGlyph);

// Names made unique: a repeated name gets the lowest ".%03d" suffix that no glyph of the list
// uses (the names of all glyphs are known first), with two console lines about it.
std::vector<std::string> uniqueGlyphNames(std::vector<std::string> names);

}  // namespace kn

namespace kn::font {

// The name of every glyph in glyph-index order, repeated names made unique; a glyph without a
// name is called "glyph.number." and its index. None when cancelled.
std::optional<std::vector<std::string>> glyphNames(const Font& font, std::stop_token stopToken = {});
// The font's character set, ascending.
std::vector<char32_t> characterSet(const Font& font);
// The characters of the font's character set, ascending.
std::vector<char32_t> unicodeScalars(const Font& font);

}  // namespace kn::font

template <>
struct std::hash<kn::GlyphCharacterMap> {
    size_t operator()(const kn::GlyphCharacterMap& value) const noexcept { return value.hash(); }
};

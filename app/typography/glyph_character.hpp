#pragma once
// GlyphCharacter: one glyph named by the characters that reach it or, for a glyph no character
// reaches, by its glyph name.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kn {

class GlyphCharacter {
public:
    // Case 0: a glyph that exactly one character reaches.
    struct Character {
        char32_t character = 0;
        friend bool operator==(const Character&, const Character&) = default;
    };
    // Case 1: a glyph shown for two or more characters together, in order.
    struct CharacterCombo {
        std::vector<char32_t> characters;
        friend bool operator==(const CharacterCombo&, const CharacterCombo&) = default;
    };
    // Case 2: an unencoded glyph whose name begins with the name of an encoded glyph followed by
    // ".", "_" or "-"; `character` is that glyph's first character.
    struct UnencodedGlyphWithAssociatedCharacter {
        std::string glyphName;
        char32_t character = 0;
        friend bool operator==(const UnencodedGlyphWithAssociatedCharacter&,
                               const UnencodedGlyphWithAssociatedCharacter&) = default;
    };
    // Case 3: any other glyph that no character reaches.
    struct UnencodedGlyph {
        std::string glyphName;
        friend bool operator==(const UnencodedGlyph&, const UnencodedGlyph&) = default;
    };
    using Value = std::variant<Character, CharacterCombo, UnencodedGlyphWithAssociatedCharacter, UnencodedGlyph>;

    static GlyphCharacter character(char32_t c) { return GlyphCharacter(Character{c}); }
    static GlyphCharacter characterCombo(std::vector<char32_t> characters) {
        return GlyphCharacter(CharacterCombo{std::move(characters)});
    }
    static GlyphCharacter unencodedGlyphWithAssociatedCharacter(std::string glyphName, char32_t c) {
        return GlyphCharacter(UnencodedGlyphWithAssociatedCharacter{std::move(glyphName), c});
    }
    static GlyphCharacter unencodedGlyph(std::string glyphName) {
        return GlyphCharacter(UnencodedGlyph{std::move(glyphName)});
    }

    // None for an empty list, `character` for one character, `characterCombo` for more.
    static std::optional<GlyphCharacter> fromCharacters(std::vector<char32_t> characters);
    // The same, but an empty list gives `unencodedGlyph` with the name.
    static GlyphCharacter fromCharacters(std::vector<char32_t> characters, std::string glyphName);

    explicit GlyphCharacter(Value value) : value_(std::move(value)) {}

    // Copied, moved, destroyed and compared in glyph_character.cpp: inline, every unit that copied one
    // compiled the four cases' variant machinery for itself.
    GlyphCharacter(const GlyphCharacter& other);
    GlyphCharacter(GlyphCharacter&& other) noexcept;
    GlyphCharacter& operator=(const GlyphCharacter& other);
    GlyphCharacter& operator=(GlyphCharacter&& other) noexcept;
    ~GlyphCharacter();

    const Value& value() const { return value_; }
    // 0 to 3 in the order of the cases above.
    int caseNumber() const { return static_cast<int>(value_.index()); }
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value_); }

    // "character(U+0041)", "characterCombo(U+0041, U+0391)", "unencodedGlyph(a.sc)", ...
    std::string description() const;

    friend bool operator==(const GlyphCharacter& a, const GlyphCharacter& b);
    size_t hash() const;

private:
    Value value_;
};

}  // namespace kn

template <>
struct std::hash<kn::GlyphCharacter> {
    size_t operator()(const kn::GlyphCharacter& value) const noexcept { return value.hash(); }
};

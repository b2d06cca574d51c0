#pragma once
// The identities of grid elements: a glyph cell of one font style, a glyph position shared by
// several font styles (a cluster or glyph group), and a numbered container (a line or a page).
// Each has a readable name.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/typography/glyph_character.hpp"
#include "platform/native/core/uuid.hpp"
#include "platform/native/fonts/font_types.hpp"

namespace kn::GridLayout {

struct SingleStyleGlyphID {
    GlyphCharacter glyphCharacter;
    GlyphID glyphIndex = 0;  // 0 for a missing glyph
    std::string glyphName;
    Uuid fontStyleID;

    SingleStyleGlyphID(GlyphCharacter glyphCharacter, GlyphID index, std::string name, Uuid fontStyleID)
        : glyphCharacter(std::move(glyphCharacter)),
          glyphIndex(index),
          glyphName(std::move(name)),
          fontStyleID(fontStyleID) {}

    const std::string& name() const { return glyphName; }

    friend bool operator==(const SingleStyleGlyphID&, const SingleStyleGlyphID&) = default;
    size_t hash() const;
};

struct MultiStyleGlyphID {
    GlyphCharacter glyphCharacter;
    std::vector<Uuid> fontStyleIDs;  // one per font style, in style order

    // "U+0041" for a character, "U+0041 U+0042" for a combination, the glyph name of an unencoded glyph.
    std::string name() const;

    friend bool operator==(const MultiStyleGlyphID&, const MultiStyleGlyphID&) = default;
    size_t hash() const;
};

struct IndexID {
    int64_t index = 0;

    // "Element Index 3".
    std::string name() const { return "Element Index " + std::to_string(index); }

    friend bool operator==(const IndexID&, const IndexID&) = default;
    size_t hash() const { return std::hash<int64_t>{}(index); }
};

}  // namespace kn::GridLayout

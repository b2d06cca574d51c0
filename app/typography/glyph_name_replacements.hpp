#pragma once
// The word tables by which glyph names are cut into words for display: word replacements that
// put break markers around known words, the endings split off name components, and the final
// corrections that undo known wrong splits. One set of tables per marker mode.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/typography/glyph_name_word_trie.hpp"

namespace kn {

// One search-and-replace pair.
struct Replacement {
    std::string searchFor;
    std::string replaceWith;
    friend bool operator==(const Replacement&, const Replacement&) = default;
};

struct GlyphNameMarkers {
    std::string breakMarker;  // allows a line break at its place
    std::string joinMarker;   // stands before the last character and forbids a break there
    // The code points trimmed from the ends of display texts.
    std::vector<char32_t> markerCharacters;

    static const GlyphNameMarkers& standard();  // U+200B and U+FEFF
    static const GlyphNameMarkers& visible();   // "✂️" and "▪️"
    static const GlyphNameMarkers& forMode(bool visibleMarkers) { return visibleMarkers ? visible() : standard(); }

    bool isMarkerCharacter(char32_t c) const;
};

class GlyphNameReplacements {
public:
    explicit GlyphNameReplacements(bool visibleMarkers);

    // The tables of each mode, built once on first use and shared.
    static const GlyphNameReplacements& standard();
    static const GlyphNameReplacements& visible();
    static const GlyphNameReplacements& forMode(bool visibleMarkers) { return visibleMarkers ? visible() : standard(); }

    const GlyphNameMarkers& markers() const { return *markers_; }

    std::vector<Replacement> breakOnlyAtEndOfNameComponent;
    std::vector<Replacement> orderedWordReplacements;  // 333 entries; an entry's ID is its position
    GlyphNameWordTrie wordTrie;
    std::vector<Replacement> finalCorrections;         // 65 entries
    GlyphNameWordTrie finalCorrectionsTrie;            // over the corrections without their markers
    std::string breakBeforePeriod;
    std::string breakBeforeUnderscore;
    std::unordered_set<char32_t> breakScalars;         // every code point of both markers

    // The UTF-8 bytes of a text without the bytes of the code points in breakScalars.
    std::string searchBytes(std::string_view text) const;

    // The built-in word lists, in table order (shared by both modes).
    static const std::vector<std::string_view>& singleWords();
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>>& compoundWords();
    // Final corrections with a blank where the break marker goes.
    static const std::vector<std::pair<std::string_view, std::string_view>>& finalCorrectionTable();

private:
    explicit GlyphNameReplacements(const GlyphNameMarkers& markers);
    const GlyphNameMarkers* markers_;
};

}  // namespace kn

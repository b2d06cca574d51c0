#pragma once
// Display texts of glyph names: the name's own characters with markers between the words it is
// made of. A break marker (U+200B) allows a line break at its place; a join marker (U+FEFF) stands
// before the last character and forbids a break there. Removing every marker gives the name back.
//
// With visible markers a scissors sign marks a break and a small black square a join.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kn {

// The display text of a glyph name: applyFinalCorrections of splitGlyphNameIntoWords.
std::string glyphNameDisplayText(std::string_view name, bool visibleMarkers = false);
// First stage: cuts at periods and underscores, splits "uni" names into groups of four digits,
// splits off combining endings and marks the words of the built-in vocabulary.
std::string splitGlyphNameIntoWords(std::string_view name, bool visibleMarkers = false);
// Second stage: marks case and digit changes, tidies the markers, undoes known wrong splits and
// puts the join marker before the last character.
std::string applyFinalCorrections(std::string_view text, bool visibleMarkers = false);

// Computes display texts (standard markers) and caches them. Safe to call from any thread: the
// lock guards the cache only and is never held while a text is computed.
class GlyphNameStrings {
public:
    static constexpr size_t defaultCacheLimit = 500'000;

    // The one shared instance, made on first use.
    static GlyphNameStrings& shared();

    // A cache that is emptied whole when a store finds `cacheLimit` entries or more in it.
    explicit GlyphNameStrings(size_t cacheLimit = defaultCacheLimit);
    GlyphNameStrings(const GlyphNameStrings&) = delete;
    GlyphNameStrings& operator=(const GlyphNameStrings&) = delete;

    // The display text of a name. With `useCache` a cached text is returned as it is; every
    // computed text is stored, also when `useCache` is false, except while the calling thread
    // holds a StoringPaused.
    std::string displayName(std::string_view name, bool useCache = true);
    std::vector<std::string> displayNames(const std::vector<std::string>& names, bool useCache = true);
    void clearCache();
    size_t cachedCount() const;

    // While one is alive, the texts the calling thread computes are not stored (cached texts are
    // still used): an export of a glyph chart asks for each name of the font once, and the texts
    // of a big font's names would only take memory the process cannot give back afterwards.
    class StoringPaused {
    public:
        StoringPaused();
        ~StoringPaused();
        StoringPaused(const StoringPaused&) = delete;
        StoringPaused& operator=(const StoringPaused&) = delete;
    };

private:
    mutable std::mutex lock_;
    std::unordered_map<std::string, std::string> glyphNamesCache_;
    size_t cacheLimit_;
};

}  // namespace kn

#pragma once
// Searching the installed font families: texts are compared after canonical composition and full
// case folding, so upper and lower case and canonically equivalent spellings match while accents
// count. The texts of a published list are folded once; a keystroke folds only the query.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/fonts/installed_fonts.hpp"

namespace kn::font_search {

// The text composed (NFC), fully case folded and composed again. ASCII texts take a quick path.
std::string folded(std::string_view text);

// Whether the folded text contains the folded query; every text contains the empty query.
bool contains(std::string_view foldedText, std::string_view foldedQuery);

// The folded texts of one list of families, in the list's order.
class FoldedFamilies {
public:
    FoldedFamilies() = default;
    explicit FoldedFamilies(const std::vector<FontFamilyNames>& families);

    size_t size() const { return families_.size(); }

    // A family matches an empty query, a query in its name, and a query in the search texts of
    // its styles joined by single blanks (so across two neighbouring styles too).
    bool familyMatches(size_t family, std::string_view foldedQuery) const;
    // The positions of the matching families, in order.
    std::vector<size_t> matchingFamilies(std::string_view foldedQuery) const;
    // The positions of the family's styles whose search text contains the query; all of them for
    // an empty query.
    std::vector<size_t> matchingStyles(size_t family, std::string_view foldedQuery) const;

private:
    struct Family {
        std::string name;
        // The styles' search texts joined by blanks, and where each style's text starts in it.
        std::string styles;
        std::vector<size_t> starts;
    };
    std::vector<Family> families_;
};

}  // namespace kn::font_search

/*
 * Searches font families by text that was folded once in advance. The FoldedFamilies constructor
 * folds the names and style texts, and the matching methods then run plain byte searches on them.
 * Queries must go through folded as well, or capitals and differently composed accents will not
 * match. The indexes returned are positions in the list given to the constructor.
 */
#include "app/fontlists/models/font_search.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace kn::font_search {

namespace {

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string folded(std::string_view text) {
    // ASCII text is already in composed form and folds by lowercasing A to Z, so this shortcut
    // gives what ICU would, without the conversions.
    if (isASCII(text)) {
        std::string result(text);
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        }
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // Folding may decompose (U+01F0 folds to j and a combining caron): compose before and after.
    icu::UnicodeString composed = nfc->normalize(unicode, status);
    // Full case folding can change the length: "Straße" becomes "strasse" and so matches a folded
    // "STRASSE".
    composed.foldCase(U_FOLD_CASE_DEFAULT);
    icu::UnicodeString result = nfc->normalize(composed, status);
    // ICU calls do nothing once status holds a failure, so one test covers both normalizations; on
    // failure the text comes back unfolded.
    if (U_FAILURE(status)) return std::string(text);
    std::string utf8;
    result.toUTF8String(utf8);
    return utf8;
}

bool contains(std::string_view foldedText, std::string_view foldedQuery) {
    return foldedText.find(foldedQuery) != std::string_view::npos;
}

FoldedFamilies::FoldedFamilies(const std::vector<FontFamilyNames>& families) {
    families_.reserve(families.size());
    for (const auto& family : families) {
        Family entry;
        entry.name = folded(family.name);
        for (const auto& style : family.styles) {
            // Tests starts rather than styles, so that an empty first text still gets its
            // separator. "Regular" and "Bold" give "regular bold" with starts 0 and 8.
            if (!entry.starts.empty()) entry.styles += ' ';
            entry.starts.push_back(entry.styles.size());
            entry.styles += folded(style.searchText());
        }
        families_.push_back(std::move(entry));
    }
}

bool FoldedFamilies::familyMatches(size_t family, std::string_view foldedQuery) const {
    if (foldedQuery.empty()) return true;
    const Family& entry = families_[family];
    return contains(entry.name, foldedQuery) || contains(entry.styles, foldedQuery);
}

std::vector<size_t> FoldedFamilies::matchingFamilies(std::string_view foldedQuery) const {
    std::vector<size_t> matching;
    for (size_t family = 0; family < families_.size(); ++family) {
        if (familyMatches(family, foldedQuery)) matching.push_back(family);
    }
    return matching;
}

// Looks at style texts only, so a family that matched by its name can give an empty list. An empty
// query matches every style.
std::vector<size_t> FoldedFamilies::matchingStyles(size_t family, std::string_view foldedQuery) const {
    const Family& entry = families_[family];
    std::vector<size_t> matching;
    for (size_t style = 0; style < entry.starts.size(); ++style) {
        const size_t start = entry.starts[style];
        // The next start less one leaves out the separating blank: with starts 0 and 8 the first
        // style spans 0 to 7. The last style runs to the end of the text.
        const size_t end = style + 1 < entry.starts.size() ? entry.starts[style + 1] - 1 : entry.styles.size();
        if (contains(std::string_view(entry.styles).substr(start, end - start), foldedQuery)) matching.push_back(style);
    }
    return matching;
}

}  // namespace kn::font_search

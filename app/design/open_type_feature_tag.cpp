/*
 * Converts feature tags to and from text, names those on by default, finds tags in typed text and
 * edits a tag list without adding repeats.
 */
#include "app/design/open_type_feature_tag.hpp"

#include <algorithm>
#include <string>

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "app/foundation/collection_extensions.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace open_type_feature_tag {

// The kn:: is needed: an unqualified call would choose this function itself and recurse without
// end.
std::string_view rawValue(OpenTypeFeatureTag tag) { return kn::rawValue(tag); }

std::optional<OpenTypeFeatureTag> fromRawValue(std::string_view text) { return kn::fromRawValue<OpenTypeFeatureTag>(text); }

const std::vector<OpenTypeFeatureTag>& allCases() {
    static const std::vector<OpenTypeFeatureTag> cases = kn::allCases<OpenTypeFeatureTag>();
    return cases;
}

bool isOnByDefault(OpenTypeFeatureTag tag) {
    return tag == OpenTypeFeatureTag::calt || tag == OpenTypeFeatureTag::liga || tag == OpenTypeFeatureTag::rlig;
}

// Derived from isOnByDefault on the first call, so the rule is stated in one place.
const std::set<OpenTypeFeatureTag>& defaultOnTags() {
    static const std::set<OpenTypeFeatureTag> tags = [] {
        std::set<OpenTypeFeatureTag> result;
        for (auto tag : allCases()) {
            if (isOnByDefault(tag)) result.insert(tag);
        }
        return result;
    }();
    return tags;
}

// Lowercases the text, collects letters and digits into words and keeps the words that name a tag,
// in order of first appearance: "Liga, CALT liga" gives liga, calt.
std::vector<OpenTypeFeatureTag> tags(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);

    std::vector<OpenTypeFeatureTag> found;
    std::string word;
    auto endWord = [&] {
        if (auto tag = fromRawValue(word)) found.push_back(*tag);
        word.clear();
    };
    const auto length = static_cast<int32_t>(lowered.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        // Moves i past the whole character, so the loop has no step of its own and start to i
        // spans its bytes.
        U8_NEXT(lowered.data(), i, length, c);
        if (c == ' ') {
            // Only a space ends a word. Other characters are dropped without ending it, so "li-ga"
            // reads as liga.
            endWord();
        } else if ((c >= 'a' && c <= 'z') || (c >= 0 && unicode::isDecimalDigit(static_cast<char32_t>(c)))) {
            word.append(lowered, static_cast<size_t>(start), static_cast<size_t>(i - start));
        }
    }
    // The last word has no space after it.
    endWord();
    return sequence::uniqued(found);
}

}  // namespace open_type_feature_tag

namespace array {

// Adding a tag already present keeps its place; removing takes out every occurrence.
void set(std::vector<OpenTypeFeatureTag>& tags, OpenTypeFeatureTag tag, bool included) {
    if (included) {
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    } else {
        std::erase(tags, tag);
    }
}

}  // namespace array

}  // namespace kn

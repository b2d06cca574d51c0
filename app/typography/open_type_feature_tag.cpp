/*
 * Converts feature tags to and from text, reads a typed list into tags and edits a tag list. The
 * lists of all tags and of default tags are built once and handed out by reference, the second by
 * filtering the first.
 */
#include "app/typography/open_type_feature_tag.hpp"

#include <algorithm>
#include <string>

#include <unicode/unistr.h>

#include "app/foundation/collection_extensions.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace open_type_feature_tag {

// Without kn:: the name would find this function itself instead of the general one.
std::string_view rawValue(OpenTypeFeatureTag tag) { return kn::rawValue(tag); }

std::optional<OpenTypeFeatureTag> fromRawValue(std::string_view text) { return kn::fromRawValue<OpenTypeFeatureTag>(text); }

const std::vector<OpenTypeFeatureTag>& allCases() {
    static const std::vector<OpenTypeFeatureTag> cases = kn::allCases<OpenTypeFeatureTag>();
    return cases;
}

bool isOnByDefault(OpenTypeFeatureTag tag) {
    return tag == OpenTypeFeatureTag::calt || tag == OpenTypeFeatureTag::liga || tag == OpenTypeFeatureTag::rlig;
}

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

std::vector<OpenTypeFeatureTag> tags(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string lowered;
    unicode.toUTF8String(lowered);

    std::vector<OpenTypeFeatureTag> found;
    std::string word;
    auto endWord = [&] {
        // An empty word, as between two blanks, matches no tag and adds nothing. "LIGA, ss01 xyz
        // liga" ends as liga, ss01.
        if (auto tag = fromRawValue(word)) found.push_back(*tag);
        word.clear();
    };
    for (char32_t c : unicode::codePoints(lowered)) {
        if (c == U' ') {
            endWord();
        } else if ((c >= U'a' && c <= U'z') || unicode::isDecimalDigit(c)) {
            // "ss01,ss02" grows into the one word "ss01ss02", which is no tag.
            word += unicode::utf8(c);
        }
    }
    // The last word has no blank after it to end it.
    endWord();
    return sequence::uniqued(found);
}

}  // namespace open_type_feature_tag

namespace array {

void set(std::vector<OpenTypeFeatureTag>& tags, OpenTypeFeatureTag tag, bool included) {
    if (included) {
        // A tag already in the list keeps its place.
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    } else {
        std::erase(tags, tag);
    }
}

}  // namespace array

}  // namespace kn

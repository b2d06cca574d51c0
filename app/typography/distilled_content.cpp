/*
 * Joins what several pieces of content need from a font and turns the result into text or a hash.
 * The copying merges go through the in-place one, while the empty and all-glyph values are shared
 * constants built on first use. Because the sets are ordered, neither the text nor the hash
 * depends on the order in which members were added.
 */
#include "app/typography/distilled_content.hpp"

#include "platform/native/core/hashing.hpp"
#include "platform/native/core/number_format.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn {

namespace {

// The default integer form of the current locale, thousands grouped.
std::string integerText(int64_t value) {
    return number_formatter::groupedInteger()->string(value).value_or(std::to_string(value));
}

}  // namespace

const DistilledContent& DistilledContent::empty() {
    static const DistilledContent value;
    return value;
}

const DistilledContent& DistilledContent::all() {
    static const DistilledContent value{.allGlyphs = true};
    return value;
}

// The sets are joined even when allGlyphs is true, so two values that both ask for every glyph can
// still compare unequal.
void DistilledContent::merge(const DistilledContent& other) {
    allGlyphs = allGlyphs || other.allGlyphs;
    characters.insert(other.characters.begin(), other.characters.end());
    glyphNames.insert(other.glyphNames.begin(), other.glyphNames.end());
    glyphIDs.insert(other.glyphIDs.begin(), other.glyphIDs.end());
}

DistilledContent DistilledContent::merging(const DistilledContent& other) const {
    DistilledContent result = *this;
    result.merge(other);
    return result;
}

DistilledContent DistilledContent::merged(const std::vector<DistilledContent>& values) {
    // A copy, so that merging does not touch the shared constant.
    DistilledContent result = empty();
    for (const auto& value : values) result.merge(value);
    return result;
}

std::string DistilledContent::debugDescription() const {
    std::string text = std::string("allGlyphs: ") + (allGlyphs ? "true" : "false");
    if (!characters.empty()) {
        text += "\ncharacters: ";
        bool first = true;
        for (char32_t c : characters) {
            // Two spaces here, because each item has a space of its own: "A 65  B 66".
            if (!first) text += "  ";
            first = false;
            text += unicode::utf8(c) + " " + integerText(static_cast<int64_t>(c));
        }
    }
    if (!glyphNames.empty()) {
        text += "\nglyphNames: ";
        bool first = true;
        for (const auto& name : glyphNames) {
            if (!first) text += " ";
            first = false;
            text += name;
        }
    }
    if (!glyphIDs.empty()) {
        text += "\nglyphIDs: ";
        bool first = true;
        for (GlyphID glyph : glyphIDs) {
            if (!first) text += " ";
            first = false;
            text += integerText(glyph);
        }
    }
    return text;
}

size_t DistilledContent::hash() const {
    size_t seed = 0;
    hashing::combine(seed, allGlyphs);
    for (char32_t c : characters) hashing::combineRaw(seed, c);
    // The sizes mark where each set ends. Without them a lone character 5 and a lone glyph ID 5
    // would feed the same values into the seed.
    hashing::combineRaw(seed, characters.size());
    for (const auto& name : glyphNames) hashing::combine(seed, name);
    hashing::combineRaw(seed, glyphNames.size());
    for (GlyphID glyph : glyphIDs) hashing::combineRaw(seed, glyph);
    hashing::combineRaw(seed, glyphIDs.size());
    return seed;
}

}  // namespace kn

#include "app/glyphgrid/grid_content.hpp"

#include "app/typography/glyph_name_rules.hpp"
#include "platform/native/core/hashing.hpp"
#include "platform/native/core/unicode.hpp"

namespace kn::GridLayout {

size_t ContentItem::hash() const {
    size_t seed = 0;
    if (const auto* character = glyphCharacter()) {
        hashing::combine(seed, 0);
        hashing::combineRaw(seed, character->hash());
    } else {
        hashing::combine(seed, 1);
    }
    return seed;
}

namespace {

bool isLineBreakScalar(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

struct Scalar {
    char32_t value;
    size_t offset;  // of its first byte
};

// The scalars of UTF-8 text with their byte offsets; an invalid byte reads as U+FFFD.
std::vector<Scalar> scalars(std::string_view text) {
    std::vector<Scalar> result;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            result.push_back({0xFFFD, i});
            ++i;
            continue;
        }
        result.push_back({unicode::codePoints(text.substr(i, length)).front(), i});
        i += length;
    }
    return result;
}

std::vector<std::string_view> literalParagraphs(std::string_view text) {
    const auto boundaries = unicode::graphemeBoundaries(text);  // cluster starts, then the length
    const size_t clusters = boundaries.size() - 1;
    const auto isBreak = [&](size_t cluster) {
        const auto first = unicode::codePoints(text.substr(boundaries[cluster], boundaries[cluster + 1] - boundaries[cluster]));
        return !first.empty() && isLineBreakScalar(first.front());
    };
    std::vector<std::string_view> paragraphs;
    size_t start = 0;
    size_t i = 0;
    while (i < clusters) {
        if (!isBreak(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < clusters && isBreak(end)) ++end;
        size_t count = end - i;
        if (end == clusters) --count;
        paragraphs.push_back(text.substr(start, boundaries[i] - start));
        if (count == 0) return paragraphs;
        for (size_t k = 1; k < count; ++k) paragraphs.emplace_back();
        start = boundaries[end];
        i = end;
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

std::vector<std::string_view> glyphSeparatorParagraphs(std::string_view text) {
    const auto list = scalars(text);
    std::vector<std::string_view> paragraphs;
    size_t start = 0;
    size_t i = 0;
    while (i < list.size()) {
        if (unicode_scalar::isGlyphNameCharacter(list[i].value)) {
            ++i;
            continue;
        }
        size_t end = i;
        size_t breaks = 0;
        while (end < list.size() && !unicode_scalar::isGlyphNameCharacter(list[end].value)) {
            if (isLineBreakScalar(list[end].value)) {
                ++breaks;
                if (list[end].value == 0x0D && end + 1 < list.size() && list[end + 1].value == 0x0A) ++end;
            }
            ++end;
        }
        if (breaks >= 2) {
            paragraphs.push_back(text.substr(start, list[i].offset - start));
            for (size_t k = 2; k < breaks; ++k) paragraphs.emplace_back();
            start = end < list.size() ? list[end].offset : text.size();
        }
        i = end;
    }
    paragraphs.push_back(text.substr(start));
    return paragraphs;
}

}  // namespace

std::vector<std::string_view> contentParagraphs(std::string_view text, bool keepLineBreaks,
                                                LineBreakInterpretation interpretation) {
    if (!keepLineBreaks || text.empty()) return {text};
    return interpretation == LineBreakInterpretation::literal ? literalParagraphs(text) : glyphSeparatorParagraphs(text);
}

}  // namespace kn::GridLayout

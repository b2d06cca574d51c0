#pragma once
// The content of a glyph grid: glyph characters with line breaks between the lines the user asked
// for, and the split of a section's text into paragraphs before it becomes glyph characters.
#include <cstddef>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "app/typography/glyph_character.hpp"

namespace kn::GridLayout {

class ContentItem {
public:
    struct LineBreak {
        friend bool operator==(const LineBreak&, const LineBreak&) = default;
    };

    static ContentItem glyph(GlyphCharacter glyphCharacter) { return ContentItem(std::move(glyphCharacter)); }
    static ContentItem lineBreak() { return ContentItem(LineBreak{}); }

    bool isLineBreak() const { return std::holds_alternative<LineBreak>(value_); }
    // The glyph character of a glyph item; none for a line break.
    const GlyphCharacter* glyphCharacter() const { return std::get_if<GlyphCharacter>(&value_); }

    friend bool operator==(const ContentItem&, const ContentItem&) = default;
    size_t hash() const;

private:
    explicit ContentItem(std::variant<GlyphCharacter, LineBreak> value) : value_(std::move(value)) {}
    std::variant<GlyphCharacter, LineBreak> value_;
};

enum class LineBreakInterpretation {
    glyphSeparator,  // glyph names: a line break separates names, a blank line starts a paragraph
    literal,         // ordinary text: every line break ends a paragraph
};

// The paragraphs of a content text, as views into it, in order; never empty. Without kept line
// breaks, or for an empty text, the whole text is the one paragraph.
std::vector<std::string_view> contentParagraphs(std::string_view text, bool keepLineBreaks,
                                                LineBreakInterpretation interpretation);

}  // namespace kn::GridLayout

template <>
struct std::hash<kn::GridLayout::ContentItem> {
    size_t operator()(const kn::GridLayout::ContentItem& value) const noexcept { return value.hash(); }
};
